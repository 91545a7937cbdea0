/*
 * Checks how a second launch hands its link to the instance already running, and how links reach
 * their listener. The first launch listens on a Unix socket; a later one sends a line of JSON,
 * gets "ok" back, and the running side emits activationRequested, which forwardLaterLaunches ties
 * to the window and the link stream. Raw sockets play crashed programs and misbehaving visitors.
 * Both ends live in one process, so the event loop must turn, through runTask or waitUntil, for
 * the running side to answer.
 */
#include "platform/deep_link_stream.h"
#include "platform/single_instance.h"
#include "platform/window_control.h"
#include "core/utils/delay.h"

#include "support/console_capture.h"
#include "support/limit_floor.h"
#include "support/run_task.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace velto;

namespace {

// A random name keeps test runs from meeting on one socket, or from reaching a real instance.
// Id128 gives 32 hex digits without dashes, which helps the socket path fit into the short
// sun_path field.
QString uniqueName() { return QStringLiteral("velto-test-") + QUuid::createUuid().toString(QUuid::Id128); }

TEST(SingleInstanceTest, ALaterLaunchHandsItsLinkOverAndTheWindowComesBack)
{
    const QString name = uniqueName();
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());

    QWidget window;
    WindowControl control(&window);
    control.show(); // start-up showed it once
    window.hide();
    DeepLinkStream stream;
    QStringList received;
    stream.listen(&window, [&](const QString &link) { received.append(link); });
    forwardLaterLaunches(running, &control, stream);
    ASSERT_FALSE(window.isVisible()); // closed to the background

    // An instance that fails to get the name can still send: the same object first tries to listen
    // and then turns into the messenger.
    SingleInstance later(name);
    EXPECT_FALSE(later.listen()) << "the name is taken by the running instance";
    EXPECT_TRUE(test::runTask(later.sendToRunning(QStringLiteral("velto://signin?token=abc"))));
    // The reply may come before the link and the window have been dealt with, so both are waited
    // for.
    EXPECT_TRUE(test::waitUntil([&] { return window.isVisible() && received.size() == 1; }));
    EXPECT_EQ(received.value(0), QStringLiteral("velto://signin?token=abc"));

    // Without a link only the window comes back.
    window.hide();
    SingleInstance plain(name);
    EXPECT_TRUE(test::runTask(plain.sendToRunning(QString())));
    EXPECT_TRUE(test::waitUntil([&] { return window.isVisible(); }));
    // One more turn of the loop gives an empty link, if one had been forwarded, the chance to
    // arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(received.size(), 1);
}

TEST(SingleInstanceTest, NobodyAnsweringMeansThisIsTheFirstLaunch)
{
    const QString name = uniqueName();
    const QByteArray path = QFile::encodeName(SingleInstance::socketPath(name));
    {
        // A socket file left behind by a program that crashed: the file is
        // there, nobody answers on it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        // Zeroed first because memcpy copies the path without its terminating null; the zeros
        // after it end the string.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // bind() creates the file, but without listen() no connection is accepted. Closing the
        // descriptor does not remove the file, which leaves just what a crash would.
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(path)));
    }
    {
        SingleInstance first(name);
        // The leftover file must not pass for a running instance: nobody answers on it, so the
        // name can be taken over.
        EXPECT_TRUE(first.listen());
        EXPECT_TRUE(first.isListening());
        // Only this user may reach it.
        EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(path)).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
        SingleInstance later(name);
        // The same call now meets a live listener and is refused, so a file in use is told apart
        // from a dead one.
        EXPECT_FALSE(later.listen());
        EXPECT_TRUE(test::runTask(later.sendToRunning(QStringLiteral("velto://x"))));
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(path))) << "a clean end takes its socket file away";

    SingleInstance absent(uniqueName());
    // No one has ever listened under this name, so sending reports false and the caller can go on
    // as the first launch.
    EXPECT_FALSE(test::runTask(absent.sendToRunning(QStringLiteral("velto://x"), 500)));
}

TEST(SingleInstanceTest, ServerNameIsPerUserAndHome)
{
    const QString name = SingleInstance::defaultServerName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("velto-")));
    const QByteArray oldHome = qgetenv("HOME");
    // The name is worked out from HOME on each call, not remembered. The environment belongs to
    // the whole process, and the check below is an EXPECT, so the old value is put back even if it
    // fails.
    qputenv("HOME", "/tmp/some-other-home");
    EXPECT_NE(SingleInstance::defaultServerName(), name);
    qputenv("HOME", oldHome);
    EXPECT_EQ(SingleInstance::defaultServerName(), name);
}

TEST(DeepLinkStreamTest, LinksBeforeTheFirstListenerAreKept)
{
    DeepLinkStream stream;
    // Nobody listens yet, so this link is kept and handed to the first listener ahead of the later
    // one. The empty link is not kept, or it would show up between the two.
    stream.deliver(QStringLiteral("velto://one"));
    stream.deliver(QString()); // nothing to deliver
    QObject context;
    QStringList got;
    stream.listen(&context, [&](const QString &l) { got.append(l); });
    stream.deliver(QStringLiteral("velto://two"));
    EXPECT_TRUE(test::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (QStringList{QStringLiteral("velto://one"), QStringLiteral("velto://two")}));
}

TEST(DeepLinkStreamTest, LinkArgumentIsTheFirstLinkLikeArgument)
{
    struct Case {
        QStringList args;
        QString link;
    };
    // A leading "C:" looks like a URL scheme but is a drive path, and plain paths and options are
    // no links either. In the case with "-x" the option is passed over and the link after it is
    // found.
    const Case cases[] = {
        {{}, {}},
        {{QStringLiteral("--verbose")}, {}},
        {{QStringLiteral("/home/u/file.wav")}, {}},
        {{QStringLiteral("C:/x")}, {}},
        {{QStringLiteral("-x"), QStringLiteral("velto://route?module=import")}, QStringLiteral("velto://route?module=import")},
        {{QStringLiteral("https://app.example/signin?token=t")}, QStringLiteral("https://app.example/signin?token=t")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(linkArgument(c.args), c.link) << c.args.join(u' ').toStdString();
}

} // namespace

namespace {

// A raw connection to a running instance, as a misbehaving visitor would
// make it.
int rawVisit(const QString &name)
{
    const QByteArray path = QFile::encodeName(SingleInstance::socketPath(name));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // On a Unix socket connect() succeeds once the listener's queue takes the connection, before
    // it is accepted. That is why this blocking call works although the instance runs on the same
    // thread.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and must close it; -1 means there is nothing to close.
    return fd;
}

} // namespace

TEST(SingleInstanceTest, VisitorsWithoutAWholeLineAreDroppedAndTheNextIsServed)
{
    const QString name = uniqueName();
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QStringList links;
    QObject::connect(&running, &SingleInstance::activationRequested, &running,
                     [&](const QString &link) { links.append(link); });

    // Gone in the middle of a line.
    const int half = rawVisit(name);
    ASSERT_GE(half, 0);
    // These 22 bytes stop inside the link, with no closing quote and no newline, so no link may
    // come of them.
    ASSERT_EQ(::write(half, "{\"link\": \"velto://half", 22), 22);
    ::close(half);
    // A line beyond the bound.
    const int flood = rawVisit(name);
    ASSERT_GE(flood, 0);
    // Ten bytes past the bound and no newline. The send below must not block, since the reader is
    // on this same thread and could not empty the socket meanwhile, and MSG_NOSIGNAL avoids a
    // SIGPIPE if the other end has closed.
    const QByteArray big(SingleInstance::kMaxMessageBytes + 10, 'x');
    ::send(flood, big.constData(), size_t(big.size()), MSG_NOSIGNAL | MSG_DONTWAIT);

    // A line that comes in parts, then a proper visitor.
    const int parts = rawVisit(name);
    ASSERT_GE(parts, 0);
    // The first 15 bytes end in the middle of the link. Turning the loop lets the instance read
    // them on their own, so it has to keep them until the remaining 7 bytes bring the newline.
    ASSERT_EQ(::write(parts, "{\"link\": \"velto", 15), 15);
    QCoreApplication::processEvents();
    ASSERT_EQ(::write(parts, "://a\"}\n", 7), 7);
    EXPECT_TRUE(test::waitUntil([&] { return links.size() == 1; }));
    char ack[4] = {};
    // This read blocks while the instance shares the thread, so the reply must be sent without
    // another turn of the loop. The fourth byte of ack stays zero and ends the string.
    EXPECT_EQ(::read(parts, ack, 3), 3);
    EXPECT_STREQ(ack, "ok\n");
    ::close(parts);

    SingleInstance later(name);
    EXPECT_TRUE(test::runTask(later.sendToRunning(QStringLiteral("velto://b"))));
    EXPECT_TRUE(test::waitUntil([&] { return links.size() == 2; }));
    // Exactly these two: neither the half line nor the flood produced a link.
    EXPECT_EQ(links, (QStringList{QStringLiteral("velto://a"), QStringLiteral("velto://b")}));
    ::close(flood);
}

// A local peer that connects and never sends a byte is dropped after the
// limit, and the running instance serves later launches meanwhile.
TEST(SingleInstanceTest, AVisitorThatSendsNothingIsDroppedAfterTheLimitWithoutHoldingUpOthers)
{
    // At this pace a limit of 10 s takes 10 ms, so the test need not sit through the real one.
    const test::DelayPaceScope pace(0.001);
    test::LimitFloor floor;
    test::ConsoleCapture console;
    const QString name = uniqueName();
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QStringList links;
    QObject::connect(&running, &SingleInstance::activationRequested, &running,
                     [&](const QString &link) { links.append(link); });

    // Connected before the later launch and kept open, so the instance has to serve a second
    // visitor while this one is still pending.
    const int silent = rawVisit(name);
    ASSERT_GE(silent, 0);
    SingleInstance later(name);
    EXPECT_TRUE(test::runTask(later.sendToRunning(QStringLiteral("velto://served"))));
    EXPECT_TRUE(test::waitUntil([&] { return links.size() == 1; }));

    // The instance ends the silent connection: its read sees the end.
    EXPECT_TRUE(test::waitUntil([&] {
        char byte = 0;
        // recv() gives 0 only when the other side has closed. While the connection is open and
        // silent it gives -1 at once, because of MSG_DONTWAIT, and waitUntil can keep the loop
        // turning.
        return ::recv(silent, &byte, 1, MSG_DONTWAIT) == 0;
    }));
    EXPECT_TRUE(console.lines().join(u'\n').contains(QStringLiteral("sent no whole request")));
    ::close(silent);
}
