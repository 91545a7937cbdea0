#pragma once

#include "core/utils/json.h"
#include "platform/backend_error.h"
#include "platform/backend_query.h"
#include "platform/backend_session.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

// The hosted backend: e-mail sign-in and its session, the user record, and
// reads and inserts of tables. The host makes the program's one client and
// start-up initialises it with the project's address and public key; the
// client then restores a stored session by itself. The session lives in the
// secret store, never in the preference file or a log line.
//
// Failures are BackendError (BackendAuthError for the authentication
// service).
class BackendClient : public QObject {
    Q_OBJECT
public:
    // Where the sign-in session is kept in the secret store.
    static inline const QString kSessionKey = QStringLiteral("backend.session");

    explicit BackendClient(QObject *parent = nullptr) : QObject(parent) {}
    ~BackendClient() override = default;

    // Takes the address and key and starts the session restore (not awaited).
    virtual void initialize(const QString &url, const QString &anonKey) = 0;
    virtual bool isInitialized() const = 0;
    virtual QString url() const = 0;
    virtual QString anonKey() const = 0;
    // Completes once the restore that initialize started has ended (at once
    // when none runs).
    virtual QCoro::Task<void> waitUntilRestored() = 0;

    // The session of the signed-in user, if any (no call is made).
    virtual std::optional<BackendSession> currentSession() const = 0;
    std::optional<BackendUser> currentUser() const
    {
        const auto s = currentSession();
        return s ? std::optional<BackendUser>(s->user) : std::nullopt;
    }

    // Signs in with e-mail and password; the new session replaces any other.
    virtual QCoro::Task<BackendSession> signInWithPassword(QString email, QString password) = 0;
    // Renews the current session with its refresh token.
    virtual QCoro::Task<BackendSession> refreshSession() = 0;
    // Starts a session from a refresh token handed over from outside (the
    // sign-in link).
    virtual QCoro::Task<BackendSession> setSession(QString refreshToken) = 0;
    // Asks the service for the signed-in user.
    virtual QCoro::Task<BackendUser> getUser() = 0;
    // Merges the keys of `data` into the user's metadata; returns the user.
    virtual QCoro::Task<BackendUser> updateUserMetadata(Json data) = 0;
    // Ends the session here and at the service.
    virtual QCoro::Task<void> signOut() = 0;

    // The rows of a read: a list, or one object for a single-row read.
    virtual QCoro::Task<Json> select(BackendQuery query) = 0;
    // Inserts one row (an object) or several (a list of objects).
    virtual QCoro::Task<void> insert(QString table, Json values) = 0;

    // Back to the state before initialize (tests).
    virtual void reset() = 0;

signals:
    // The session changed: signed in, refreshed, user updated, signed out.
    void sessionChanged();
    // The restore that initialize started has ended (with or without a
    // session).
    void restoreFinished();
};

} // namespace velto
