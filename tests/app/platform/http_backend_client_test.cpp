/*
 * Drives the HTTP backend client with requests to a fake service and checks both ends: what the
 * service received, and what the client returned, kept in memory or stored. The fixture starts the
 * service, adds one user and waits for the client's restore; a test then usually signs in, clears
 * the recorded requests and looks at those that follow. The session is also kept as JSON text in
 * the secret store, where a second client can pick it up. Tokens are made to expire in two ways:
 * the service refuses them, or the client's clock is moved past their end.
 */
#include "platform/http_backend_client.h"

#include "core/utils/first_frame_gate.h"

#include "fakes/fake_backend.h"
#include "support/app_environment.h"
#include "support/run_task.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::FakeBackend;
using velto::test::RecordedRequest;

namespace {

// The plus sign here, and the ampersand and equals sign in the password, have a meaning of their
// own in URLs and form data, so a value sent in the wrong encoding would arrive changed.
const QString kEmail = QStringLiteral("mix+1@example.com");
const QString kPassword = QStringLiteral("pa55&word=secret");

class HttpBackendClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(backend.start(), 0);
        userId = backend.addUser(kEmail, kPassword, Json{{"first_name", "Ada"}});
        // The address ends in a slash here but not in the restore tests. Both have to work, and
        // the paths checked below begin with a single slash, so the client must not double it.
        client.initialize(backend.baseUrl() + u'/', FakeBackend::kAnonKey);
        // Ending the restore here keeps it from overlapping a test's sign-in. With nothing stored
        // it sends no request, which is why the first test can expect exactly one request without
        // clearing the list.
        test::runTask(client.waitUntilRestored());
    }

    BackendSession signIn() { return test::runTask(client.signInWithPassword(kEmail, kPassword)); }
    // Reads the secret store and not the client, so a test can tell the saved copy from the one in
    // memory. The result is empty both when nothing is stored and when the text does not parse.
    std::optional<Json> storedSession() const
    {
        const auto text = env.secrets->value(BackendClient::kSessionKey);
        return text ? json::tryParse(*text) : std::nullopt;
    }
    static QString header(const RecordedRequest &r, const char *name)
    {
        return QString::fromUtf8(r.headers.value(QString::fromLatin1(name)));
    }
    // The apikey header holds the public key whoever asks. The bearer is the user's access token
    // for calls made in a session, and the public key again for token grants and for reads without
    // a session.
    static void expectKeyAndBearer(const RecordedRequest &r, const QString &bearer)
    {
        EXPECT_EQ(header(r, "apikey"), FakeBackend::kAnonKey) << r.path.toStdString();
        EXPECT_EQ(header(r, "authorization"), QStringLiteral("Bearer ") + bearer) << r.path.toStdString();
    }

    // The order of these members matters: the client is built from env.secrets, so env comes
    // first, and as members are destroyed in reverse, the client goes before the service and the
    // store it uses.
    test::AppEnvironment env;
    FakeBackend backend;
    HttpBackendClient client{env.secrets};
    QString userId;
};

TEST_F(HttpBackendClientTest, PasswordSignInSendsThePasswordGrantAndKeepsTheSessionInTheSecretStore)
{
    int changes = 0;
    // Connected before the sign-in so that its signal is counted; one sign-in has to give one
    // change, not one for the memory and another for the store.
    QObject::connect(&client, &BackendClient::sessionChanged, [&] { ++changes; });
    const BackendSession session = signIn();

    ASSERT_EQ(backend.requests().size(), 1);
    const RecordedRequest &r = backend.requests()[0];
    EXPECT_EQ(r.method, QStringLiteral("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/auth/v1/token"));
    EXPECT_EQ(r.query.toString(), QStringLiteral("grant_type=password"));
    expectKeyAndBearer(r, FakeBackend::kAnonKey);
    EXPECT_EQ(header(r, "content-type"), QStringLiteral("application/json"));
    EXPECT_EQ(header(r, "x-supabase-api-version"), QStringLiteral("2024-01-01"));
    // The whole body is compared as text, so leaving out captcha_token would fail as well: it has
    // to be there as an explicit null.
    EXPECT_EQ(r.body.toStdString(),
              Json({{"email", kEmail}, {"password", kPassword}, {"gotrue_meta_security", {{"captcha_token", nullptr}}}})
                  .dump());

    EXPECT_EQ(session.user.id, userId);
    EXPECT_EQ(session.user.email, kEmail);
    EXPECT_EQ(session.user.userMetadata, Json({{"first_name", "Ada"}}));
    ASSERT_TRUE(client.currentSession());
    EXPECT_EQ(client.currentSession()->accessToken, session.accessToken);
    EXPECT_EQ(changes, 1);
    const auto stored = storedSession();
    ASSERT_TRUE(stored);
    EXPECT_EQ(json::stringOr(*stored, "access_token"), session.accessToken);
    EXPECT_EQ(json::stringOr(*stored, "refresh_token"), session.refreshToken);
    // The stored form holds an absolute end, which a client started later can compare with its own
    // clock.
    EXPECT_TRUE(stored->contains("expires_at"));
}

TEST_F(HttpBackendClientTest, RefusedCredentialsThrowTheServiceMessageAndStoreNothing)
{
    // A try block is used instead of EXPECT_THROW because the message, status and code are checked
    // too. FAIL() is needed, since a sign-in that succeeded would otherwise skip the catch block
    // unnoticed.
    try {
        test::runTask(client.signInWithPassword(kEmail, QStringLiteral("wrong")));
        FAIL() << "sign-in with a wrong password succeeded";
    } catch (const BackendAuthError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid login credentials"));
        EXPECT_EQ(e.status(), 400);
        EXPECT_EQ(e.code(), QStringLiteral("invalid_credentials"));
    }
    EXPECT_FALSE(client.currentSession());
    EXPECT_FALSE(storedSession());
}

TEST_F(HttpBackendClientTest, RefreshSendsTheRefreshGrantAndStoresTheNewTokens)
{
    const BackendSession first = signIn();
    backend.clearRequests();
    const BackendSession renewed = test::runTask(client.refreshSession());

    ASSERT_EQ(backend.requests().size(), 1);
    const RecordedRequest &r = backend.requests()[0];
    EXPECT_EQ(r.method, QStringLiteral("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/auth/v1/token"));
    EXPECT_EQ(r.query.toString(), QStringLiteral("grant_type=refresh_token"));
    // The renewal goes out under the public key although a session exists: the refresh token in
    // the body stands for the user, and the access token may already have ended when a renewal is
    // needed.
    expectKeyAndBearer(r, FakeBackend::kAnonKey);
    EXPECT_EQ(r.body.toStdString(), Json({{"refresh_token", first.refreshToken}}).dump());
    EXPECT_NE(renewed.accessToken, first.accessToken);
    // The store has to follow the renewal, or a client started later would restore the earlier
    // tokens.
    EXPECT_EQ(json::stringOr(*storedSession(), "refresh_token"), renewed.refreshToken);
}

TEST_F(HttpBackendClientTest, UserReadAndMetadataUpdateCarryTheAccessToken)
{
    const BackendSession session = signIn();
    backend.clearRequests();

    const BackendUser user = test::runTask(client.getUser());
    EXPECT_EQ(user.email, kEmail);
    const BackendUser updated = test::runTask(client.updateUserMetadata(Json{{"onboarding_v1", true}}));

    ASSERT_EQ(backend.requests().size(), 2);
    const RecordedRequest &read = backend.requests()[0];
    EXPECT_EQ(read.method, QStringLiteral("GET"));
    EXPECT_EQ(read.path, QStringLiteral("/auth/v1/user"));
    expectKeyAndBearer(read, session.accessToken);
    const RecordedRequest &write = backend.requests()[1];
    EXPECT_EQ(write.method, QStringLiteral("PUT"));
    EXPECT_EQ(write.path, QStringLiteral("/auth/v1/user"));
    expectKeyAndBearer(write, session.accessToken);
    EXPECT_EQ(write.body.toStdString(), R"({"data":{"onboarding_v1":true}})");

    // Only the changed key was sent, and the service merges it, so first_name stays. The merged
    // data has to show in four places: the returned user, the service's record, the client's
    // current user and the stored session.
    const Json merged = {{"first_name", "Ada"}, {"onboarding_v1", true}};
    EXPECT_EQ(updated.userMetadata, merged);
    EXPECT_EQ(backend.user(kEmail)["user_metadata"], merged);
    EXPECT_EQ(client.currentUser()->userMetadata, merged);
    EXPECT_EQ((*storedSession())["user"]["user_metadata"], merged);
}

// A screen's request can outlive the owner's hold on the client (a
// composition that goes while a sign-in screen reads the user): the call
// keeps its client alive to its end and answers, and only then does the
// client go.
TEST_F(HttpBackendClientTest, ACallUnderWayKeepsItsClientUntilItEnds)
{
    // This test needs a client of its own in a shared_ptr, as the fixture's client is a plain
    // member and cannot be let go in the middle of a call.
    auto owned = std::make_shared<HttpBackendClient>(env.secrets);
    owned->initialize(backend.baseUrl() + u'/', FakeBackend::kAnonKey);
    test::runTask(owned->waitUntilRestored());
    test::runTask(owned->signInWithPassword(kEmail, kPassword));
    // A weak pointer watches the client without keeping it alive. Its name hides the fixture's
    // client for the rest of the test.
    const std::weak_ptr<HttpBackendClient> client = owned;

    // A QCoro task starts at once, but the answer can arrive only when the event loop runs, so the
    // reset() below falls in the middle of the call.
    QCoro::Task<BackendUser> reading = owned->getUser();
    owned.reset();
    EXPECT_FALSE(client.expired()) << "the call under way lost its client";
    const BackendUser user = test::runTask(std::move(reading));
    EXPECT_EQ(user.email, kEmail);
    // The last hold on the client may be released a little after the answer is handed over, so
    // this waits instead of checking at once.
    EXPECT_TRUE(test::waitUntil([&] { return client.expired(); })) << "the client outlived its last call";
}

TEST_F(HttpBackendClientTest, SignOutEndsTheSessionAtTheServiceAndInTheSecretStore)
{
    const BackendSession session = signIn();
    backend.clearRequests();
    test::runTask(client.signOut());

    ASSERT_EQ(backend.requests().size(), 1);
    const RecordedRequest &r = backend.requests()[0];
    EXPECT_EQ(r.method, QStringLiteral("POST"));
    EXPECT_EQ(r.path, QStringLiteral("/auth/v1/logout"));
    EXPECT_EQ(r.query.toString(), QStringLiteral("scope=local"));
    // The service has to be told with the token of the session that is ending, so the client must
    // not forget the session before the request is made.
    expectKeyAndBearer(r, session.accessToken);
    EXPECT_FALSE(client.currentSession());
    EXPECT_FALSE(env.secrets->value(BackendClient::kSessionKey));
    EXPECT_THROW(test::runTask(client.getUser()), BackendAuthError);
    // Nothing signed in: a second sign-out asks nothing.
    test::runTask(client.signOut());
    // The count is still 1 after both the refused getUser() and the second sign-out, so neither of
    // them reached the service.
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(HttpBackendClientTest, FilteredOrderedSingleRowReadSendsThePostgrestQuery)
{
    // Each row tests one part of the query. 2.0.0 is the newest but in beta, 9.9.9 is stable but
    // has no date and would come first if nulls were not sorted last, and 1.0.0 is older. With the
    // filter, the order and the limit together, 1.2.0 is left.
    backend.setTable(QStringLiteral("product_versions"),
                     Json::array({{{"version", "1.0.0"}, {"channel", "stable"}, {"release_date", "2024-01-01"}},
                                  {{"version", "9.9.9"}, {"channel", "stable"}, {"release_date", nullptr}},
                                  {{"version", "1.2.0"}, {"channel", "stable"}, {"release_date", "2024-06-01"}},
                                  {{"version", "2.0.0"}, {"channel", "beta"}, {"release_date", "2025-01-01"}}}));
    const BackendSession session = signIn();
    backend.clearRequests();

    BackendQuery query(QStringLiteral("product_versions"));
    query.eq(QStringLiteral("channel"), QStringLiteral("stable"))
        .order(QStringLiteral("release_date"))
        .limit(1)
        .single();
    const Json row = test::runTask(client.select(query));

    EXPECT_EQ(json::stringOr(row, "version"), QStringLiteral("1.2.0"));
    ASSERT_EQ(backend.requests().size(), 1);
    const RecordedRequest &r = backend.requests()[0];
    EXPECT_EQ(r.method, QStringLiteral("GET"));
    EXPECT_EQ(r.path, QStringLiteral("/rest/v1/product_versions"));
    EXPECT_EQ(r.query.toString(QUrl::FullyDecoded),
              QStringLiteral("select=*&channel=eq.stable&order=release_date.desc.nullslast&limit=1"));
    // single() leaves no trace in the query text; it is sent as this header, which asks for one
    // object in place of an array.
    EXPECT_EQ(header(r, "accept"), QStringLiteral("application/vnd.pgrst.object+json"));
    EXPECT_EQ(header(r, "accept-profile"), QStringLiteral("public"));
    expectKeyAndBearer(r, session.accessToken);
}

TEST_F(HttpBackendClientTest, ReadsWithoutSessionUseThePublicKeyAndKeepReservedCharactersInValues)
{
    // The two addresses differ only in a plus sign and a space. A plus sent unencoded in a query
    // can be read as a space, and the read would then find the row with n = 2.
    backend.setTable(QStringLiteral("naming"),
                     Json::array({{{"who", kEmail}, {"n", 1}}, {{"who", "mix 1@example.com"}, {"n", 2}}}));
    BackendQuery query(QStringLiteral("naming"), QStringLiteral("who, n"));
    query.eq(QStringLiteral("who"), kEmail);
    const Json rows = test::runTask(client.select(query));
    EXPECT_EQ(rows, Json::array({{{"who", kEmail}, {"n", 1}}}));
    const RecordedRequest &r = backend.requests().last();
    expectKeyAndBearer(r, FakeBackend::kAnonKey);
    // The columns were given as "who, n" and are sent as "who,n", without the blank.
    EXPECT_EQ(r.query.queryItemValue(QStringLiteral("select")), QStringLiteral("who,n"));
    EXPECT_FALSE(r.headers.contains(QStringLiteral("accept")) && header(r, "accept").contains("pgrst.object"));

    // A single-row read that finds no row fails with the service's message.
    BackendQuery none(QStringLiteral("naming"));
    none.eq(QStringLiteral("who"), QStringLiteral("nobody")).single();
    try {
        test::runTask(client.select(none));
        FAIL() << "a single-row read without a row succeeded";
    } catch (const BackendError &e) {
        EXPECT_EQ(e.status(), 406);
        EXPECT_EQ(e.code(), QStringLiteral("PGRST116"));
    }
}

TEST_F(HttpBackendClientTest, InsertPostsTheRowsAsTheyAreWritten)
{
    const BackendSession session = signIn();
    backend.clearRequests();
    const Json row = {{"email", kEmail}, {"system", {{"platform", "macos"}, {"processors", 8}}}};
    test::runTask(client.insert(QStringLiteral("usage"), row));
    // The rows have different keys on purpose: the second lacks velto_classes and the first lacks
    // x.
    const Json rows = Json::array({{{"email", "a"}, {"velto_classes", Json::array()}}, {{"email", "b"}, {"x", 1}}});
    test::runTask(client.insert(QStringLiteral("instrument_list"), rows));

    ASSERT_EQ(backend.requests().size(), 2);
    const RecordedRequest &one = backend.requests()[0];
    EXPECT_EQ(one.method, QStringLiteral("POST"));
    EXPECT_EQ(one.path, QStringLiteral("/rest/v1/usage"));
    EXPECT_TRUE(one.query.isEmpty());
    EXPECT_EQ(one.body.toStdString(), row.dump());
    EXPECT_EQ(header(one, "content-type"), QStringLiteral("application/json"));
    EXPECT_EQ(header(one, "content-profile"), QStringLiteral("public"));
    expectKeyAndBearer(one, session.accessToken);
    EXPECT_EQ(backend.rows(QStringLiteral("usage")), Json::array({row}));

    // For several rows the client names the union of their keys, each in quotes, so a key that
    // only one row has is still sent as a column. The single row above went out with an empty
    // query.
    const RecordedRequest &many = backend.requests()[1];
    EXPECT_EQ(many.query.queryItemValue(QStringLiteral("columns"), QUrl::FullyDecoded),
              QStringLiteral("\"email\",\"velto_classes\",\"x\""));
    EXPECT_EQ(backend.rows(QStringLiteral("instrument_list")).size(), 2u);
}

TEST_F(HttpBackendClientTest, AnAccessTokenTheServiceCallsExpiredIsRenewedOnceAndTheCallMadeAgain)
{
    backend.setTable(QStringLiteral("utils"), Json::array({{{"version", "1.0.0"}}}));
    const BackendSession first = signIn();
    // The client's clock has not moved, so it still takes the token for good, and only the
    // service's refusal can set off the renewal.
    backend.expireAccessTokens();
    backend.clearRequests();

    BackendQuery query(QStringLiteral("utils"));
    query.single();
    const Json row = test::runTask(client.select(query));
    EXPECT_EQ(json::stringOr(row, "version"), QStringLiteral("1.0.0"));

    QStringList calls;
    for (const auto &r : backend.requests())
        calls.append(r.method + u' ' + r.path);
    // The order is what counts: the refused read, one renewal, then the same read again. The
    // checks below show that the first read carried the old token and the last one the new.
    EXPECT_EQ(calls, QStringList({QStringLiteral("GET /rest/v1/utils"), QStringLiteral("POST /auth/v1/token"),
                                  QStringLiteral("GET /rest/v1/utils")}));
    expectKeyAndBearer(backend.requests()[0], first.accessToken);
    expectKeyAndBearer(backend.requests()[2], client.currentSession()->accessToken);
    EXPECT_NE(client.currentSession()->accessToken, first.accessToken);

    // The user read, too.
    backend.expireAccessTokens();
    backend.clearRequests();
    EXPECT_EQ(test::runTask(client.getUser()).email, kEmail);
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/auth/v1/token")).size(), 1);
}

TEST_F(HttpBackendClientTest, ARefusedRenewalFailsTheCallAfterOneTryAndEndsTheSession)
{
    signIn();
    backend.expireAccessTokens();
    backend.revokeRefreshTokens();
    backend.clearRequests();

    try {
        test::runTask(client.getUser());
        FAIL() << "the user read succeeded with an expired token";
    } catch (const BackendAuthError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("expired")));
    }
    // One request to each path shows that a refused renewal is not tried again and that the read
    // is not repeated after it.
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/auth/v1/token")).size(), 1);
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/auth/v1/user")).size(), 1);
    EXPECT_FALSE(client.currentSession());
    EXPECT_FALSE(env.secrets->value(BackendClient::kSessionKey));
}

TEST_F(HttpBackendClientTest, ATokenPastItsEndIsRenewedBeforeTheCallOnceForConcurrentCalls)
{
    const BackendSession first = signIn();
    // Renewed tokens outlive the client's clock below.
    backend.setTokenLifetime(7200);
    // Past its end by the client's clock.
    client.setClock([end = *first.expiresAt] { return end + 1; });
    backend.setTable(QStringLiteral("utils"), Json::array({{{"version", "1.0.0"}}}));
    backend.clearRequests();

    // Both calls are started before either is awaited, so both meet a token that is past its end.
    // They have to share one renewal and go out with its token, which is why neither path below
    // may show the first token.
    auto a = client.select(BackendQuery(QStringLiteral("utils")));
    auto b = client.getUser();
    test::runTask(std::move(a));
    test::runTask(std::move(b));

    EXPECT_EQ(backend.requestsTo(QStringLiteral("/auth/v1/token")).size(), 1);
    const QString renewed = client.currentSession()->accessToken;
    EXPECT_NE(renewed, first.accessToken);
    expectKeyAndBearer(backend.requestsTo(QStringLiteral("/rest/v1/utils")).value(0), renewed);
    expectKeyAndBearer(backend.requestsTo(QStringLiteral("/auth/v1/user")).value(0), renewed);
}

TEST_F(HttpBackendClientTest, RestoreTakesAValidStoredSessionAsItIsAndRenewsAnExpiredOne)
{
    const BackendSession session = signIn();
    const QString stored = *env.secrets->value(BackendClient::kSessionKey);
    // Needed for the third client below: its clock runs 60 seconds past the end of the first
    // token, and a renewed token has to outlast that.
    backend.setTokenLifetime(7200);

    // A second client on the same store acts as a later start of the program. Its clock is
    // untouched, so the stored token is still good and must be taken over unchanged.
    HttpBackendClient later{env.secrets};
    later.initialize(backend.baseUrl(), FakeBackend::kAnonKey);
    test::runTask(later.waitUntilRestored());
    ASSERT_TRUE(later.currentSession());
    EXPECT_EQ(later.currentSession()->accessToken, session.accessToken);
    EXPECT_EQ(later.currentUser()->email, kEmail);

    backend.clearRequests();
    HttpBackendClient muchLater{env.secrets};
    // The clock is set before initialize(), because the restore uses it to judge the stored
    // session. The end is captured by value, so the clock does not depend on the session object.
    muchLater.setClock([end = *session.expiresAt] { return end + 60; });
    muchLater.initialize(backend.baseUrl(), FakeBackend::kAnonKey);
    test::runTask(muchLater.waitUntilRestored());
    ASSERT_TRUE(muchLater.currentSession());
    EXPECT_NE(muchLater.currentSession()->accessToken, session.accessToken);
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/auth/v1/token")).size(), 1);

    // A stored text that is no session is dropped.
    env.secrets->set(BackendClient::kSessionKey, QStringLiteral("{not json"));
    HttpBackendClient broken{env.secrets};
    broken.initialize(backend.baseUrl(), FakeBackend::kAnonKey);
    test::runTask(broken.waitUntilRestored());
    EXPECT_FALSE(broken.currentSession());
    EXPECT_FALSE(env.secrets->value(BackendClient::kSessionKey));
    EXPECT_NE(stored, QString());
}

// At start-up the keyring is read after the first frame; a caller that
// waits for the restore meanwhile gets the stored session, not "signed out".
TEST_F(HttpBackendClientTest, TheStoredSessionIsReadAfterTheFirstFrameAndWaitersWaitForIt)
{
    const BackendSession session = signIn();
    // The hold is far longer than the test, so the gate opens through the release below and not by
    // running out.
    holdUntilFirstFrame(60 * 60 * 1000);
    HttpBackendClient later{env.secrets};
    bool finished = false;
    // Connected before initialize(), so a restore that ended too early would be noticed.
    QObject::connect(&later, &BackendClient::restoreFinished, [&] { finished = true; });
    later.initialize(backend.baseUrl(), FakeBackend::kAnonKey);
    // Gives a restore that did not wait for the first frame several chances to run; without these
    // rounds the two checks below would prove little.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    EXPECT_FALSE(later.currentSession());

    // The wait begins while the gate is still closed, so it can end properly only through the
    // restore that the release lets go on.
    QCoro::Task<void> waiting = later.waitUntilRestored();
    releaseAfterFirstFrame();
    test::runTask(std::move(waiting));
    EXPECT_TRUE(finished);
    ASSERT_TRUE(later.currentSession());
    EXPECT_EQ(later.currentSession()->accessToken, session.accessToken);
}

TEST_F(HttpBackendClientTest, NoPasswordOrTokenReachesALogLineOrThePreferenceFile)
{
    // Passes through the steps that handle secrets: a sign-in, a renewal on request, a renewal
    // forced by an expired token, a refused password and a sign-out. The session is copied after
    // each of the first three, so the tokens of all three can be searched for.
    const BackendSession first = signIn();
    test::runTask(client.refreshSession());
    const BackendSession second = *client.currentSession();
    backend.expireAccessTokens();
    test::runTask(client.getUser());
    const BackendSession third = *client.currentSession();
    EXPECT_THROW(test::runTask(client.signInWithPassword(kEmail, QStringLiteral("wrong-pass-77"))), BackendAuthError);
    test::runTask(client.signOut());

    QFile prefs(env.prefs.path());
    // A preference file that cannot be opened counts as empty text, in which no secret can be
    // found.
    const QString prefText = prefs.open(QIODevice::ReadOnly) ? QString::fromUtf8(prefs.readAll()) : QString();
    const QString logText = env.logFileLines().join(u'\n') + u'\n' + env.console.lines().join(u'\n');
    // With an empty log the searches below would pass without showing anything.
    EXPECT_FALSE(logText.isEmpty());
    for (const QString &secret : {kPassword, QStringLiteral("wrong-pass-77"), first.accessToken, first.refreshToken,
                                  second.accessToken, second.refreshToken, third.accessToken, third.refreshToken}) {
        EXPECT_FALSE(logText.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(prefText.contains(secret)) << secret.toStdString();
    }
}

} // namespace
