#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

// The hosted backend client (authentication and tables). Start-up
// initialises it once with the project's address and public key; the client
// then restores a stored sign-in session by itself.
class BackendClient : public QObject {
    Q_OBJECT
public:
    // Where the sign-in session is kept in the secret store.
    static inline const QString kSessionKey = QStringLiteral("backend.session");

    explicit BackendClient(QObject *parent = nullptr) : QObject(parent) {}

    // Takes the address and key and starts the session restore (not awaited).
    void initialize(const QString &url, const QString &anonKey);
    bool isInitialized() const { return m_initialized; }
    QString url() const { return m_url; }
    QString anonKey() const { return m_anonKey; }

    // The stored session (its JSON text), once restored.
    std::optional<QString> session() const { return m_session; }
    QCoro::Task<void> restoreSession();

    // Resets the client to its state before initialize (tests).
    void reset();

signals:
    void sessionRestored();

private:
    bool m_initialized = false;
    QString m_url;
    QString m_anonKey;
    std::optional<QString> m_session;
};

BackendClient &backendClient();

} // namespace velto
