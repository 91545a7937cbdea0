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

} // namespace
