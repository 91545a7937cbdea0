/*
 * Tests services that look outside the program: the serial number and installed versions read
 * through command-line tools, a marketing event, the opening of addresses, and report rows for the
 * backend. Their ways of failing differ and are part of what is tested. The serial look-up and
 * launchUrl throw a VeltoError with a message, whereas the marketing event and the reports log the
 * failure and return, so their caller goes on. How often an event was sent is remembered in the
 * preference store, which carries the state from one send to the next.
 */
#include "core/config/app_globals.h"
#include "core/config/app_version.h"
#include "core/services/backend_reports.h"
#include "core/services/marketing_events.h"
#include "core/services/system_info.h"
#include "core/services/url_launcher.h"

#include "fakes/fake_backend.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_url_opener.h"
#include "platform/http_backend_client.h"
#include "support/app_environment.h"
#include "support/run_task.h"
#include "support/test_backend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::FakeBackend;

namespace {

class SystemInfoTest : public ::testing::Test {
protected:
    // The name may hold folders: "Avid/Avid Link/Avid Link" makes Avid/Avid Link/Avid
    // Link.app/Contents. The property list stays empty, since the version comes from the scripted
    // tool, and the file is closed when plist goes out of scope.
    void install(const QString &folder)
    {
        const QString contents = apps.filePath(folder + QStringLiteral(".app/Contents"));
        QDir().mkpath(contents);
        QFile plist(contents + QStringLiteral("/Info.plist"));
        plist.open(QIODevice::WriteOnly);
    }

    test::AppEnvironment env;
    QTemporaryDir apps;
    test::FakeTools tools{{QStringLiteral("bash"), QStringLiteral("defaults")}};
};

TEST_F(SystemInfoTest, SerialNumberComesFromTheRegistryLookupOrFailsWithTheToolsError)
{
    // The blanks and the newline around the number must be gone from the result.
    tools.answer(QStringLiteral("bash"), {QStringLiteral("-c")}, QStringLiteral("  C02XK1ABJG5H\n"));
    EXPECT_EQ(test::runTask(getMacSerial(tools.runner)), QStringLiteral("C02XK1ABJG5H"));
    // value(0) yields a default entry when nothing was called, so the size assertion fails cleanly
    // instead of reading past the end of the list.
    const auto call = tools.callsOf(QStringLiteral("bash")).value(0);
    ASSERT_EQ(call.argv.size(), 2);
    EXPECT_EQ(call.argv[0], QStringLiteral("-c"));
    EXPECT_TRUE(call.argv[1].contains(QStringLiteral("ioreg -rd1 -c IOPlatformExpertDevice")));
    EXPECT_TRUE(call.argv[1].contains(QStringLiteral("IOPlatformSerialNumber")));

    // Both rules ask for -c, so the earlier answer is removed before the failing one is set.
    tools.clearRules();
    tools.answer(QStringLiteral("bash"), {QStringLiteral("-c")}, {}, QStringLiteral("ioreg: not found"), 127);
    try {
        test::runTask(getMacSerial(tools.runner));
        // Reached only when nothing was thrown, which would mean that a failed tool passed for a
        // serial number.
        FAIL() << "a failed look-up gave a serial number";
    } catch (const VeltoError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to get Mac serial number: ioreg: not found"));
    }
    // For reports: the empty text, and the failure in the log.
    EXPECT_EQ(test::runTask(getMacSerialOrEmpty(tools.runner)), QString());
    EXPECT_TRUE(env.console.lines().join(u'\n').contains(QStringLiteral("Failed to get Mac serial number")));
}

TEST_F(SystemInfoTest, VersionsOfTheInstalledApplications)
{
    install(QStringLiteral("Logic Pro"));
    install(QStringLiteral("Avid/Avid Link/Avid Link"));
    tools.answer(QStringLiteral("defaults"), {QStringLiteral("Logic Pro.app")}, QStringLiteral("11.1.2\n"));
    tools.answer(QStringLiteral("defaults"), {QStringLiteral("Avid Link.app")}, QStringLiteral("24.6.0\n"));

    const Json daws = test::runTask(getDawsVersions(apps.path(), tools.runner));
    // Comparing the printed text checks the order of the keys along with the values. Pro Tools
    // comes first although it is not installed.
    EXPECT_EQ(daws.dump(), R"({"Pro Tools":"Not Installed","Logic Pro":"11.1.2"})");
    EXPECT_EQ(test::runTask(getSoftwareVersions(apps.path(), tools.runner)).dump(), R"({"Avid Link":"24.6.0"})");
    // This look-up concerns Pro Tools alone: it gives an empty text while that is missing, even
    // though the other two applications are there.
    EXPECT_EQ(test::runTask(getSingleSoftwareVersions(apps.path(), tools.runner)), QString());
    // The first recorded call is the one for Logic Pro. Pro Tools stands before it in the result
    // but has no bundle, so no tool was started for it.
    const auto call = tools.callsOf(QStringLiteral("defaults")).value(0);
    EXPECT_EQ(call.argv, QStringList({QStringLiteral("read"),
                                      apps.filePath(QStringLiteral("Logic Pro.app/Contents/Info.plist")),
                                      QStringLiteral("CFBundleShortVersionString")}));

    install(QStringLiteral("Pro Tools"));
    tools.answer(QStringLiteral("defaults"), {QStringLiteral("Pro Tools.app")}, QStringLiteral("2024.10\n"));
    EXPECT_EQ(test::runTask(getSingleSoftwareVersions(apps.path(), tools.runner)), QStringLiteral("2024.10"));
}

class MarketingEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port is needed for baseUrl(), and a failure here keeps the test body from running.
        ASSERT_NE(web.start(), 0);
        web.respond(QStringLiteral("POST"), QStringLiteral("/api/brevo/event"), test::FakeResponse::json(Json::object()));
    }

    test::AppEnvironment env;
    test::HttpFakeServer web;
};

TEST_F(MarketingEventTest, SentOncePerInstallationWithTheTokenAsBearer)
{
    struct Case {
        std::optional<qint64> stored;
        bool sends;
    };
    // An event goes out while its stored count is absent or below 2. A count of 0 sends and
    // becomes 1, 1 sends and becomes 2, and from 2 on nothing is sent.
    const QList<Case> cases{{std::nullopt, true}, {0, true}, {1, true}, {2, false}, {7, false}};
    for (const auto &c : cases) {
        // The store outlives each round, so the count of the round before is removed. The absent
        // case needs the key to be truly missing, not 0.
        env.prefs.store().remove(QStringLiteral("import_clicked"));
        if (c.stored)
            env.prefs.store().setInt(QStringLiteral("import_clicked"), *c.stored);
        // Without this the request count would include those of earlier rounds.
        web.clearRequests();
        test::runTask(sendBrevoEvent(web.baseUrl(), QStringLiteral("token-1"), QStringLiteral("import_clicked"), env.prefs.store()));
        ASSERT_EQ(web.requests().size(), c.sends ? 1 : 0) << c.stored.value_or(-1);
        if (!c.sends) {
            // An event that is held back leaves its count as it was: 7 stays 7.
            EXPECT_EQ(env.prefs.store().getInt(QStringLiteral("import_clicked")), c.stored);
            continue;
        }
        const auto &r = web.requests()[0];
        EXPECT_EQ(r.headers.value(QStringLiteral("authorization")), QByteArray("Bearer token-1"));
        EXPECT_EQ(r.headers.value(QStringLiteral("content-type")), QByteArray("application/json"));
        EXPECT_EQ(r.body, QByteArray(R"({"event_name":"import_clicked"})"));
        // An absent count is treated as 1, so the first send stores 1 + 1 = 2 and is also the
        // last. A stored 0 gives 0 + 1 = 1 and leaves one more send.
        EXPECT_EQ(env.prefs.store().getInt(QStringLiteral("import_clicked")), c.stored.value_or(1) + 1);
    }
}

TEST_F(MarketingEventTest, AFailedSendIsLoggedAndTriedAgainNextTime)
{
    // Takes the place of the good answer that SetUp gave for the same route.
    web.respond(QStringLiteral("POST"), QStringLiteral("/api/brevo/event"), test::FakeResponse::text("down", 500));
    test::runTask(sendBrevoEvent(web.baseUrl(), QStringLiteral("t"), QStringLiteral("export_clicked"), env.prefs.store()));
    // The count is written only after a successful send. Were it written before, the failed event
    // would count as delivered and the next call would send nothing.
    EXPECT_FALSE(env.prefs.store().contains(QStringLiteral("export_clicked")));
    EXPECT_TRUE(env.console.lines().join(u'\n').contains(QStringLiteral("Error event: ")));
    web.respond(QStringLiteral("POST"), QStringLiteral("/api/brevo/event"), test::FakeResponse::json(Json::object()));
    test::runTask(sendBrevoEvent(web.baseUrl(), QStringLiteral("t"), QStringLiteral("export_clicked"), env.prefs.store()));
    EXPECT_EQ(env.prefs.store().getInt(QStringLiteral("export_clicked")), 2);
    // One failed request and one good one: the first call does not repeat the request by itself.
    EXPECT_EQ(web.requests().size(), 2);
}

TEST(LaunchUrlTest, OpensThroughTheSystemOrSaysWhyNot)
{
    test::RecordingUrlOpener opener;
    launchUrl(QStringLiteral("https://example.com/auth/app?email=a%40b.c"), opener);
    ASSERT_EQ(opener.opened.size(), 1);
    // The escape %40 has to come through as written, neither decoded to @ nor escaped a second
    // time as %2540.
    EXPECT_EQ(opener.opened[0].toString(), QStringLiteral("https://example.com/auth/app?email=a%40b.c"));

    // The opener still records the address but now reports failure, which launchUrl has to turn
    // into an error naming that address.
    opener.accept = false;
    try {
        launchUrl(QStringLiteral("https://example.com"), opener);
        FAIL();
    } catch (const VeltoError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Could not launch https://example.com"));
    }
    // Text that is no address fails with the parser's message.
    try {
        launchUrl(QStringLiteral("http://exa mple.com:port"), opener);
        FAIL();
    } catch (const VeltoError &e) {
        EXPECT_FALSE(e.message().startsWith(QStringLiteral("Could not launch")));
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The accepted address and the refused one were recorded. The malformed text failed before it
    // reached the opener, so the count is 2 and not 3.
    EXPECT_EQ(opener.opened.size(), 2);
}

// The user exists from the start but is not signed in, so each test decides when a session begins.
// The two references point into testBackend and must stay declared below it.
class BackendReportsTest : public ::testing::Test {
protected:
    void SetUp() override { backend.addUser(QStringLiteral("mix@example.com"), QStringLiteral("pw")); }
    void signIn() { testBackend.signIn(QStringLiteral("mix@example.com"), QStringLiteral("pw")); }

    test::AppEnvironment env;
    test::TestBackend testBackend;
    FakeBackend &backend = testBackend.server;
    // Refers to the shared pointer itself, not to a copy, so it follows the pointer should
    // testBackend replace its client.
    std::shared_ptr<HttpBackendClient> &client = testBackend.client;
};

TEST_F(BackendReportsTest, CategoriesAndInstrumentsGoToTheInstrumentListWithTheUsersEmail)
{
    signIn();
    InstrumentClassList categories;
    // The colour is larger than a signed 32-bit integer can hold, hence the unsigned literal.
    categories.append(InstrumentClass::fromJson(
        Json{{"id", "c1"}, {"name", "Drums"}, {"color", 4294901760u}, {"route", nullptr}, {"types", Json::array()}}));
    test::runTask(sendInstrumentClassesToSupa(*client, categories));
    Instrument::Init kick;
    kick.name = QStringLiteral("Kick");
    test::runTask(sendInstrumentsToSupa(*client, {Instrument(kick)}));

    const Json rows = backend.rows(QStringLiteral("instrument_list"));
    // Each call adds one row holding its whole list. The email is not passed in by either call, so
    // it has to come from the session.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].dump(), Json({{"email", "mix@example.com"}, {"velto_classes", {categories[0].toJson()}}}).dump());
    EXPECT_EQ(rows[1]["email"], "mix@example.com");
    EXPECT_EQ(rows[1]["velto_instrument"], Json::array({Instrument(kick).toSupa()}));
}

TEST_F(BackendReportsTest, ReportsNeverStopTheCallerWhenNobodyIsSignedInOrTheBackendIsDown)
{
    // Without a session this report gives up before it writes a row. The naming report below
    // behaves differently and is sent all the same.
    test::runTask(sendInstrumentClassesToSupa(*client, {}));
    EXPECT_TRUE(backend.rows(QStringLiteral("instrument_list")).empty());
    EXPECT_TRUE(env.console.lines().join(u'\n').contains(QStringLiteral("Auth session missing!")));

    // The naming row of nobody: "who" is null.
    test::runTask(sendNamingToSupa(*client, QStringLiteral("Kick 01"), QStringLiteral("Kick")));
    EXPECT_EQ(backend.rows(QStringLiteral("naming")).dump(), R"([{"who":null,"old_name":"Kick 01","new_name":"Kick"}])");

    signIn();
    // The backend stops answering.
    client->initialize(QStringLiteral("http://127.0.0.1:9"), FakeBackend::kAnonKey);
    test::runTask(client->waitUntilRestored());
    // The session has to survive the second initialize. Without one the instrument report would
    // stop at the missing session, as above, and never try the dead address.
    ASSERT_TRUE(client->currentSession());
    test::FakeTools tools({QStringLiteral("uname")});
    tools.answer(QStringLiteral("uname"), {QStringLiteral("-m")}, QStringLiteral("arm64\n"));
    // An exception from any of these three calls would leave runTask and fail the test, so simply
    // getting past them is part of the check.
    test::runTask(sendUsageSupa(*client, QStringLiteral("mix@example.com"), tools.runner));
    test::runTask(sendNamingToSupa(*client, QStringLiteral("a"), QStringLiteral("b")));
    test::runTask(sendInstrumentsToSupa(*client, {}));
    const QString log = env.console.lines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Error sending usage: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Backend naming row not sent: ")));
}

TEST_F(BackendReportsTest, TheUsageRowHasTheSystemKeysInOrder)
{
    test::FakeTools tools({QStringLiteral("uname")});
    tools.answer(QStringLiteral("uname"), {QStringLiteral("-m")}, QStringLiteral("arm64\n"));
    signIn();
    test::runTask(sendUsageSupa(*client, QStringLiteral("mix@example.com"), tools.runner));
    const Json rows = backend.rows(QStringLiteral("usage"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["email"], "mix@example.com");
    std::vector<std::string> keys;
    // The keys are collected in the order of the object, so a changed order fails the comparison
    // just as a missing key does.
    for (auto it = rows[0]["system"].begin(); it != rows[0]["system"].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"platform", "hostmane", "os_version", "processors", "arch",
                                              "app_version"}));
    EXPECT_EQ(rows[0]["system"]["arch"], "arm64");
    // Compared with appVersion() and not with a fixed text, so the test holds for whatever version
    // the program has.
    EXPECT_EQ(rows[0]["system"]["app_version"], appVersion().toStdString());
    // The number differs between machines, so only its type is checked: a number, not a text.
    EXPECT_TRUE(rows[0]["system"]["processors"].is_number_integer());
}

TEST(UsageRowTest, APlatformNameForEachProductType)
{
    // Both osx and macos must end up as macos, while the other names pass through unchanged.
    for (const auto &[type, name] : {std::pair{"osx", "macos"}, std::pair{"macos", "macos"},
                                     std::pair{"debian", "debian"}, std::pair{"windows", "windows"}})
        EXPECT_EQ(usagePlatformName(QString::fromLatin1(type)), QString::fromLatin1(name)) << type;
}

} // namespace
