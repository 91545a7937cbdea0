#include "platform/deep_link_stream.h"
#include "platform/single_instance.h"
#include "platform/window_control.h"

#include "support/run_task.h"

#include <QLocalServer>
#include <QUuid>
#include <QWidget>
#include <gtest/gtest.h>

using namespace velto;

namespace {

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

    SingleInstance later(name);
    EXPECT_FALSE(later.listen()) << "the name is taken by the running instance";
    EXPECT_TRUE(test::runTask(later.sendToRunning(QStringLiteral("velto://signin?token=abc"))));
    EXPECT_TRUE(test::waitUntil([&] { return window.isVisible() && received.size() == 1; }));
    EXPECT_EQ(received.value(0), QStringLiteral("velto://signin?token=abc"));

    // Without a link only the window comes back.
    window.hide();
    SingleInstance plain(name);
    EXPECT_TRUE(test::runTask(plain.sendToRunning(QString())));
    EXPECT_TRUE(test::waitUntil([&] { return window.isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(received.size(), 1);
}

TEST(SingleInstanceTest, NobodyAnsweringMeansThisIsTheFirstLaunch)
{
    const QString name = uniqueName();
    {
        // A socket file left behind: the name exists but nobody answers.
        QLocalServer stale;
        ASSERT_TRUE(stale.listen(name));
        stale.setMaxPendingConnections(0);
    }
    SingleInstance first(name);
    EXPECT_TRUE(first.listen());
    EXPECT_TRUE(first.isListening());

    SingleInstance absent(uniqueName());
    EXPECT_FALSE(test::runTask(absent.sendToRunning(QStringLiteral("velto://x"), 500)));
}

TEST(SingleInstanceTest, ServerNameIsPerUserAndHome)
{
    const QString name = SingleInstance::defaultServerName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("velto-")));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/tmp/some-other-home");
    EXPECT_NE(SingleInstance::defaultServerName(), name);
    qputenv("HOME", oldHome);
    EXPECT_EQ(SingleInstance::defaultServerName(), name);
}

TEST(DeepLinkStreamTest, LinksBeforeTheFirstListenerAreKept)
{
    DeepLinkStream stream;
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
