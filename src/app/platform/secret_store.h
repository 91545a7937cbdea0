#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

// Secrets (the backend session, service tokens). Never kept in the
// preference file and never written to the log.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString secret) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;
    // False when what is written is kept for the running process only (no
    // keyring answers).
    virtual QCoro::Task<bool> persists() = 0;
};

// Keeps secrets in memory for the life of the process. It answers persists()
// as told (true: it stands for a working keyring).
class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;
    QCoro::Task<bool> persists() override { co_return m_persists; }
    void setPersists(bool persists) { m_persists = persists; }

    std::optional<QString> value(const QString &key) const;
    void set(const QString &key, const QString &secret) { m_values.insert(key, secret); }
    void erase(const QString &key) { m_values.remove(key); }
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QHash<QString, QString> m_values;
    bool m_persists = true;
};

// The three operations of a system keyring on the secrets of one service.
class Keyring {
public:
    enum class Outcome { stored, notFound, failed };
    struct Reply {
        Outcome outcome = Outcome::failed;
        QString text;  // the secret read
        QString error; // why it failed
    };
    virtual ~Keyring() = default;
    virtual QCoro::Task<Reply> read(QString service, QString key) = 0;
    virtual QCoro::Task<Reply> write(QString service, QString key, QString secret) = 0;
    virtual QCoro::Task<Reply> remove(QString service, QString key) = 0;
};

// The keyring of the desktop (QtKeychain), opened from its library at the
// first request (platform/library_keyring.h).
std::shared_ptr<Keyring> systemKeyring();

// Secrets in a keyring under the service name. Where no keyring answers, a
// secret is kept for the running process only, and the log says that it
// could not be stored (naming the key, never the secret).
class KeychainSecretStore : public SecretStore {
public:
    // A keyring request that gets no answer within this limit (scaled by
    // pacedLimitMs) fails, as one without a keyring does.
    static constexpr int kKeyringLimitMs = 10000;

    explicit KeychainSecretStore(QString service = QStringLiteral("Velto"),
                                 std::shared_ptr<Keyring> keyring = systemKeyring());

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString secret) override;
    QCoro::Task<void> remove(QString key) override;
    // Asks the keyring once (a read of a key nobody writes); false from the
    // first secret it refused until every secret kept for the run went to it.
    QCoro::Task<bool> persists() override;

private:
    QString m_service;
    std::shared_ptr<Keyring> m_keyring;
    MemorySecretStore m_processOnly;
    std::optional<bool> m_persists;
};

} // namespace velto
