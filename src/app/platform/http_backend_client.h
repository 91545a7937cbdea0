#pragma once

#include "platform/backend_client.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <functional>
#include <memory>

namespace velto {

class SecretStore;

// The backend client over HTTP (the shared network access manager): the
// authentication service under "/auth/v1" and the tables under "/rest/v1",
// with the public key as "apikey" and a bearer token (the session's access
// token, else the public key) on every request. An access token that has run
// out, or that the service calls expired, is renewed once before the call
// is given up. A call under way keeps the client alive until it ends (the
// client is made by std::make_shared): its owner may let go of it
// meanwhile, and the call's steps still read and write the session.
class HttpBackendClient : public BackendClient, public std::enable_shared_from_this<HttpBackendClient> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // seconds since the epoch

    // The session is kept in `secrets` under kSessionKey.
    explicit HttpBackendClient(std::shared_ptr<SecretStore> secrets, QObject *parent = nullptr);

    void initialize(const QString &url, const QString &anonKey) override;
    bool isInitialized() const override { return m_initialized; }
    QString url() const override { return m_url; }
    QString anonKey() const override { return m_anonKey; }
    QCoro::Task<void> waitUntilRestored() override;

    std::optional<BackendSession> currentSession() const override { return m_session; }

    QCoro::Task<BackendSession> signInWithPassword(QString email, QString password) override;
    QCoro::Task<BackendSession> refreshSession() override;
    QCoro::Task<BackendSession> setSession(QString refreshToken) override;
    QCoro::Task<BackendUser> getUser() override;
    QCoro::Task<BackendUser> updateUserMetadata(Json data) override;
    QCoro::Task<void> signOut() override;

    QCoro::Task<Json> select(BackendQuery query) override;
    QCoro::Task<void> insert(QString table, Json values) override;

    void reset() override;

    // Reads the stored session; renews it when it has run out.
    QCoro::Task<void> restoreSession();
    // The time source for token ends (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Reply {
        int status = 0; // 0: no answer
        QByteArray body;
        QString networkError;
    };
    enum class Service { auth, rest };

    qint64 now() const { return m_clock(); }
    void requireInitialized() const;
    Headers baseHeaders(const QString &bearer) const;
    // The authentication service's own headers after the base ones: its API
    // version and, for a JSON body, the content type.
    static Headers authServiceHeaders(bool jsonBody);
    QCoro::Task<Reply> send(QByteArray method, QString pathAndQuery, Headers headers,
                            std::optional<QByteArray> body);
    // One call with the session's token; an expired token is renewed once
    // and the call made again.
    QCoro::Task<Reply> sendAuthorized(Service service, QByteArray method, QString pathAndQuery,
                                      Headers extra, std::optional<QByteArray> body);
    QCoro::Task<Json> authCall(QByteArray method, QString pathAndQuery, std::optional<Json> body);
    QCoro::Task<QString> bearerForCall();
    QCoro::Task<BackendSession> refreshWith(QString refreshToken);
    // refreshWith for a caller that goes on either way: false (logged) when
    // the session was not renewed.
    QCoro::Task<bool> tryRefresh(QString refreshToken);
    QCoro::Task<void> adopt(BackendSession session);
    QCoro::Task<void> forget();

    static BackendAuthError authError(const Reply &reply);
    static BackendError restError(const Reply &reply);
    static bool saysExpired(const Reply &reply);

    bool m_initialized = false;
    QString m_url;
    QString m_anonKey;
    std::optional<BackendSession> m_session;
    bool m_restoring = false;
    bool m_refreshing = false;
    std::optional<BackendAuthError> m_refreshFailure;
    Clock m_clock;
    std::shared_ptr<SecretStore> m_secrets;

signals:
    void refreshEnded();
};

} // namespace velto
