#include "platform/secret_store.h"

#include "core/utils/program_library.h"
#include "platform/keyring_library.h"
#include "platform/library_keyring.h"

#include "core/utils/delay.h"
#include "support/console_capture.h"
#include "support/limit_floor.h"
#include "support/run_task.h"

#include <QHash>
#include <gtest/gtest.h>

#include <coroutine>
#include <vector>

using namespace velto;

namespace {

const QString kKey = QStringLiteral("test.session");
const QString kSecret = QStringLiteral("refresh-token-7f3a9c");

// A keyring in memory that answers, or fails as a desktop without one does.
class FakeKeyring : public Keyring {
public:
    QCoro::Task<Reply> read(QString service, QString key) override
    {
        if (hangs)
            co_return co_await never();
        if (!answers)
            co_return failure();
        const auto it = entries.constFind(service + u'/' + key);
        co_return it == entries.cend() ? Reply{Outcome::notFound, {}, {}} : Reply{Outcome::stored, *it, {}};
    }
    QCoro::Task<Reply> write(QString service, QString key, QString secret) override
    {
        if (hangs)
            co_return co_await never();
        if (!answers)
            co_return failure();
        entries.insert(service + u'/' + key, secret);
        co_return Reply{Outcome::stored, {}, {}};
    }
    QCoro::Task<Reply> remove(QString service, QString key) override
    {
        if (hangs)
            co_return co_await never();
        if (!answers)
            co_return failure();
        co_return Reply{entries.remove(service + u'/' + key) ? Outcome::stored : Outcome::notFound, {}, {}};
    }

    ~FakeKeyring() override
    {
        // The requests it never answered end with it (a failure), so that
        // nothing waits on a keyring that is gone.
        const std::vector<std::coroutine_handle<>> waiting = std::move(m_waiting);
        for (const std::coroutine_handle<> request : waiting)
            request.resume();
    }

    bool answers = true;
    // A keyring daemon that takes the request and never answers (it answers
    // only when the fake goes away).
    bool hangs = false;
    QHash<QString, QString> entries;

private:
    // Waits until the fake goes away.
    struct Silence {
        std::vector<std::coroutine_handle<>> *waiting;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> request) { waiting->push_back(request); }
        void await_resume() const noexcept {}
    };
    QCoro::Task<Reply> never()
    {
        co_await Silence{&m_waiting};
        co_return failure();
    }
    std::vector<std::coroutine_handle<>> m_waiting;
    static Reply failure() { return Reply{Outcome::failed, {}, QStringLiteral("No keyring daemon")}; }
};

class SecretStoreTest : public ::testing::Test {
protected:
    std::optional<QString> read(KeychainSecretStore &store) { return test::runTask(store.read(kKey)); }
    bool logHolds(const QString &text) const { return console.lines().join(u'\n').contains(text); }

    test::ConsoleCapture console;
    std::shared_ptr<FakeKeyring> keyring = std::make_shared<FakeKeyring>();
};

TEST_F(SecretStoreTest, WithAKeyringTheSecretIsStoredThereAndOutlivesTheRun)
{
    KeychainSecretStore store(QStringLiteral("Velto tests"), keyring);
    test::runTask(store.write(kKey, kSecret));
    EXPECT_EQ(keyring->entries.value(QStringLiteral("Velto tests/") + kKey), kSecret);
    KeychainSecretStore nextRun(QStringLiteral("Velto tests"), keyring);
    EXPECT_EQ(read(nextRun), kSecret);

    test::runTask(store.remove(kKey));
    EXPECT_TRUE(keyring->entries.isEmpty());
    EXPECT_EQ(read(nextRun), std::nullopt);
    EXPECT_FALSE(logHolds(kSecret));
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(SecretStoreTest, WithoutAKeyringTheSecretIsKeptForThisRunOnlyAndTheLogSaysSo)
{
    keyring->answers = false;
    KeychainSecretStore store(QStringLiteral("Velto tests"), keyring);
    test::runTask(store.write(kKey, kSecret));
    EXPECT_EQ(read(store), kSecret);
    EXPECT_TRUE(keyring->entries.isEmpty());
    EXPECT_TRUE(logHolds(QStringLiteral("Could not store \"test.session\" in the keyring (No keyring daemon); it is "
                                        "kept for this run only")));
    // The next run finds nothing: the secret was never written anywhere.
    KeychainSecretStore nextRun(QStringLiteral("Velto tests"), keyring);
    EXPECT_EQ(read(nextRun), std::nullopt);

    // Once the keyring answers, a new secret goes there and the kept copy goes.
    keyring->answers = true;
    test::runTask(store.write(kKey, QStringLiteral("second")));
    EXPECT_EQ(read(nextRun), QStringLiteral("second"));
    test::runTask(store.remove(kKey));
    EXPECT_EQ(read(store), std::nullopt);
    EXPECT_FALSE(logHolds(kSecret));
    EXPECT_FALSE(logHolds(QStringLiteral("second")));
}

TEST_F(SecretStoreTest, WhetherSecretsOutliveTheRunIsAskedOfTheKeyringItself)
{
    // No keyring daemon: said before anything is written, and logged.
    keyring->answers = false;
    KeychainSecretStore bare(QStringLiteral("Velto tests"), keyring);
    EXPECT_FALSE(test::runTask(bare.persists()));
    EXPECT_TRUE(logHolds(QStringLiteral("No keyring answers (No keyring daemon): secrets are kept for this run only")));

    // A keyring that answers (here without the probed key) keeps them.
    keyring->answers = true;
    KeychainSecretStore kept(QStringLiteral("Velto tests"), keyring);
    EXPECT_TRUE(test::runTask(kept.persists()));

    // A refused write turns the answer, and a later stored one turns it back.
    keyring->answers = false;
    test::runTask(kept.write(kKey, kSecret));
    EXPECT_FALSE(test::runTask(kept.persists()));
    keyring->answers = true;
    test::runTask(kept.write(kKey, kSecret));
    EXPECT_TRUE(test::runTask(kept.persists()));
    EXPECT_FALSE(logHolds(kSecret));
}

// A keyring that never answers: every request ends after the limit as a
// failure, the secret is kept for the run and the log says why.
TEST_F(SecretStoreTest, AKeyringThatNeverAnswersFailsAfterTheLimit)
{
    const test::DelayPaceScope pace(0.001);
    test::LimitFloor floor;
    keyring->hangs = true;
    KeychainSecretStore store(QStringLiteral("Velto tests"), keyring);

    EXPECT_FALSE(test::runTask(store.persists()));
    EXPECT_TRUE(logHolds(QStringLiteral("No keyring answers (The keyring did not answer within")));
    EXPECT_EQ(read(store), std::nullopt);
    EXPECT_TRUE(logHolds(QStringLiteral("Could not read \"test.session\" from the keyring: The keyring did not answer")));
    test::runTask(store.write(kKey, kSecret));
    EXPECT_TRUE(logHolds(QStringLiteral("Could not store \"test.session\" in the keyring (The keyring did not answer")));
    EXPECT_EQ(read(store), kSecret) << "kept for this run";
    test::runTask(store.remove(kKey));
    EXPECT_TRUE(logHolds(QStringLiteral("Could not remove \"test.session\" from the keyring: The keyring did not answer")));
    EXPECT_FALSE(logHolds(kSecret));
}

// The desktop keyring's library cannot be opened (an install without it):
// every request fails with the reason, so secrets are kept for the run and
// the log says why; each request looks for the library again.
TEST_F(SecretStoreTest, WithoutTheKeyringLibraryEachRequestFailsWithTheReason)
{
    const QString missing = QStringLiteral("/nonexistent/libVeltoKeyring.so");
    setProgramLibraryPath(QString::fromLatin1(kKeyringLibrary), missing);
    auto library = std::make_shared<LibraryKeyring>();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Keyring::Reply reply = test::runTask(library->read(QStringLiteral("Velto tests"), kKey));
        EXPECT_EQ(reply.outcome, Keyring::Outcome::failed);
        EXPECT_TRUE(reply.error.startsWith(QStringLiteral("The keyring is unavailable: "))) << reply.error.toStdString();
        EXPECT_TRUE(reply.error.contains(missing)) << reply.error.toStdString();
    }
    KeychainSecretStore store(QStringLiteral("Velto tests"), library);
    test::runTask(store.write(kKey, kSecret));
    EXPECT_EQ(read(store), kSecret);
    EXPECT_FALSE(test::runTask(store.persists()));
    EXPECT_TRUE(logHolds(QStringLiteral("The keyring is unavailable: ")));
    EXPECT_FALSE(logHolds(kSecret));
    setProgramLibraryPath(QString::fromLatin1(kKeyringLibrary), {});
}

} // namespace
