#include "platform/secret_store.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/future_wait.h"
#include "platform/library_keyring.h"

#include <QPromise>

namespace velto {

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key) { co_return value(key); }

QCoro::Task<void> MemorySecretStore::write(QString key, QString secret)
{
    set(key, secret);
    co_return;
}

QCoro::Task<void> MemorySecretStore::remove(QString key)
{
    erase(key);
    co_return;
}

std::optional<QString> MemorySecretStore::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

namespace {

// Hands the keyring's reply to the promise. It runs on by itself once the
// waiter gave up, and ends when the keyring answers at last.
QCoro::Task<void> relayReply(QCoro::Task<Keyring::Reply> pending, std::shared_ptr<QPromise<Keyring::Reply>> promise)
{
    Keyring::Reply reply;
    try {
        reply = co_await std::move(pending);
    } catch (...) {
        reply = Keyring::Reply{Keyring::Outcome::failed, QString(), QStringLiteral("The keyring request failed")};
    }
    promise->addResult(reply);
    promise->finish();
}

// The keyring's reply, or a failure when it does not answer within the
// limit: a keyring daemon that hangs must not hold the sign-in forever.
QCoro::Task<Keyring::Reply> answerWithin(QCoro::Task<Keyring::Reply> pending)
{
    auto promise = std::make_shared<QPromise<Keyring::Reply>>();
    QFuture<Keyring::Reply> answer = promise->future();
    promise->start();
    // Dropped unfinished, the relay runs on until the keyring answers.
    QCoro::Task<void> relay = relayReply(std::move(pending), promise);
    const int limitMs = pacedLimitMs(KeychainSecretStore::kKeyringLimitMs);
    if (!answer.isFinished() && !co_await waitForFuture(answer, limitMs))
        co_return Keyring::Reply{Keyring::Outcome::failed, QString(),
                                 QStringLiteral("The keyring did not answer within %1 s").arg((limitMs + 999) / 1000)};
    co_return answer.result();
}

} // namespace

std::shared_ptr<Keyring> systemKeyring() { return std::make_shared<LibraryKeyring>(); }

KeychainSecretStore::KeychainSecretStore(QString service, std::shared_ptr<Keyring> keyring)
    : m_service(std::move(service)), m_keyring(keyring ? std::move(keyring) : systemKeyring())
{
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    // A secret that the keyring refused in this run is the current one.
    if (auto kept = m_processOnly.value(key))
        co_return kept;
    const Keyring::Reply reply = co_await answerWithin(m_keyring->read(m_service, key));
    if (reply.outcome == Keyring::Outcome::stored)
        co_return reply.text;
    if (reply.outcome == Keyring::Outcome::failed)
        logDebug(QStringLiteral("Could not read \"%1\" from the keyring: %2").arg(key, reply.error), LogLevel::error);
    co_return std::nullopt;
}

QCoro::Task<void> KeychainSecretStore::write(QString key, QString secret)
{
    const Keyring::Reply reply = co_await answerWithin(m_keyring->write(m_service, key, secret));
    if (reply.outcome == Keyring::Outcome::stored) {
        m_processOnly.erase(key);
        if (m_processOnly.isEmpty())
            m_persists = true;
        co_return;
    }
    m_processOnly.set(key, secret);
    m_persists = false;
    logDebug(QStringLiteral("Could not store \"%1\" in the keyring (%2); it is kept for this run only")
                 .arg(key, reply.error),
             LogLevel::error);
}

QCoro::Task<bool> KeychainSecretStore::persists()
{
    if (m_persists)
        co_return *m_persists;
    const Keyring::Reply reply = co_await answerWithin(m_keyring->read(m_service, QStringLiteral("keyring-probe")));
    const bool answers = reply.outcome != Keyring::Outcome::failed;
    if (!answers)
        logDebug(QStringLiteral("No keyring answers (%1): secrets are kept for this run only").arg(reply.error),
                 LogLevel::error);
    // A write that failed meanwhile has the last word.
    if (!m_persists)
        m_persists = answers;
    co_return *m_persists;
}

QCoro::Task<void> KeychainSecretStore::remove(QString key)
{
    m_processOnly.erase(key);
    const Keyring::Reply reply = co_await answerWithin(m_keyring->remove(m_service, key));
    if (reply.outcome == Keyring::Outcome::failed)
        logDebug(QStringLiteral("Could not remove \"%1\" from the keyring: %2").arg(key, reply.error), LogLevel::error);
}

} // namespace velto
