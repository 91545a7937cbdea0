/*
 * Checks how the HTTP client for the local server builds requests, reads replies and turns
 * failures into exceptions. The fixture starts a fake server on loopback and points the client at
 * it, so a test scripts a reply, runs a request to its end and then inspects what the server
 * recorded. Failure tests compare message texts, which differ for a bad status, a failed
 * connection, a missing network library and an unusable address. The last test sends nothing and
 * checks which client object a state container hands out.
 */
#include "core/repositories/local_server_repository.h"
#include "core/daw/engine_services.h"
#include "core/utils/errors.h"
#include "state/state_container.h"

#include "fakes/fake_local_server.h"
#include "support/closed_port.h"
#include "support/missing_net_library.h"
#include "support/run_task.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// A loopback port that nothing listens on, for the test's life.
quint16 closedPort()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // repeated calls give the same port.
    static const test::ClosedPort closed;
    return closed.port();
}

template <typename T>
QString failureText(QCoro::Task<T> task)
{
    // Only LocalServerError is turned into text; another exception passes through and fails the
    // test. The closing marker equals none of the expected messages, so an unexpected success
    // shows up as a mismatch.
    try {
        test::runTask(std::move(task));
    } catch (const LocalServerError &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

class LocalServerRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(server.port(), 0); }
    // Must stay declared before repo: members are built in declaration order, and repo's
    // initializer calls start() on this server. SetUp runs after both and finds port 0 if
    // listening failed.
    test::FakeLocalServer server;
    // Built after the server listens: the address carries its port.
    LocalServerRepository repo{QStringLiteral("http://127.0.0.1:%1").arg(server.start())};
};

TEST_F(LocalServerRepositoryTest, PostSendsJsonBodyAndEncodedQueryAndAcceptsAny2xx)
{
    server.respond(QStringLiteral("POST"), QStringLiteral("/import_audio_logic"),
                   test::FakeResponse::json({{"created", 2}}, 201));
    const Json body = {{"track_paths", Json::array({{{"path", "/a/Kick.wav"}, {"name", "Kick"}}})},
                       {"color", "12"}};
    // The value holds the characters that break a query when sent raw: & and = would split it, +
    // may be read as a space, and é is not ASCII.
    const QueryParameters query{{QStringLiteral("file name"), QStringLiteral("a&b=c+d é")}};
    const auto r = test::runTask(repo.post(QStringLiteral("/import_audio_logic"), body, query));
    EXPECT_EQ(r.statusCode, 201);
    EXPECT_EQ(r.data, Json({{"created", 2}}));

    ASSERT_EQ(server.requests().size(), 1);
    const auto &req = server.requests().first();
    EXPECT_EQ(req.method, QStringLiteral("POST"));
    EXPECT_EQ(req.path, QStringLiteral("/import_audio_logic"));
    EXPECT_EQ(req.query.queryItemValue(QStringLiteral("file name"), QUrl::FullyDecoded),
              QStringLiteral("a&b=c+d é"));
    EXPECT_EQ(req.headers.value(QStringLiteral("content-type")), QByteArray("application/json"));
    EXPECT_EQ(req.jsonBody(), std::optional<Json>(body));
}

TEST_F(LocalServerRepositoryTest, GetKeepsTheCallersQueryAndReadsTextReplies)
{
    server.respond(QStringLiteral("GET"), QStringLiteral("/set_strip"), test::FakeResponse::text("typed"));
    const auto r = test::runTask(repo.get(QStringLiteral("/set_strip?x1=-48&x2=100&x3=5&x4=20")));
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.body, QByteArray("typed"));
    // A reply that is plain text becomes a JSON string in data, while body keeps the bytes as
    // received.
    EXPECT_EQ(r.data, Json("typed"));
    const auto &req = server.requests().first();
    EXPECT_EQ(req.method, QStringLiteral("GET"));
    EXPECT_EQ(req.query.toString(), QStringLiteral("x1=-48&x2=100&x3=5&x4=20"));
    EXPECT_TRUE(req.body.isEmpty());
}

TEST_F(LocalServerRepositoryTest, StatusOutsideTwoHundredsFailsWithBadResponse)
{
    for (const int status : {404, 409, 500, 503}) {
        // Each pass scripts the same route anew, so the status must replace the one before. The
        // scripted detail is not part of the expected message.
        server.respond(QStringLiteral("POST"), QStringLiteral("/rename_clips_logic"),
                       test::FakeResponse::json({{"detail", "nope"}}, status));
        EXPECT_EQ(failureText(repo.post(QStringLiteral("/rename_clips_logic"))),
                  QStringLiteral("Exception: Bad response: %1").arg(status));
    }
    // A path the server does not know.
    EXPECT_EQ(failureText(repo.get(QStringLiteral("/no_such_endpoint"))),
              QStringLiteral("Exception: Bad response: 404"));
}

TEST_F(LocalServerRepositoryTest, GetSelectedTracksIsOneGetReturningTheRawReply)
{
    const Json tracks = Json::array({{{"id", "t1"}, {"name", "Kick"}, {"type", "audio"}, {"color", "ff0000"}}});
    server.setSelectedTracks(tracks);
    const auto r = test::runTask(repo.getSelectedTracks());
    EXPECT_EQ(r.data, Json({{"tracks", tracks}}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, QStringLiteral("GET"));
    EXPECT_EQ(server.requests().first().path, QStringLiteral("/get_selected_tracks"));
    EXPECT_TRUE(server.requests().first().query.isEmpty());
}

TEST(LocalServerRepositoryNoServerTest, ServerNotListeningIsANetworkError)
{
    LocalServerRepository repo(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    EXPECT_EQ(failureText(repo.get(QStringLiteral("/get_selected_tracks"))),
              QStringLiteral("Exception: Network error occurred"));
    EXPECT_EQ(failureText(repo.post(QStringLiteral("/key_press"), Json{{"key", "return"}})),
              QStringLiteral("Exception: Network error occurred"));
}

TEST_F(LocalServerRepositoryTest, WithoutTheNetworkLibraryEveryRequestFailsWithTheReasonUntilItIsBack)
{
    // The library is open before it goes missing: a request made later still
    // looks for it.
    test::runTask(repo.get(QStringLiteral("/get_selected_tracks")));
    // Drops the warm-up request from the record, so that the counts below cover just what follows.
    server.clearRequests();
    {
        test::MissingNetLibrary missing;
        const QString expected = QStringLiteral("Exception: Network error occurred: The library ") +
                                 test::MissingNetLibrary::kPath + QStringLiteral(" was not found");
        // The second pass shows that a first failure does not change how the next request fails.
        for (int request = 1; request <= 2; ++request) {
            SCOPED_TRACE(request);
            // Caught by its own type here, while failureText below catches LocalServerError, so
            // the failure has to be catchable as both.
            try {
                test::runTask(repo.get(QStringLiteral("/get_selected_tracks")));
                ADD_FAILURE() << "answered without the network library";
            } catch (const NetworkUnavailableError &e) {
                EXPECT_EQ(e.message(), expected);
            }
            EXPECT_EQ(failureText(repo.post(QStringLiteral("/key_press"), Json{{"key", "return"}})), expected);
        }
        EXPECT_TRUE(server.requests().isEmpty());
    }
    // The library in place again: the next request goes out.
    const auto r = test::runTask(repo.get(QStringLiteral("/get_selected_tracks")));
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(LocalServerRepositoryNoServerTest, FailureOutsideTheExchangeIsUnexpected)
{
    // An address that does not make a URL.
    LocalServerRepository repo(QStringLiteral("http://[127.0.0.1"));
    // The bracket that opens an IPv6 host is never closed, so the URL is invalid and the failure
    // must not be reported as a network error.
    EXPECT_EQ(failureText(repo.post(QStringLiteral("/type_text"), Json{{"text", "a"}})),
              QStringLiteral("Exception: Unexpected error occurred"));
}

TEST_F(LocalServerRepositoryTest, BytesThatAreNotUtf8GoAndComeAsReplacementCharacters)
{
    server.respond(QStringLiteral("POST"), QStringLiteral("/type_text"),
                   test::FakeResponse::text(QByteArray("typed \xff")));
    // Each bad byte is replaced separately: 0xFF and 0xFE after the "a" arrive as two U+FFFD
    // characters. Neither direction raises an error.
    const auto r = test::runTask(repo.post(QStringLiteral("/type_text"), Json{{"text", std::string("a\xff\xfe")}}));
    EXPECT_EQ(r.data, Json("typed \xef\xbf\xbd"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().jsonBody(), std::optional<Json>(Json{{"text", "a\xef\xbf\xbd\xef\xbf\xbd"}}));
}

TEST(LocalServerApiProviderTest, OneRepositoryPerEngineAtTheConfiguredAddress)
{
    PeerAddresses peers;
    peers.localServer = QStringLiteral("http://127.0.0.1:9/");
    // Both engines get the same address, so the differing clients checked below come from the
    // engines and not from their configuration.
    EngineServices engineA(nullptr, {}, {}, peers), engineB(nullptr, {}, {}, peers);
    StateContainer a(engineA);
    StateContainer b(engineB);
    LocalServerApi &first = a.localServerApiProvider();
    EXPECT_EQ(&first, &a.localServerApiProvider());
    EXPECT_EQ(&first, &engineA.localServer()) << "the container hands out the engine's client";
    EXPECT_NE(&first, &b.localServerApiProvider());
    StateContainer bare;
    EXPECT_THROW(bare.localServerApiProvider(), StateError);
    // The provider returns the interface, so the cast is needed to reach baseUrl(); it gives null
    // for another implementation, which the assertion stops on.
    auto *repo = dynamic_cast<LocalServerRepository *>(&first);
    ASSERT_NE(repo, nullptr);
    EXPECT_EQ(repo->baseUrl(), QStringLiteral("http://127.0.0.1:9")) << "without the trailing slash";
}

} // namespace
