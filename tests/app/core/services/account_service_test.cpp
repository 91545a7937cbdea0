/*
 * Runs the account service against a fake backend reached over HTTP, with scripted command-line
 * tools and a preference store that belongs to the test. The fixture seeds settings and one user,
 * points a client at the server and waits for its restore, so a test body starts with nobody
 * signed in. Tests then reseed tables or age tokens on the server and look at what the service
 * returns, logs or writes back. runTask drives a coroutine to its end, while work that may finish
 * after the call is awaited with waitUntil.
 */
#include "core/services/account_service.h"

#include "core/config/app_version.h"
#include "core/utils/delay.h"
#include "platform/analytics_client.h"
#include "platform/http_backend_client.h"
#include "platform/preference_store.h"

#include "fakes/fake_backend.h"
#include "fakes/fake_tools.h"
#include "support/app_environment.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::FakeBackend;

namespace {

const QString kEmail = QStringLiteral("dev@velto.local");
const QString kPassword = QStringLiteral("s3cret-Pa55");

// Members are built in declaration order, and the account service takes the client, the analytics,
// the store, the folder and the runner. It therefore has to stay below all of them, and is
// destroyed before them.
class AccountServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pace scales waits for the whole process: at 0.001 a wait of one second takes one
        // millisecond. TearDown puts 1.0 back so that later tests do not inherit it.
        setDelayPace(0.001);
        initAppVersion();
        // A fatal failure in SetUp keeps the test body from running. The server has to be up
        // before baseUrl() is handed to the client below.
        ASSERT_NE(backend.start(), 0);
        backend.seed(settings());
        // This user already carries the tour flag, which the tour test relies on for its case with
        // no tour.
        userId = backend.addUser(kEmail, kPassword, Json{{"onboarding_v1", true}});
        client.initialize(backend.baseUrl(), FakeBackend::kAnonKey);
        // The client's restore has to be over before a test signs in or reads the session, or the
        // two could overlap.
        test::runTask(client.waitUntilRestored());
    }
    void TearDown() override { setDelayPace(1.0); }

    // Builds a fresh value at each call, so a test can edit its copy and seed it without touching
    // what the next test gets.
    static Json settings()
    {
        return FakeBackend::settingsSeed({.version = "0.0.1",
                                          .siliconLink = "https://downloads.example/arm64.dmg",
                                          .intelLink = "https://downloads.example/x86_64.dmg",
                                          .domain = "https://app.example",
                                          .domainNoScheme = "app.example",
                                          .zaridoActive = true,
                                          .zaridoLoginUrl = "https://z.example/login",
                                          .zaridoApiUrl = "https://z.example/api"});
    }
    QString log() const { return env.console.lines().join(u'\n'); }

    test::AppEnvironment env;
    test::FakeTools tools{{QStringLiteral("uname"), QStringLiteral("defaults")}};
    FakeBackend backend;
    // The program's client: the usage report goes through it.
    HttpBackendClient client{env.secrets};
    // The applications folder whose bundles' versions are reported.
    QTemporaryDir apps;
    AccountService account{client, *env.analytics, env.prefs.store(), apps.path(), tools.runner};
    QString userId;
};

TEST_F(AccountServiceTest, TheSettingsRowGivesTheAddressesAndKeepsWhatItLacks)
{
    const Deployment before;
    SettingsRow read = test::runTask(account.readSettingsRow(before));
    EXPECT_EQ(read.deployment.domainName, QStringLiteral("https://app.example"));
    EXPECT_EQ(read.deployment.domainNameNoScheme, QStringLiteral("app.example"));
    EXPECT_TRUE(read.deployment.zaridoActive);
    EXPECT_EQ(read.deployment.zaridoLoginUrl, QStringLiteral("https://z.example/login"));
    EXPECT_EQ(read.deployment.zaridoBaseApiUrl, QStringLiteral("https://z.example/api"));
    EXPECT_TRUE(read.hasDynamicComponents);
    EXPECT_EQ(read.row["version"], "0.0.1");
    EXPECT_TRUE(log().contains(QStringLiteral("Setting zarido variables: isActive=true, loginUrl=https://z.example/login, "
                                              "apiUrl=https://z.example/api")));

    // A row without the upload service: the web addresses change, the rest
    // stays; a row without dynamic components keeps the earlier ones.
    Json partial = settings();
    // A reference into partial, so the erasures change the seed itself. They reach the server only
    // through the seed call that follows them.
    Json &row = partial["tables"]["utils"][0];
    row.erase("zarido");
    row.erase("dynamic_components");
    backend.seed(partial);
    Deployment earlier;
    // A value that differs from the default, so that the comparison below can tell a kept
    // component from one that was reset.
    earlier.dynamicComponents = Json{{"login_button", Json::object()}};
    read = test::runTask(account.readSettingsRow(earlier));
    EXPECT_EQ(read.deployment.domainName, QStringLiteral("https://app.example"));
    EXPECT_EQ(read.deployment.zaridoBaseApiUrl, earlier.zaridoBaseApiUrl);
    EXPECT_FALSE(read.deployment.zaridoActive);
    EXPECT_FALSE(read.hasDynamicComponents);
    EXPECT_EQ(read.deployment.dynamicComponents, earlier.dynamicComponents);
    EXPECT_TRUE(log().contains(QStringLiteral("Error reading the settings row: ")));
}

TEST_F(AccountServiceTest, AnUpdateIsOfferedOnlyForANewerVersion)
{
    struct Case {
        const char *version;
        bool mandatory;
        bool newer;
    };
    // 0.0.1 is the version the running program must not see as newer, 99.0.0 the one it must. The
    // first case sets the mandatory flag on an old version to show that the flag alone offers
    // nothing.
    for (const Case &c : {Case{"0.0.1", true, false}, Case{"99.0.0", false, true}, Case{"99.0.0", true, true}}) {
        Json tables = settings();
        // The version and the mandatory flag sit in different tables, so both are changed before
        // the seed.
        tables["tables"]["utils"][0]["version"] = c.version;
        tables["tables"]["product_versions"][0]["mandatory_update"] = c.mandatory;
        backend.seed(tables);
        const SettingsRow read = test::runTask(account.readSettingsRow(Deployment()));
        const UpdateOffer offer = test::runTask(account.checkForUpdate(read.row));
        EXPECT_EQ(offer.newer, c.newer) << c.version;
        // Mandatory counts only together with newer: for 0.0.1 with the flag set, false && true
        // gives false. The links follow the same rule and stay empty without a newer version.
        EXPECT_EQ(offer.mandatory, c.newer && c.mandatory) << c.version;
        EXPECT_EQ(offer.siliconLink, c.newer ? QStringLiteral("https://downloads.example/arm64.dmg") : QString());
        EXPECT_EQ(offer.intelLink, c.newer ? QStringLiteral("https://downloads.example/x86_64.dmg") : QString());
    }
}

TEST_F(AccountServiceTest, TheRestoreFindsTheStoredUserAndRefreshesAnExpiredSessionOnce)
{
    // Having no session is an ordinary outcome here: the result is empty and nothing is thrown.
    EXPECT_FALSE(test::runTask(account.restoreSession({}))) << "nobody signed in";

    // The lifetime applies to tokens issued from now on. The sign-in gets the short one, and 3600
    // is set before the restore so that the refreshed session does not run out at once.
    backend.setTokenLifetime(1);
    test::runTask(client.signInWithPassword(kEmail, kPassword));
    backend.setTokenLifetime(3600);
    backend.expireAccessTokens();
    const auto user = test::runTask(account.restoreSession({}));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, userId);

    // With the access token expired the refresh token is the only way back, as the restore above
    // showed. Revoking it as well leaves nothing to restore from, and the result is empty again.
    backend.expireAccessTokens();
    backend.revokeRefreshTokens();
    EXPECT_FALSE(test::runTask(account.restoreSession({}))) << "revoked";
}

TEST_F(AccountServiceTest, TheTourIsDueOnceAndTheFlagIsSetAtTheBackend)
{
    // Added without metadata, so the tour flag is absent rather than false.
    backend.addUser(QStringLiteral("new@velto.local"), QStringLiteral("pw-new-user"));
    struct Case {
        QString email;
        QString password;
        int tours;
    };
    // The order of the cases matters, for the server is not seeded again between them. The new
    // user gets one tour, which sets the flag, and the same user's next sign-in finds it and gets
    // none.
    for (const Case &c : {Case{kEmail, kPassword, 0}, Case{QStringLiteral("new@velto.local"), QStringLiteral("pw-new-user"), 1},
                          Case{QStringLiteral("new@velto.local"), QStringLiteral("pw-new-user"), 0}}) {
        test::runTask(client.signInWithPassword(c.email, c.password));
        int tours = 0;
        const std::function<void()> tourDue = [&] { ++tours; };
        test::runTask(account.firstRunCheck(tourDue));
        EXPECT_EQ(tours, c.tours) << c.email.toStdString();
        // The fallback is false, so a flag that was never written fails the check just as a false
        // one does.
        EXPECT_EQ(backend.user(c.email)["user_metadata"].value("onboarding_v1", false), true);
    }
}

TEST_F(AccountServiceTest, ASignInReportsItsUsageAndTheUserIsIdentified)
{
    // The answer ends in a newline as the real tool's does; the row below must hold the bare
    // arm64.
    tools.answer(QStringLiteral("uname"), {QStringLiteral("-m")}, QStringLiteral("arm64\n"));
    const BackendSession session = test::runTask(account.signIn(kEmail, kPassword));
    EXPECT_EQ(session.user.id, userId);
    // The usage row may arrive after signIn has returned, hence the wait. It is an assertion
    // because the next line reads the first row.
    ASSERT_TRUE(test::waitUntil([&] { return backend.rows(QStringLiteral("usage")).size() == 1; }));
    const Json row = backend.rows(QStringLiteral("usage"))[0];
    EXPECT_EQ(row["email"], kEmail.toStdString());
    EXPECT_EQ(row["system"]["arch"], "arm64");

    // Pro Tools is installed in the account's applications folder.
    ASSERT_TRUE(QDir(apps.path()).mkpath(QStringLiteral("Pro Tools.app/Contents")));
    // An empty file is enough to make the application count as installed. The version comes from
    // the scripted answer of defaults, not from the file.
    QFile plist(apps.filePath(QStringLiteral("Pro Tools.app/Contents/Info.plist")));
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.close();
    tools.answer(QStringLiteral("defaults"), {QStringLiteral("Pro Tools.app")}, QStringLiteral("2024.10\n"));
    test::runTask(account.identify(session.user));
    EXPECT_EQ(env.analytics->identified, QStringList{userId});
    ASSERT_EQ(env.analytics->identities.size(), 1);
    const Json &properties = env.analytics->identities[0];
    EXPECT_EQ(properties["email"], kEmail.toStdString());
    // No Logic Pro bundle was made in the temporary folder, so it is reported with a text of its
    // own instead of being left out.
    EXPECT_EQ(properties["daw"], (Json{{"Pro Tools", "2024.10"}, {"Logic Pro", "Not Installed"}}));
    EXPECT_EQ(properties["sofware"], (Json{{"Avid Link", "Not Installed"}}));
    ASSERT_EQ(env.analytics->events.size(), 1);
    EXPECT_EQ(env.analytics->events[0].name, QStringLiteral("login"));

    // A refused sign-in surfaces as an exception, not as an empty session.
    EXPECT_THROW(test::runTask(account.signIn(kEmail, QStringLiteral("wrong-password"))), std::exception);
}

TEST_F(AccountServiceTest, TheSavedEmailComesBack)
{
    EXPECT_FALSE(account.savedEmail());
    account.rememberEmail(kEmail);
    EXPECT_EQ(account.savedEmail(), kEmail);
    // Read through a reopened store, which shows that the address does not live in the service's
    // memory alone.
    EXPECT_EQ(env.prefs.reopen()->getString(QStringLiteral("email")), kEmail);
}

} // namespace
