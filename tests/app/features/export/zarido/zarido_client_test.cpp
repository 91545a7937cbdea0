/*
 * Tests the Zarido HTTP client, the kept project lists and the storage of the token against a fake
 * service. An upload takes two requests: a POST to the project returns a ticket, then the file's
 * bytes go to the address in the ticket with headers made from its texts. The tests alter the
 * ticket or the statuses and then compare the error message, the requests the service recorded and
 * the log. runTask() runs a coroutine to its end and lets its VeltoError through as an exception.
 */
#include "features/export/zarido/zarido_client.h"
#include "features/export/zarido/zarido_projects.h"
#include "features/export/zarido/zarido_token.h"

#include "core/utils/errors.h"
#include "fakes/fake_zarido.h"
#include "support/app_environment.h"
#include "support/run_task.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::FakeResponse;
using velto::test::FakeZarido;
using velto::test::RecordedRequest;

namespace {

class ZaridoClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(port, 0);
    }

    // Both stores come from env, so a test can inspect or disturb the same secrets and preferences
    // that the token functions work on.
    ZaridoTokenStores tokenStores() const { return ZaridoTokenStores{env.secrets, env.prefs.shared()}; }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file is closed, and with that flushed, when f goes out of scope, so the bytes are on
        // disk once the caller has the path.
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    static QString header(const RecordedRequest &r, const char *name)
    {
        // Names are given in lower case by the callers. A header that was not sent comes back as
        // an empty string, the same as one sent empty.
        return QString::fromUtf8(r.headers.value(QString::fromLatin1(name)));
    }
    // No log line holds a secret: the token, a signed address or its signature.
    void expectNoSecretInLog() const
    {
        // Looks at the lines logged so far, so it belongs at the end of a test, after the failing
        // calls whose messages are the likeliest to carry an address.
        for (const QString &line : env.console.lines()) {
            EXPECT_FALSE(line.contains(FakeZarido::kToken)) << line.toStdString();
            EXPECT_FALSE(line.contains(FakeZarido::kSignature)) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("/signed-upload/"))) << line.toStdString();
        }
    }
    // Turns a VeltoError into its message. Success gives a marker text rather than an empty
    // string, so that a comparison fails readably when the expected error does not come. Other
    // exceptions pass through.
    QString failureOf(QCoro::Task<void> task)
    {
        try {
            test::runTask(std::move(task));
        } catch (const VeltoError &e) {
            return e.message();
        }
        return QStringLiteral("<no failure>");
    }

    test::AppEnvironment env;
    FakeZarido service;
    // Started by its initializer because client, built next, needs a base URL with the real port.
    // SetUp() then stops the test if the port is 0.
    quint16 port = service.start();
    ZaridoClient client{service.baseUrl()};
    QTemporaryDir dir;
};

TEST_F(ZaridoClientTest, ListsProjectsWithTheBearerTokenAndReportsARefusalWithStatusAndBody)
{
    service.addProject(QStringLiteral("Album"));
    const Json list = test::runTask(client.listProjects(FakeZarido::kToken));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(json::stringOr(list[0], "name"), QStringLiteral("Album"));
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest &r = service.requests()[0];
    EXPECT_EQ(r.method, QStringLiteral("GET"));
    EXPECT_EQ(r.path, QStringLiteral("/api/v0/projects"));
    EXPECT_EQ(header(r, "authorization"), QStringLiteral("Bearer ") + FakeZarido::kToken);
    EXPECT_EQ(header(r, "accept"), QStringLiteral("application/json"));

    QString message;
    try {
        test::runTask(client.listProjects(QStringLiteral("wrong")));
    } catch (const VeltoError &e) {
        message = e.message();
    }
    EXPECT_EQ(message, QStringLiteral("HTTP 401: {\"error\":\"unauthorized\"}"));

    // A 201 is no success for the list.
    service.respond(QStringLiteral("GET"), QStringLiteral("/api/v0/projects"), FakeResponse::json(Json::array(), 201));
    // The body is a valid empty list, so the 201 status is the one thing that can make this fail.
    // The upload ticket is treated differently: there a 201 counts as success.
    EXPECT_THROW(test::runTask(client.listProjects(FakeZarido::kToken)), VeltoError);
    expectNoSecretInLog();
}

TEST_F(ZaridoClientTest, TheStandInsLoginPageHandsOverTheTokenTheServiceAccepts)
{
    QNetworkAccessManager network;
    // Plays the browser with a network manager of its own, without ZaridoClient. The manager is
    // the reply's parent; being declared first, it is destroyed last, so the reply is not deleted
    // twice.
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(service.baseUrl() + FakeZarido::kLoginPath))));
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QString page = QString::fromUtf8(reply->readAll());
    const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("href=\"(velto://zarido\\?[^\"]+)\"")).match(page);
    ASSERT_TRUE(link.hasMatch()) << page.toStdString();
    const QString token = QUrlQuery(QUrl(link.captured(1))).queryItemValue(QStringLiteral("token"));
    EXPECT_FALSE(token.isEmpty());
    service.addProject(QStringLiteral("Album"));
    EXPECT_EQ(test::runTask(client.listProjects(token)).size(), 1u);
}

TEST_F(ZaridoClientTest, CreatesAProjectAndNamesOnlyTheStatusWhenRefused)
{
    test::runTask(client.createProject(QStringLiteral("  "), FakeZarido::kToken));
    ASSERT_EQ(service.requests().size(), 1);
    const RecordedRequest &r = service.requests()[0];
    EXPECT_EQ(r.method, QStringLiteral("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/api/v0/projects"));
    EXPECT_EQ(header(r, "authorization"), QStringLiteral("Bearer ") + FakeZarido::kToken);
    EXPECT_EQ(header(r, "content-type"), QStringLiteral("application/json"));
    EXPECT_EQ(r.body, QByteArray("{\"name\":\"  \"}")) << "the name is sent as typed";
    EXPECT_EQ(service.projects().size(), 1u);

    service.respond(QStringLiteral("POST"), QStringLiteral("/api/v0/projects"),
                    FakeResponse::text("quota exceeded", 500));
    // The exception carries the status alone; the body of the answer, "quota exceeded", goes to
    // the log. The project list differs: its message holds the body too.
    EXPECT_EQ(failureOf(client.createProject(QStringLiteral("B"), FakeZarido::kToken)),
              QStringLiteral("Failed to create project: 500"));
    EXPECT_TRUE(env.console.contains(QStringLiteral("Errore: 500 → quota exceeded")));
    expectNoSecretInLog();
}

TEST_F(ZaridoClientTest, UploadAsksForATicketThenStreamsTheBytesWithTheTicketsHeaders)
{
    const QString id = service.addProject(QStringLiteral("Album"));
    // 300 × 1024 = 307200 bytes, the size announced in the request below. The values step by 7 and
    // wrap around, so byte 37 is 259 − 256 = 3. Zero bytes recur every 256, so a body cut at the
    // first zero or shifted by one byte would not compare equal.
    QByteArray bytes(300 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const QString path = writeFile(QStringLiteral("Mix_v2.wav"), bytes);
    // The service may answer with another type than the announced one.
    service.setTicketContentType(QStringLiteral("audio/x-wav"));

    test::runTask(client.uploadFileToProject(id, FakeZarido::kToken, path));

    const auto asks = service.requestsTo(QStringLiteral("/api/v0/projects/") + id + QStringLiteral("/files"));
    ASSERT_EQ(asks.size(), 1);
    EXPECT_EQ(asks[0].method, QStringLiteral("POST"));
    EXPECT_EQ(header(asks[0], "authorization"), QStringLiteral("Bearer ") + FakeZarido::kToken);
    EXPECT_EQ(header(asks[0], "content-type"), QStringLiteral("application/json"));
    // Compared byte for byte, so the order of the keys and the missing spaces are part of the
    // check. The type here comes from the file name's ending.
    EXPECT_EQ(asks[0].body, QByteArray("{\"name\":\"Mix_v2.wav\",\"mimeType\":\"audio/wav\",\"size\":307200}"));

    const auto transfers = service.transfers();
    ASSERT_EQ(transfers.size(), 1);
    const RecordedRequest &put = transfers[0];
    EXPECT_EQ(put.query.queryItemValue(QStringLiteral("signature")), FakeZarido::kSignature);
    EXPECT_EQ(header(put, "x-goog-meta-destination"), QStringLiteral("projects/") + id + QStringLiteral("/bounces"));
    EXPECT_EQ(header(put, "x-goog-meta-projectid"), id);
    EXPECT_EQ(header(put, "x-goog-meta-boxpath"), QStringLiteral("/Bounces"));
    // The ticket's type wins over the audio/wav worked out from the name. The two differ on
    // purpose; with equal types this check could not tell which one was sent.
    EXPECT_EQ(header(put, "content-type"), QStringLiteral("audio/x-wav"));
    EXPECT_FALSE(put.headers.contains(QStringLiteral("authorization"))) << "the token stays with the service's API";
    EXPECT_EQ(put.body, bytes);

    EXPECT_TRUE(env.console.contains(QStringLiteral("requesting upload URL for Mix_v2.wav (audio/wav, 307200 bytes)...")));
    EXPECT_TRUE(env.console.contains(QStringLiteral("upload URL correctly retrieved")));
    EXPECT_TRUE(env.console.contains(QStringLiteral("file correctly uploaded!")));
    expectNoSecretInLog();
}

TEST_F(ZaridoClientTest, RefusalsFailWithTheirStatusAndBadTicketsOrMissingFilesThrow)
{
    const QString id = service.addProject(QStringLiteral("Album"));
    const QString path = writeFile(QStringLiteral("a.mp3"), "abc");

    // A refused request: logged and failed (the file did not arrive); no
    // transfer.
    service.setTicketStatus(403);
    EXPECT_EQ(failureOf(client.uploadFileToProject(id, FakeZarido::kToken, path)),
              QStringLiteral("Upload request for a.mp3 refused: HTTP 403"));
    EXPECT_TRUE(env.console.contains(QStringLiteral("error in request: 403")));
    EXPECT_TRUE(service.transfers().isEmpty());

    // A 201 ticket counts; a refused transfer fails with the stage, the
    // status and the file name, never the signed address.
    service.setTicketStatus(201);
    service.setTransferStatus(403);
    EXPECT_EQ(failureOf(client.uploadFileToProject(id, FakeZarido::kToken, path)),
              QStringLiteral("Upload of a.mp3 refused: HTTP 403"));
    // This transfer did reach the service and was refused there. The count stays at 1 to the end
    // of the test, which shows that the faulty tickets below sent nothing.
    EXPECT_EQ(service.transfers().size(), 1);
    EXPECT_TRUE(env.console.contains(QStringLiteral("upload error: 403")));

    // A ticket without one of its texts throws; nothing is sent.
    service.setTicket(Json{{"url", "http://127.0.0.1:1/x"},
                           {"contentType", "audio/mpeg"},
                           {"metadata", {{"destination", "d"}, {"projectid", "p"}}}});
    EXPECT_EQ(failureOf(client.uploadFileToProject(id, FakeZarido::kToken, path)),
              QStringLiteral("Upload ticket without \"boxpath\""));
    // A url that is a number gives the same message as a missing one: the value has to be a text.
    service.setTicket(Json{{"url", 5}});
    EXPECT_EQ(failureOf(client.uploadFileToProject(id, FakeZarido::kToken, path)),
              QStringLiteral("Upload ticket without \"url\""));
    EXPECT_EQ(service.transfers().size(), 1);

    // The file is looked for locally, so only the kind of error is checked here, not its wording.
    EXPECT_THROW(test::runTask(client.uploadFileToProject(id, FakeZarido::kToken, dir.filePath("missing.wav"))),
                 VeltoError);
    expectNoSecretInLog();
}

TEST_F(ZaridoClientTest, ATicketWhoseAddressIsNotHttpsWritesNothing)
{
    const QString id = service.addProject(QStringLiteral("Album"));
    const QString path = writeFile(QStringLiteral("mix.wav"), QByteArray(4096, 'm'));
    // Qt's network manager can write to a local file when it is given a file address for a put.
    // This file would be overwritten if such a ticket were followed, and its contents are compared
    // at the end.
    const QString victim = writeFile(QStringLiteral("settings.json"), "{\"keep\": true}");
    const QString refused = QStringLiteral("The upload ticket's address is not an https address; nothing was sent");
    // Plain http is not refused as such, since the fake's own tickets use it on loopback. Here the
    // http hosts are a public name and a private network address, and neither counts as loopback.
    // The last two have no host, one of them in spite of the https scheme.
    const QString addresses[] = {QUrl::fromLocalFile(victim).toString(), QStringLiteral("file://") + victim,
                                 QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("http://example.com/x"),
                                 QStringLiteral("http://10.0.0.1/x"), QStringLiteral("data:text/plain,abc"),
                                 QStringLiteral("https:///no-host"), QStringLiteral("/just/a/path")};
    for (const QString &address : addresses) {
        // Complete apart from the address, so the address is the only reason left for refusing the
        // ticket.
        service.setTicket(Json{{"url", address},
                               {"contentType", "audio/wav"},
                               {"metadata", {{"destination", "d"}, {"projectid", "p"}, {"boxpath", "b"}}}});
        EXPECT_EQ(failureOf(client.uploadFileToProject(id, FakeZarido::kToken, path)), refused)
            << address.toStdString();
    }
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"keep\": true}"));
    EXPECT_TRUE(service.transfers().isEmpty());
}

TEST_F(ZaridoClientTest, ATicketWhoseHeaderTextsHoldALineBreakSendsNothing)
{
    const QString id = service.addProject(QStringLiteral("Album"));
    const QString path = writeFile(QStringLiteral("mix.wav"), QByteArray(4096, 'm'));
    // Texts that are accepted; each case replaces one text of a complete ticket, whose address is
    // the fake's own. The breaks come as CR LF, LF alone and CR alone. In HTTP a line break ends a
    // header, so whatever follows it would be read as a further header.
    const Json plain = {{"destination", "d"}, {"projectid", "p"}, {"boxpath", "b"}};
    const struct {
        const char *key;
        const char *text;
        bool inMetadata;
    } cases[] = {
        {"destination", "x\r\nX-Injected: 1", true},
        {"projectid", "p\nX-Injected: 1", true},
        {"boxpath", "b\rX", true},
        {"contentType", "audio/wav\r\nX-Injected: 1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        Json ticket = {{"url", service.baseUrl().toStdString() + "/signed-upload/x"},
                       {"contentType", "audio/wav"},
                       {"metadata", plain}};
        // contentType stands at the top level of the ticket, the three other texts under metadata.
        if (c.inMetadata)
            ticket["metadata"][c.key] = c.text;
        else
            ticket[c.key] = c.text;
        service.setTicket(ticket);
        // The message names the key but not its text, so the control characters do not get into
        // the error.
        EXPECT_EQ(failureOf(client.uploadFileToProject(id, FakeZarido::kToken, path)),
                  QStringLiteral("The upload ticket's \"") + QString::fromLatin1(c.key) +
                      QStringLiteral("\" holds a control character; nothing was sent"));
    }
    EXPECT_TRUE(service.transfers().isEmpty());
    for (const RecordedRequest &r : service.requests())
        EXPECT_FALSE(r.headers.contains(QStringLiteral("x-injected")));
}

TEST_F(ZaridoClientTest, AStopAbortsTheUploadAndTheProjectIsOnePathSegment)
{
    const QString id = service.addProject(QStringLiteral("Album"));
    const QString path = writeFile(QStringLiteral("b.wav"), QByteArray(4096, 'x'));
    StopSource stop;
    // Stopped before the upload begins: not even the request for a ticket goes out.
    stop.request_stop();
    EXPECT_EQ(failureOf(client.uploadFileToProject(id, FakeZarido::kToken, path, stop.get_token())),
              QStringLiteral("Upload stopped"));
    EXPECT_TRUE(service.requests().isEmpty());

    // A project id with a slash or a query stays inside its own segment.
    failureOf(client.uploadFileToProject(QStringLiteral("a/../b?x=1"), FakeZarido::kToken, path));
    ASSERT_FALSE(service.requests().isEmpty());
    // The stopped upload left no request behind, as checked above, so the first one recorded
    // belongs to this id.
    const RecordedRequest &ask = service.requests().first();
    EXPECT_EQ(ask.method, QStringLiteral("POST"));
    const QString asked = ask.path;
    EXPECT_TRUE(asked.startsWith(QStringLiteral("/api/v0/projects/a"))) << asked.toStdString();
    EXPECT_TRUE(asked.endsWith(QStringLiteral("/files"))) << asked.toStdString();
    // Neither resolved as a path nor split off as a query: it went as one
    // segment.
    EXPECT_TRUE(asked.contains(QStringLiteral("projects/a/../b?x=1/files"))) << asked.toStdString();
    // The recorded path is decoded and shows the "?" in plain form. With an empty query, that
    // character must have been sent percent-encoded; a bare one would have split off "x=1/files"
    // as the query.
    EXPECT_TRUE(ask.query.isEmpty());
}

TEST(ZaridoMimeTypeTest, ByTheEndOfTheNameCaseSensitive)
{
    // The dot is part of the match: "wav" alone gets the general type, as do endings in capitals
    // and unlisted ones such as ".ogg".
    const QList<QPair<QString, QString>> cases = {
        {"a.wav", "audio/wav"},   {"a.WAV", "application/octet-stream"}, {"a.mp3", "audio/mpeg"},
        {"a.aiff", "audio/aiff"}, {"a.aif", "audio/aiff"},               {"a.flac", "audio/flac"},
        {"a.ogg", "application/octet-stream"}, {"wav", "application/octet-stream"},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(ZaridoClient::lookupMimeType(name), type) << name.toStdString();
}

TEST_F(ZaridoClientTest, ProjectListsAreKeptPerTokenUntilInvalidated)
{
    ZaridoProjects projects;
    int invalidations = 0;
    QObject::connect(&projects, &ZaridoProjects::invalidated, [&] { ++invalidations; });
    service.addProject(QStringLiteral("One"));
    EXPECT_EQ(test::runTask(projects.projects(service.baseUrl(), FakeZarido::kToken)).size(), 1u);
    // Added at the service after the list was fetched, so a size of 1 below can only come from the
    // kept list and a size of 2 after invalidate() only from a new request.
    service.addProject(QStringLiteral("Two"));
    EXPECT_EQ(test::runTask(projects.projects(service.baseUrl(), FakeZarido::kToken)).size(), 1u) << "kept";
    EXPECT_EQ(service.requests().size(), 1);
    // Another token is another list; its failure is kept too.
    EXPECT_THROW(test::runTask(projects.projects(service.baseUrl(), QStringLiteral("other"))), VeltoError);
    EXPECT_THROW(test::runTask(projects.projects(service.baseUrl(), QStringLiteral("other"))), VeltoError);
    // One request per token in four calls: the second call with "other" throws the kept failure
    // again without asking the service.
    EXPECT_EQ(service.requests().size(), 2);

    projects.invalidate();
    EXPECT_EQ(invalidations, 1);
    EXPECT_EQ(test::runTask(projects.projects(service.baseUrl(), FakeZarido::kToken)).size(), 2u);
    // The one call after invalidate() made the third request.
    EXPECT_EQ(service.requests().size(), 3);
}

TEST_F(ZaridoClientTest, TheTokenLivesInTheSecretStoreAndAStoredPreferenceMovesThereOnce)
{
    env.prefs.store().setString(QStringLiteral("zarido_token"), QStringLiteral("old-token"));
    // Reading is what moves the token: it returns the value, puts it in the secret store and
    // removes the preference.
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QStringLiteral("old-token"));
    EXPECT_FALSE(env.prefs.store().contains(QStringLiteral("zarido_token")));
    // Opened anew to look at what was saved, since the store in memory could lack the key while
    // the file still had it.
    EXPECT_FALSE(env.prefs.reopen()->contains(QStringLiteral("zarido_token"))) << "gone from the file";
    EXPECT_EQ(env.secrets->value(kZaridoTokenKey), QStringLiteral("old-token"));

    // An empty token (a link without one) keeps the stored one.
    test::runTask(storeZaridoToken(tokenStores(), QString()));
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QStringLiteral("old-token"));
    test::runTask(storeZaridoToken(tokenStores(), QStringLiteral("new-token")));
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QStringLiteral("new-token"));
    EXPECT_FALSE(env.prefs.store().contains(QStringLiteral("zarido_token")));

    // A preference left over beside a newer secret does not replace it.
    env.prefs.store().setString(QStringLiteral("zarido_token"), QStringLiteral("stale"));
    // The secret wins when both exist, and the leftover preference is removed all the same, so
    // "stale" cannot come back after the secret is forgotten.
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QStringLiteral("new-token"));
    EXPECT_FALSE(env.prefs.store().contains(QStringLiteral("zarido_token")));

    test::runTask(forgetZaridoToken(tokenStores()));
    // With both places empty the read gives an empty string and does not throw.
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QString());
    for (const QString &line : env.console.lines())
        for (const char *secret : {"old-token", "new-token", "stale"})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
}

TEST_F(ZaridoClientTest, AnUnwritablePreferenceFileDoesNotKeepTheMovedTokenFromBeingRead)
{
    env.prefs.store().setString(QStringLiteral("zarido_token"), QStringLiteral("old-token"));
    // Only after the token has been written, so that the file holds a copy that then cannot be
    // removed.
    env.prefs.makeUnwritable();
    // Storing the secret and removing the preference are separate steps: the failed removal
    // neither throws nor holds the token back.
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QStringLiteral("old-token"));
    EXPECT_EQ(env.secrets->value(kZaridoTokenKey), QStringLiteral("old-token"));
    // The copy could not be removed; the next read tries again.
    EXPECT_TRUE(env.prefs.store().contains(QStringLiteral("zarido_token")));
    env.prefs.makeWritableAgain();
    // This read finds the secret already in place and has just the removal to make up for. The
    // value stays the same and the saved file loses the key.
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QStringLiteral("old-token"));
    EXPECT_FALSE(env.prefs.reopen()->contains(QStringLiteral("zarido_token")));
}

} // namespace
