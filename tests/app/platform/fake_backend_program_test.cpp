// The fake backend as a program of its own: a development account from the
// command line or a seed file signs in, and the built-in settings rows read.

#include "platform/http_backend_client.h"

#include "support/app_environment.h"
#include "support/run_task.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Gives each test its own server process, scratch folder and environment. The test starts the
// process itself through start(), because the arguments differ from test to test.
class FakeBackendProgram : public ::testing::Test {
protected:
    // terminate() only asks the process to end, so the wait gives it up to five seconds before the
    // QProcess member is destroyed.
    ~FakeBackendProgram() override
    {
        program.terminate();
        program.waitForFinished(5000);
    }
    QString start(const QStringList &args)
    {
        program.start(QStringLiteral(FAKE_BACKEND_PATH), QStringList{"--port", "0", "--anon-key", "dev-key"} + args);
        if (!program.waitForStarted(5000) || !waitUntil([&] { return program.canReadLine(); }, 5000))
            return {};
        const auto match = QRegularExpression("listening on (\\d+)").match(program.readLine());
        return match.hasMatch() ? QStringLiteral("http://127.0.0.1:") + match.captured(1) : QString();
    }

    AppEnvironment env;
    QTemporaryDir dir;
    QProcess program;
};

TEST_F(FakeBackendProgram, SignsInTheAccountGivenOnTheCommandLineAndServesTheSettingsRows)
{
    const QString url = start({"--email", "dev@example.com", "--password", "dev-pass"});
    ASSERT_FALSE(url.isEmpty());
    HttpBackendClient client{env.secrets};
    client.initialize(url, QStringLiteral("dev-key"));
    // The restore of a stored session has to be over before the sign-in, or the two could overlap.
    runTask(client.waitUntilRestored());
    EXPECT_EQ(runTask(client.signInWithPassword("dev@example.com", "dev-pass")).user.email,
              QStringLiteral("dev@example.com"));
    BackendQuery utils(QStringLiteral("utils"));
    utils.single();
    EXPECT_TRUE(runTask(client.select(utils)).contains("variables"));
    BackendQuery newest(QStringLiteral("product_versions"));
    newest.order(QStringLiteral("release_date")).limit(1).single();
    EXPECT_EQ(runTask(client.select(newest))["mandatory_update"], false);
}

TEST_F(FakeBackendProgram, TakesUsersAndTablesFromASeedFile)
{
    const QString seed = dir.filePath("seed.json");
    QFile f(seed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"users":[{"email":"a@example.com","password":"pw","user_metadata":{"onboarding_v1":true}}],
                "tables":{"utils":[{"version":"9.9.9"}]}})");
    // Closing writes the buffered text to disk, which has to happen before the other process reads
    // it.
    f.close();
    const QString url = start({"--seed", seed});
    ASSERT_FALSE(url.isEmpty());
    HttpBackendClient client{env.secrets};
    client.initialize(url, QStringLiteral("dev-key"));
    runTask(client.waitUntilRestored());
    const BackendSession session = runTask(client.signInWithPassword("a@example.com", "pw"));
    EXPECT_EQ(session.user.userMetadata["onboarding_v1"], true);
    BackendQuery utils(QStringLiteral("utils"));
    utils.single();
    EXPECT_EQ(runTask(client.select(utils))["version"], "9.9.9");
    // The address is known and only the password differs, so this shows that seeded passwords are
    // compared.
    EXPECT_THROW(runTask(client.signInWithPassword("a@example.com", "wrong")), BackendAuthError);
}

} // namespace
} // namespace velto::test
