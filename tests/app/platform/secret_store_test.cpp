#include "platform/backend_client.h"
#include "platform/secret_store.h"

#include "support/console_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(SecretStoreTest, KeyringSecretsSurviveTheRunAndNeverReachTheLog)
{
    test::ConsoleCapture console;
    KeychainSecretStore store(QStringLiteral("Velto tests"));
    const QString secret = QStringLiteral("refresh-token-7f3a9c");
    test::runTask(store.write(QStringLiteral("test.session"), secret), 30000);
    // Stored in the keyring or, where none answers, kept for this run.
    EXPECT_EQ(test::runTask(store.read(QStringLiteral("test.session")), 30000), std::optional<QString>(secret));
    test::runTask(store.remove(QStringLiteral("test.session")), 30000);
    EXPECT_EQ(test::runTask(store.read(QStringLiteral("test.session")), 30000), std::nullopt);
    EXPECT_FALSE(console.lines().join(u'\n').contains(secret));
}

TEST(BackendClientTest, InitialisationTakesTheAddressAndRestoresTheStoredSession)
{
    auto secrets = std::make_shared<MemorySecretStore>();
    secrets->set(BackendClient::kSessionKey, QStringLiteral("{\"refresh_token\":\"r\"}"));
    setSecretStore(secrets);
    BackendClient client;
    client.initialize(QStringLiteral("http://127.0.0.1:54321/"), QStringLiteral("anon"));
    EXPECT_TRUE(client.isInitialized());
    EXPECT_EQ(client.url(), QStringLiteral("http://127.0.0.1:54321"));
    EXPECT_EQ(client.anonKey(), QStringLiteral("anon"));
    EXPECT_TRUE(test::waitUntil([&] { return client.session().has_value(); }));
    EXPECT_EQ(*client.session(), QStringLiteral("{\"refresh_token\":\"r\"}"));
    setSecretStore(nullptr);
}

} // namespace
