/*
 * Exercises the HTTP layer against throwaway servers on the loopback address: a request is built,
 * sent with sendHttp or with startHttp and awaitCall, and then the reply and, where it matters,
 * what reached the server are checked. One peer records the request, another controls the size and
 * framing of its answer, and some bare QTcpServers exist to prove that nothing connected. The
 * peers live in the test's own thread, so they answer only while its event loop turns, which
 * runTask sees to. The last case swaps the process-wide Qt message handler and puts it back before
 * it judges the messages.
 */
#include "core/utils/delay.h"
#include "platform/network.h"

#include "support/closed_port.h"
#include "support/missing_net_library.h"
#include "support/run_task.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// A loopback peer that keeps the bytes of the first request it is sent
// (up to the end of its body) and answers 200 with a small JSON body.
class CapturingPeer {
public:
    CapturingPeer()
    {
        // No port is given, so the system picks a free one and url() has to ask the server for it.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces, as the 70000-byte upload can, so the
                    // bytes pile up and the checks below run again on each arrival.
                    m_bytes += socket->readAll();
                    const qsizetype headEnd = m_bytes.indexOf("\r\n\r\n");
                    if (headEnd < 0)
                        return;
                    // Stays 0 for a request without a length header, which is then complete at the
                    // blank line after its head.
                    qsizetype length = 0;
                    for (const QByteArray &line : m_bytes.left(headEnd).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    // The 4 is the blank-line separator itself: with a 7-byte body the answer
                    // waits until headEnd + 11 bytes are in.
                    if (m_bytes.size() < headEnd + 4 + length)
                        return;
                    // The announced 8 must match the length of the JSON text, or the client would
                    // wait for more or cut the body short.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 8\r\n"
                                  "Connection: close\r\n\r\n{\"a\": 1}");
                    // Closes only after the pending bytes are written, so the answer is not lost.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const QString &path) const
    {
        // The path must begin with a slash, since it is joined directly to the port; a query in it
        // is parsed along with the rest.
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) + path);
    }
    // Use head() and body() once the reply is in: before the separator has arrived indexOf gives
    // -1, so head() would return everything and body() would start at byte 3.
    QByteArray head() const { return m_bytes.left(m_bytes.indexOf("\r\n\r\n")); }
    QByteArray body() const { return m_bytes.mid(m_bytes.indexOf("\r\n\r\n") + 4); }
    QList<QByteArray> headerLines() const
    {
        // Splitting at the line feed leaves a carriage return on each line, which trimming
        // removes. Index 0 is the request line, so headers start at 1.
        QList<QByteArray> lines;
        for (const QByteArray &line : head().split('\n'))
            lines.append(line.trimmed());
        return lines;
    }

private:
    QTcpServer m_server;
    // Shared by all connections and not cleared, so one peer serves one request; a second would be
    // appended to the first.
    QByteArray m_bytes;
};

// Each row sends one kind of request and checks it from both ends: the reply the caller gets and
// the raw text the peer received.
TEST(NetworkTest, RequestsGoOutAsGivenAndTheReplyComesBackWhole)
{
    QTemporaryDir dir;
    // The inner scope closes the file, so all 70000 bytes are on disk before the upload reads
    // them.
    const QString file = dir.filePath(QStringLiteral("mix.wav"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(70000, 'm'));
    }
    struct Case {
        QByteArray method;
        bool customVerb;
        // No body and an empty body differ: the DELETE row has none and sends no Content-Length,
        // while the POST row with an empty array must still announce one.
        std::optional<QByteArray> body;
        QString bodyFile;
        QByteArray requestLine;
        QByteArray sentBody;
        bool hasLength;
    };
    const Case cases[] = {
        {"GET", false, std::nullopt, {}, "GET /p?q=1 HTTP/1.1", {}, false},
        {"GET", true, std::nullopt, {}, "GET /p?q=1 HTTP/1.1", {}, false},
        {"POST", false, QByteArray("{\"x\":1}"), {}, "POST /p?q=1 HTTP/1.1", "{\"x\":1}", true},
        {"PATCH", true, QByteArray("{}"), {}, "PATCH /p?q=1 HTTP/1.1", "{}", true},
        {"POST", true, QByteArray(), {}, "POST /p?q=1 HTTP/1.1", {}, true},
        {"DELETE", true, std::nullopt, {}, "DELETE /p?q=1 HTTP/1.1", {}, false},
        {"PUT", false, std::nullopt, file, "PUT /p?q=1 HTTP/1.1", QByteArray(70000, 'm'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method.toStdString() + (c.customVerb ? " custom" : ""));
        CapturingPeer peer;
        HttpRequest request;
        request.method = c.method;
        request.url = peer.url(QStringLiteral("/p?q=1"));
        request.customVerb = c.customVerb;
        request.body = c.body;
        request.bodyFile = c.bodyFile;
        request.headers = {{"Authorization", "Bearer t0k"}, {"Content-Type", "application/json"}, {"X-Z", "z"}};
        // The peer waits for a body only as far as a length header tells it to, so the file row
        // states its size explicitly.
        if (!c.bodyFile.isEmpty())
            request.headers.append({QByteArray("Content-Length"), QByteArray("70000")});
        const HttpReply reply = test::runTask(sendHttp(request));
        ASSERT_TRUE(reply.ok()) << reply.errorText.toStdString();
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.contentType, QByteArray("application/json"));
        EXPECT_EQ(reply.body, QByteArray("{\"a\": 1}"));

        const QList<QByteArray> lines = peer.headerLines();
        EXPECT_EQ(lines.value(0), c.requestLine);
        // The caller's headers in the caller's order.
        const qsizetype authorization = lines.indexOf("Authorization: Bearer t0k");
        const qsizetype type = lines.indexOf("Content-Type: application/json");
        const qsizetype extra = lines.indexOf("X-Z: z");
        // A missing header has index -1 and the request line has 0, so being above 0 proves
        // presence. The next two comparisons then prove presence and order at once.
        EXPECT_GT(authorization, 0);
        EXPECT_GT(type, authorization);
        EXPECT_GT(extra, type);
        EXPECT_EQ(peer.body(), c.sentBody);
        // Compared in this exact spelling, unlike the peer's own search, which ignores case.
        bool length = false;
        for (const QByteArray &line : lines)
            length = length || line.startsWith("Content-Length:");
        EXPECT_EQ(length, c.hasLength) << peer.head().toStdString();
    }
}

TEST(NetworkTest, AFileThatCannotBeReadFailsTheCallFromTheEventLoop)
{
    HttpRequest request;
    request.method = "PUT";
    request.url = QUrl(QStringLiteral("http://127.0.0.1:9/x"));
    // The path is looked for in the error text below, which shows that the call failed over the
    // file and not over the connection to the address above.
    request.bodyFile = QStringLiteral("/nonexistent/mix.wav");
    const HttpCallPtr call = startHttp(request);
    // A call that finished inside startHttp would end before its caller could begin to wait for
    // it.
    EXPECT_FALSE(call->isFinished()) << "never finished inside its start";
    test::runTask(awaitCall(call.get()));
    EXPECT_EQ(call->reply().failure, HttpFailure::failed);
    EXPECT_TRUE(call->reply().errorText.contains(QStringLiteral("/nonexistent/mix.wav")));
}

TEST(NetworkTest, WithoutTheLibraryEachCallFailsFromTheEventLoopWithTheReasonUntilTheLibraryIsBack)
{
    HttpRequest request;
    // Opened by a first request before it goes missing.
    {
        CapturingPeer peer;
        request.url = peer.url(QStringLiteral("/first"));
        EXPECT_TRUE(test::runTask(sendHttp(request)).ok());
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file exists under the library's name but holds plain text, so it can be found and still
    // not loaded, which calls for a different reason than a missing path.
    const QString notALibrary = folder.filePath(QStringLiteral("libVeltoNet.so"));
    {
        QFile text(notALibrary);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a library");
    }
    const std::pair<QString, QString> cases[] = {
        {test::MissingNetLibrary::kPath, QStringLiteral("was not found")},
        {notALibrary, QStringLiteral("could not be loaded")},
    };
    for (const auto &[path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        test::MissingNetLibrary missing;
        // Set after the guard is built, so that this row's path is the one in force.
        setProgramLibraryPath(QString::fromLatin1(kNetLibrary), path);
        QTcpServer peer;
        ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(peer.serverPort()));
        // The second attempt shows that a failed load is reported again with the same reason, not
        // only the first time.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const HttpCallPtr call = startHttp(request);
            EXPECT_FALSE(call->isFinished()) << "never finished inside its start";
            test::runTask(awaitCall(call.get()));
            EXPECT_EQ(call->reply().failure, HttpFailure::unavailable);
            EXPECT_FALSE(call->reply().ok());
            EXPECT_FALSE(call->reply().status.has_value());
            EXPECT_TRUE(call->reply().errorText.contains(path)) << call->reply().errorText.toStdString();
            EXPECT_TRUE(call->reply().errorText.contains(reason)) << call->reply().errorText.toStdString();
        }
        // A listening peer was there to be reached, so an empty queue shows that the call failed
        // before it touched the network.
        EXPECT_FALSE(peer.hasPendingConnections());
    }
    // Found again: the next request goes out.
    CapturingPeer peer;
    // The same request object is used again with a new address, so nothing from the failed
    // attempts may stick to it.
    request.url = peer.url(QStringLiteral("/again"));
    const HttpReply again = test::runTask(sendHttp(request));
    EXPECT_TRUE(again.ok()) << again.errorText.toStdString();
    EXPECT_EQ(again.status, 200);
    EXPECT_TRUE(peer.head().startsWith("GET /again ")) << peer.head().toStdString();
}

TEST(NetworkTest, LoopbackHostsAreKnownWithoutTheNetwork)
{
    const std::pair<const char *, bool> cases[] = {
        {"localhost", true},   {"LocalHost", true},  {"127.0.0.1", true},     {"127.255.3.4", true},
        {"::1", true},         {"[::1]", true},      {"::ffff:127.0.0.1", true}, {"128.0.0.1", false},
        {"10.0.0.1", false},   {"::2", false},       {"example.com", false},  {"", false},
        {"localhost.evil.example", false},           {"::ffff:10.0.0.1", false},
    };
    for (const auto &[host, loopback] : cases)
        EXPECT_EQ(isLoopbackHost(QString::fromLatin1(host)), loopback) << host;
}

TEST(NetworkTest, AHeaderWithAControlCharacterFailsTheCallAndNothingIsSent)
{
    // A line break in a value or a name would start a header of its own on the wire. The array
    // with the zero byte needs its length of 3, as a plain C string would end after "a". An empty
    // name is refused with the same message.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"x-goog-meta-destination", "x\r\nX-Injected: 1"},
        {"x-goog-meta-destination", "x\nX-Injected: 1"},
        {"x-goog-meta-boxpath", QByteArray("a\0b", 3)},
        {"x-goog-meta-boxpath", "bell\x07"},
        {"X-Injected: 1\r\nX-Name", "v"},
        {"", "v"},
    };
    for (const auto &[name, value] : cases) {
        SCOPED_TRACE(name.toStdString() + ": " + value.toStdString());
        QTcpServer peer;
        ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
        // The flag and the queue are both checked: the flag catches a connection when it is
        // announced, and the queue would still hold it because nothing here takes it out.
        bool connected = false;
        QObject::connect(&peer, &QTcpServer::newConnection, &peer, [&connected] { connected = true; });
        HttpRequest request;
        request.method = "PUT";
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/upload").arg(peer.serverPort()));
        // The first header is valid, so the row shows that one bad header stops the whole request
        // instead of being left out.
        request.headers = {{"Content-Type", "audio/wav"}, {name, value}};
        request.body = QByteArray("abc");
        const HttpReply reply = test::runTask(sendHttp(request));
        EXPECT_EQ(reply.failure, HttpFailure::failed);
        EXPECT_TRUE(reply.errorText.contains(QStringLiteral("control character"))) << reply.errorText.toStdString();
        EXPECT_FALSE(connected);
        EXPECT_FALSE(peer.hasPendingConnections());
    }
    // A tab is part of a header's text.
    EXPECT_TRUE(isPlainHeaderText("a\tb"));
}

TEST(NetworkTest, OnlyHttpsOrHttpToALoopbackHostIsAPeerAddress)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://cdn.example.com/a.png", true}, {"HTTPS://cdn.example.com/a.png", true},
        {"http://127.0.0.1:8080/a.png", true},    {"http://localhost/a.png", true},
        {"http://cdn.example.com/a.png", false},  {"http://10.0.0.1/a.png", false},
        {"file:///etc/passwd", false},             {"file://localhost/etc/passwd", false},
        {"ftp://127.0.0.1/a.png", false},          {"data:image/png;base64,AAAA", false},
        {"qrc:/icons/a.png", false},               {"https:///no-host", false},
        {"/just/a/path", false},                   {"", false},
    };
    for (const auto &[address, allowed] : cases)
        EXPECT_EQ(isHttpsOrLoopbackAddress(QUrl(QString::fromLatin1(address))), allowed) << address;
}

// A loopback peer that answers every request with 200 and `bodyBytes`
// bytes, announcing the length or not (then the body ends with the
// connection); `announcedOnly` announces the length and sends almost none
// of it, keeping the connection open.
class LargeReplyPeer {
public:
    LargeReplyPeer(qint64 bodyBytes, bool announce, bool announcedOnly = false)
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        // The parameters are captured by copy because the handlers run long after the constructor
        // has returned.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [=, this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] {
                    // The request is read only to be dropped; the answer goes out on the first
                    // bytes, which suits the short requests without a body sent here.
                    socket->readAll();
                    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
                    if (announce)
                        head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
                    head += "Connection: close\r\n\r\n";
                    socket->write(head);
                    if (announcedOnly) {
                        // Three bytes arrive and the connection stays open, so only the announced
                        // length can make the client refuse the reply.
                        socket->write("[1,");
                        return;
                    }
                    socket->write(QByteArray(bodyBytes, ' '));
                    // Without an announced length this close is what tells the client that the
                    // body is complete.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/list").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
};

// The limit must work on the announced length and on the bytes that really arrive, since a peer
// may leave the length out. It is inclusive: 1000 bytes under a limit of 1000 pass.
TEST(NetworkTest, AReplyOverItsSizeLimitIsRefused)
{
    const struct {
        const char *what;
        qint64 bodyBytes;
        bool announce;
        // Lets the row past the default limit run without building a body of that size.
        bool announcedOnly;
        // Without a value the request keeps the default limit it was created with.
        std::optional<qint64> limit;
        bool refused;
    } cases[] = {
        {"announced past the default", kDefaultReplyLimitBytes + 1, true, true, std::nullopt, true},
        {"grown past its own limit", 5000, false, false, 1000, true},
        {"announced past its own limit", 5000, true, false, 1000, true},
        {"at its own limit", 1000, true, false, 1000, false},
        {"small under the default", 5000, false, false, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LargeReplyPeer peer(c.bodyBytes, c.announce, c.announcedOnly);
        HttpRequest request;
        request.url = peer.url();
        if (c.limit)
            request.replyLimitBytes = *c.limit;
        const HttpReply reply = test::runTask(sendHttp(request));
        if (c.refused) {
            EXPECT_EQ(reply.failure, HttpFailure::failed);
            // The failure kind is shared with other errors, so the text is what ties it to the
            // size.
            EXPECT_TRUE(reply.errorText.contains(QStringLiteral("larger than"))) << reply.errorText.toStdString();
            // What was received before the refusal may remain in the reply, but no more of it than
            // the limit allows.
            EXPECT_LE(reply.body.size(), request.replyLimitBytes);
        } else {
            EXPECT_TRUE(reply.ok()) << reply.errorText.toStdString();
            EXPECT_EQ(reply.body.size(), c.bodyBytes);
        }
    }
}

TEST(NetworkTest, TheLoopbackProbeTellsAnOpenPortFromAClosedOne)
{
    QTcpServer open;
    ASSERT_TRUE(open.listen(QHostAddress::LocalHost));
    // Listening is enough: the connection is completed although the test does not take it from the
    // server.
    EXPECT_TRUE(test::runTask(loopbackPortOpen(open.serverPort(), 2000)));

    const test::ClosedPort closed;
    ASSERT_NE(closed.port(), 0);
    EXPECT_FALSE(test::runTask(loopbackPortOpen(closed.port(), 2000)));
}

} // namespace

namespace {
// Global because Qt takes a plain function pointer as its message handler, which cannot carry
// captured state.
QStringList g_qtMessages;
void keepQtMessage(QtMsgType, const QMessageLogContext &, const QString &text) { g_qtMessages.append(text); }
} // namespace

// An address of no scheme the network library serves (none, a relative path,
// a scheme of its own) fails from the event loop with Qt's own words; ended
// at quit before that, it ends quietly, without the library's complaint that
// its error was reported twice.
TEST(NetworkTest, AnAddressOfNoKnownSchemeFailsAndEndsQuietlyAtQuit)
{
    g_qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepQtMessage);
    struct Case {
        QString url;
        QString failure;
    };
    // An empty address and a relative path both have no scheme, hence the empty quotes in the
    // expected text; the last row has one that is unknown.
    const QList<Case> cases{
        {QString(), QStringLiteral("Protocol \"\" is unknown")},
        {QStringLiteral("api/v1/event"), QStringLiteral("Protocol \"\" is unknown")},
        {QStringLiteral("velto://route"), QStringLiteral("Protocol \"velto\" is unknown")},
    };
    for (const Case &c : cases) {
        HttpRequest request;
        request.url = QUrl(c.url);
        const HttpReply reply = test::runTask(sendHttp(request));
        EXPECT_FALSE(reply.ok()) << c.url.toStdString();
        EXPECT_EQ(reply.errorText, c.failure) << c.url.toStdString();
        EXPECT_EQ(reply.errorName, QStringLiteral("ProtocolUnknownError")) << c.url.toStdString();

        // Ended at once, as the quit ends every running call.
        HttpRequest ended;
        ended.url = QUrl(c.url);
        const HttpCallPtr call = startHttp(std::move(ended));
        // The abort below means something only while the failure is still waiting in the event
        // loop.
        ASSERT_FALSE(call->isFinished());
        call->abort();
        // Abort finishes the call at once, without a turn of the event loop.
        EXPECT_TRUE(call->isFinished());
        EXPECT_EQ(call->reply().failure, HttpFailure::aborted);
        // Gives the library's own queued failure a chance to arrive after the abort; a second
        // report of the error would print its complaint here.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    qInstallMessageHandler(previous);
    // Only messages naming this Qt class count, so unrelated Qt output does not fail the test.
    EXPECT_TRUE(g_qtMessages.filter(QStringLiteral("QNetworkReplyImplPrivate")).isEmpty())
        << g_qtMessages.join(u'\n').toStdString();
}
