/*
 * Signs users in, renews their session, and reads and inserts table rows over HTTP, around one
 * session that the calls share. Calls made with the user's token go through sendAuthorized, which
 * picks the bearer and may renew and resend; sign-in and renewal go through authCall with the
 * public key. New sessions enter through adopt and end through forget, which update m_session,
 * then the secret store, then announce the change. initialize has to come first, because send
 * throws without it. Failed answers become exceptions in authError and restError.
 */
#include "platform/http_backend_client.h"

#include "core/logging/log.h"
#include "core/utils/first_frame_gate.h"
#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "platform/network.h"
#include "platform/secret_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUrl>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace velto {

namespace {

// Goes with the authentication calls only; table calls name a schema instead.
const QByteArray kApiVersionHeader = QByteArrayLiteral("X-Supabase-Api-Version");
const QByteArray kApiVersion = QByteArrayLiteral("2024-01-01");
const QByteArray kSchema = QByteArrayLiteral("public");
const QByteArray kJson = QByteArrayLiteral("application/json");
// Asks PostgREST for one bare object instead of an array of rows; a result that is not exactly one
// row is then an error status.
const QByteArray kSingleObject = QByteArrayLiteral("application/vnd.pgrst.object+json");
const QString kSessionMissing = QStringLiteral("Auth session missing!");
// A backend call that moves no byte for this long ends as a network failure.
constexpr int kBackendTransferLimitMs = 20000;

// Status 0, which send uses for no answer, is outside the range, so this one test covers refused
// and unanswered calls alike.
bool isSuccess(int status) { return status >= 200 && status < 300; }

QString tablePath(const QString &table)
{
    // Encoding keeps the name a single path segment: "a/b" becomes "a%2Fb" and cannot reach
    // another path.
    return QStringLiteral("/rest/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(table));
}

} // namespace

HttpBackendClient::HttpBackendClient(std::shared_ptr<SecretStore> secrets, QObject *parent)
    : BackendClient(parent), m_clock([] { return QDateTime::currentSecsSinceEpoch(); }), m_secrets(std::move(secrets))
{
}

// Returns before the session is known. m_restoring is set here and not only in restoreSession, so
// that a caller of waitUntilRestored in between waits instead of finding no session.
void HttpBackendClient::initialize(const QString &url, const QString &anonKey)
{
    // The request paths start with a slash of their own, so one left here would be doubled.
    m_url = withoutTrailingSlashes(url);
    m_anonKey = anonKey;
    m_initialized = true;
    // The stored session is read from the keyring right after the first
    // frame; whoever waits for the restore meanwhile waits for that read.
    m_restoring = true;
    afterFirstFrame(this, [this] { spawnGuarded(restoreSession(), QStringLiteral("BackendClient.restoreSession")); });
}

// Clears the memory only: the stored session stays in the secret store and sessionChanged is not
// emitted.
void HttpBackendClient::reset()
{
    m_initialized = false;
    m_url.clear();
    m_anonKey.clear();
    m_session.reset();
}

// Comes back at once when no restore is pending, also before initialize. The signal is sent for a
// failed restore too, so the caller has to look at currentSession afterwards.
QCoro::Task<void> HttpBackendClient::waitUntilRestored()
{
    if (m_restoring)
        co_await qCoro(this, &BackendClient::restoreFinished);
}

QCoro::Task<void> HttpBackendClient::restoreSession()
{
    const auto keep = weak_from_this().lock(); // see the class
    m_restoring = true;
    // A local share keeps the store alive while the coroutine is suspended in it.
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    std::optional<BackendSession> stored;
    try {
        const std::optional<QString> text = co_await secrets->read(kSessionKey);
        // An empty entry counts as no session and is left where it is.
        if (text && !text->isEmpty()) {
            const auto j = json::tryParse(*text);
            if (j)
                stored = BackendSession::fromJson(*j, now());
            if (!stored) {
                logDebug(QStringLiteral("The stored backend session could not be read; it is dropped."));
                co_await secrets->remove(kSessionKey);
            }
        }
        // reset may have run during the read; the session must not come back after it.
        if (stored && m_initialized) {
            if (stored->isExpired(now())) {
                // The stored session stays when the service cannot be
                // reached; a refused refresh token ends it.
                m_session = stored;
                const bool refreshed = co_await tryRefresh(stored->refreshToken);
                // The other outcomes are announced already: a renewal by adopt, a refused token by
                // forget, which also empties m_session. Only a session kept for want of an answer
                // still needs its signal here.
                if (!refreshed && m_session)
                    emit sessionChanged();
            } else {
                m_session = stored;
                emit sessionChanged();
            }
        }
    } catch (...) {
        // Without these two steps a failed read would leave everyone in waitUntilRestored
        // suspended.
        m_restoring = false;
        emit restoreFinished();
        throw;
    }
    // The flag falls before the signal, so a listener that calls waitUntilRestored again passes
    // straight through.
    m_restoring = false;
    emit restoreFinished();
}

void HttpBackendClient::requireInitialized() const
{
    if (!m_initialized)
        throw StateError(QStringLiteral("The backend client is not initialised"));
}

HttpBackendClient::Headers HttpBackendClient::baseHeaders(const QString &bearer) const
{
    return {{QByteArrayLiteral("X-Client-Info"), QByteArrayLiteral("velto/" VELTO_VERSION)},
            {QByteArrayLiteral("apikey"), m_anonKey.toUtf8()},
            {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + bearer.toUtf8()}};
}

HttpBackendClient::Headers HttpBackendClient::authServiceHeaders(bool jsonBody)
{
    Headers headers{{kApiVersionHeader, kApiVersion}};
    if (jsonBody)
        headers.append({QByteArrayLiteral("Content-Type"), kJson});
    return headers;
}

// Every request of the client ends up here. HTTP errors and network failures come back in the
// Reply and are not thrown, so callers test the status. The arguments are taken by value because a
// coroutine's reference parameters could dangle once it is suspended.
QCoro::Task<HttpBackendClient::Reply> HttpBackendClient::send(QByteArray method, QString pathAndQuery,
                                                               Headers headers, std::optional<QByteArray> body)
{
    requireInitialized();
    HttpRequest request;
    request.method = method;
    request.url = QUrl(m_url + pathAndQuery);
    request.customVerb = true;
    for (const auto &[name, value] : headers)
        request.headers.append({name, value});
    setTransferLimit(request, kBackendTransferLimitMs);
    request.body = std::move(body);
    const HttpReply reply = co_await sendHttp(std::move(request));
    Reply out;
    out.status = reply.status.value_or(0);
    out.body = reply.body;
    // networkError is filled only when there is no status; authError and restError use it for
    // status 0 in place of a body.
    if (out.status == 0)
        out.networkError = reply.timedOut() ? QStringLiteral("The backend did not answer in time") : reply.errorText;
    co_return out;
}

// Renews ahead of the call when the clock says the token has run out. The result is not needed, as
// m_session shows it: renewed, the new token is used; unanswered, the old token is still tried;
// refused, the session is gone and the public key takes its place.
QCoro::Task<QString> HttpBackendClient::bearerForCall()
{
    if (m_session && m_session->isExpired(now())) {
        // Awaited into a local: a discarded result is destroyed twice by GCC 12.
        const bool refreshed = co_await tryRefresh(m_session->refreshToken);
        Q_UNUSED(refreshed);
    }
    QString bearer = m_anonKey;
    if (m_session)
        bearer = m_session->accessToken;
    co_return bearer;
}

QCoro::Task<HttpBackendClient::Reply> HttpBackendClient::sendAuthorized(Service service, QByteArray method,
                                                                        QString pathAndQuery, Headers extra,
                                                                        std::optional<QByteArray> body)
{
    // Taken before bearerForCall, which may replace the session, so that the two tokens can be
    // compared afterwards.
    const std::optional<BackendSession> before = m_session;
    const QString bearer = co_await bearerForCall();
    // The public key names no user, so an authentication call stops here, also when bearerForCall
    // has just lost the session. A table call goes on with the public key.
    if (service == Service::auth && !m_session)
        throw BackendAuthError(kSessionMissing, 400);
    // Renewed already when the session's token has changed meanwhile.
    const bool renewed = before && m_session && before->accessToken != m_session->accessToken;
    Headers headers = baseHeaders(bearer) + extra;
    // Method, path and body are passed as copies, since the second attempt below needs them again.
    Reply reply = co_await send(method, pathAndQuery, headers, body);
    // A second attempt makes sense only for an expired session token that this call has not
    // renewed yet; a token refused right after its renewal would be refused again.
    if (renewed || !m_session || bearer == m_anonKey || !saysExpired(reply))
        co_return reply;
    logDebug(QStringLiteral("The backend says the access token expired; renewing the session."));
    const bool refreshed = co_await tryRefresh(m_session->refreshToken);
    // The caller then gets the first answer, with the service's own reason in it.
    if (!refreshed || !m_session)
        co_return reply;
    Headers again = baseHeaders(m_session->accessToken) + extra;
    Reply second = co_await send(method, pathAndQuery, again, body);
    co_return second;
}

// For the calls that obtain a session: they carry the public key as bearer, since the access token
// may be missing or expired. Going through sendAuthorized would make a renewal wait on itself.
QCoro::Task<Json> HttpBackendClient::authCall(QByteArray method, QString pathAndQuery, std::optional<Json> body)
{
    const Headers headers = baseHeaders(m_anonKey) + authServiceHeaders(true);
    // A call without a body still sends an empty object, to match its JSON content type.
    Json payload = Json::object();
    if (body)
        payload = *body;
    const std::optional<QByteArray> bytes = json::dumpBytes(payload);
    const Reply reply = co_await send(method, pathAndQuery, headers, bytes);
    if (!isSuccess(reply.status))
        throw authError(reply);
    if (reply.body.isEmpty())
        co_return Json::object();
    const auto decoded = json::tryParse(reply.body);
    if (!decoded)
        throw BackendAuthError(QStringLiteral("Failed to decode the response"), reply.status);
    co_return *decoded;
}

QCoro::Task<BackendSession> HttpBackendClient::signInWithPassword(QString email, QString password)
{
    const auto keep = weak_from_this().lock(); // see the class
    Json body = Json::object();
    body["email"] = email;
    body["password"] = password;
    body["gotrue_meta_security"] = Json{{"captcha_token", nullptr}};
    const Json reply =
        co_await authCall("POST", QStringLiteral("/auth/v1/token?grant_type=password"), std::move(body));
    auto session = BackendSession::fromJson(reply, now());
    if (!session)
        throw BackendAuthError(QStringLiteral("The sign-in answer holds no session"));
    // The current session is replaced only now, so a refused password leaves it as it was.
    co_await adopt(*session);
    logDebug(QStringLiteral("Backend: signed in"));
    co_return *session;
}

QCoro::Task<BackendSession> HttpBackendClient::refreshSession()
{
    const auto keep = weak_from_this().lock(); // see the class
    if (!m_session)
        throw BackendAuthError(kSessionMissing, 400);
    // Copied out, because m_session can be replaced or cleared while the renewal is under way.
    const QString token = m_session->refreshToken;
    co_return co_await refreshWith(token);
}

QCoro::Task<BackendSession> HttpBackendClient::setSession(QString refreshToken)
{
    const auto keep = weak_from_this().lock(); // see the class
    if (refreshToken.isEmpty())
        throw BackendAuthError(kSessionMissing, 400);
    co_return co_await refreshWith(std::move(refreshToken));
}

// Catches the failures that refreshWith reports, so that callers can go on and read the outcome
// from m_session.
QCoro::Task<bool> HttpBackendClient::tryRefresh(QString refreshToken)
{
    try {
        const BackendSession renewed = co_await refreshWith(std::move(refreshToken));
        co_return !renewed.accessToken.isEmpty();
    } catch (const BackendError &e) {
        logDebug(QStringLiteral("Backend session not renewed: ") + e.message());
    }
    co_return false;
}

// The first caller does the renewal and the others wait for refreshEnded. When two calls find the
// same token expired, one request is sent and both get the new session, or the same error, through
// m_session and m_refreshFailure.
QCoro::Task<BackendSession> HttpBackendClient::refreshWith(QString refreshToken)
{
    if (m_refreshing) {
        // One renewal at a time; later callers share its outcome.
        co_await qCoro(this, &HttpBackendClient::refreshEnded);
        if (m_refreshFailure)
            throw *m_refreshFailure;
        // The session may have been ended, for instance by signOut, before this waiter resumed.
        if (!m_session)
            throw BackendAuthError(kSessionMissing, 400);
        // A copy: QCoro moves from an lvalue given to co_return.
        const BackendSession shared = *m_session;
        co_return shared;
    }
    m_refreshing = true;
    // A failure left from an earlier renewal would otherwise be thrown to the waiters of this one.
    m_refreshFailure.reset();
    std::optional<BackendSession> session;
    try {
        Json body = Json::object();
        body["refresh_token"] = refreshToken;
        const Json reply =
            co_await authCall("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"), std::move(body));
        session = BackendSession::fromJson(reply, now());
        if (!session)
            m_refreshFailure = BackendAuthError(QStringLiteral("The refresh answer holds no session"));
    } catch (const BackendAuthError &e) {
        // Kept with its status, which decides below whether the session survives.
        m_refreshFailure = e;
    } catch (const std::exception &e) {
        m_refreshFailure = BackendAuthError(errorText(e));
    }
    // These steps stand outside the try block because C++ does not allow co_await in a catch
    // handler. A status of 400 ends the session; 0 and 503 keep it.
    if (session) {
        co_await adopt(*session);
    } else if (m_refreshFailure->status() != 0 && m_refreshFailure->status() < 500) {
        // The service refused the token: the session is over. Without an
        // answer (or on a server fault) it is kept for a later try.
        co_await forget();
    }
    // Cleared before the signal: a waiter that resumes and asks for another renewal must start
    // one, not wait for a signal that has already passed.
    m_refreshing = false;
    // Copied before the signal, since a caller resumed by it may start a new renewal and reset
    // m_refreshFailure.
    const std::optional<BackendAuthError> failure = m_refreshFailure;
    emit refreshEnded();
    if (failure)
        throw *failure;
    // Holds a value here: each path above that leaves the session empty sets a failure, which has
    // been thrown.
    co_return *session;
}

// Asks the service and does not write the answer into the session, unlike updateUserMetadata.
QCoro::Task<BackendUser> HttpBackendClient::getUser()
{
    const auto keep = weak_from_this().lock(); // see the class
    if (!m_session)
        throw BackendAuthError(kSessionMissing, 400);
    const Headers extra = authServiceHeaders(false);
    const Reply reply = co_await sendAuthorized(Service::auth, "GET", QStringLiteral("/auth/v1/user"), extra,
                                                std::nullopt);
    if (!isSuccess(reply.status))
        throw authError(reply);
    const auto decoded = json::tryParse(reply.body);
    if (!decoded || !decoded->is_object())
        throw BackendAuthError(QStringLiteral("Failed to decode the response"), reply.status);
    co_return BackendUser::fromJson(*decoded);
}

QCoro::Task<BackendUser> HttpBackendClient::updateUserMetadata(Json data)
{
    const auto keep = weak_from_this().lock(); // see the class
    if (!m_session)
        throw BackendAuthError(kSessionMissing, 400);
    Json body = Json::object();
    body["data"] = std::move(data);
    const Headers extra = authServiceHeaders(true);
    const Reply reply = co_await sendAuthorized(Service::auth, "PUT", QStringLiteral("/auth/v1/user"), extra,
                                                json::dumpBytes(body));
    if (!isSuccess(reply.status))
        throw authError(reply);
    const auto decoded = json::tryParse(reply.body);
    if (!decoded || !decoded->is_object())
        throw BackendAuthError(QStringLiteral("Failed to decode the response"), reply.status);
    const BackendUser user = BackendUser::fromJson(*decoded);
    // Looked up again after the wait: if the user signed out meanwhile, adopting would bring the
    // session back. The copy keeps the current tokens, perhaps renewed during the call, and
    // changes only the user.
    if (m_session) {
        BackendSession updated = *m_session;
        updated.user = user;
        co_await adopt(updated);
    }
    co_return user;
}

// Ends the session on this machine first and tells the service afterwards, so the user is signed
// out here even when the service cannot be reached.
QCoro::Task<void> HttpBackendClient::signOut()
{
    const auto keep = weak_from_this().lock(); // see the class
    // The access token is still needed for the request after forget has cleared m_session.
    const std::optional<BackendSession> session = m_session;
    co_await forget();
    logDebug(QStringLiteral("Backend: signed out"));
    if (!session)
        co_return;
    // Sent directly, because sendAuthorized would find no session and throw.
    const Headers headers = baseHeaders(session->accessToken) + authServiceHeaders(true);
    const Reply reply = co_await send("POST", QStringLiteral("/auth/v1/logout?scope=local"), headers,
                                      QByteArrayLiteral("{}"));
    // A token the service no longer knows is signed out already.
    if (isSuccess(reply.status) || reply.status == 401 || reply.status == 403 || reply.status == 404)
        co_return;
    // Reached for instance without an answer (0) or with a 500. The local session is gone all the
    // same.
    throw authError(reply);
}

QCoro::Task<Json> HttpBackendClient::select(BackendQuery query)
{
    const auto keep = weak_from_this().lock(); // see the class
    Headers extra{{QByteArrayLiteral("Accept-Profile"), kSchema}};
    // The answer is then one object; otherwise it is an array of rows.
    if (query.isSingle())
        extra.append({QByteArrayLiteral("Accept"), kSingleObject});
    const QString path = tablePath(query.table()) + u'?' + query.queryString();
    const Reply reply = co_await sendAuthorized(Service::rest, "GET", path, extra, std::nullopt);
    if (!isSuccess(reply.status))
        throw restError(reply);
    // Success without a body gives a null value, not an error.
    if (reply.body.isEmpty())
        co_return Json();
    const auto decoded = json::tryParse(reply.body);
    if (!decoded)
        throw BackendError(QStringLiteral("Failed to decode the response"), reply.status);
    co_return *decoded;
}

QCoro::Task<void> HttpBackendClient::insert(QString table, Json values)
{
    const auto keep = weak_from_this().lock(); // see the class
    QString path = tablePath(table);
    // A single object is sent without the "columns" parameter. For [{"a":1},{"a":2,"b":3}] it is
    // "a","b", so a column that the first row lacks is still named.
    if (values.is_array()) {
        // Several rows: the union of their columns, in order of appearance.
        QStringList columns;
        for (const auto &row : values)
            if (row.is_object())
                for (auto it = row.begin(); it != row.end(); ++it) {
                    // Quoted, so that a comma inside a name does not split it in the joined list.
                    const QString column = u'"' + QString::fromStdString(it.key()) + u'"';
                    if (!columns.contains(column))
                        columns.append(column);
                }
        if (!columns.isEmpty())
            path += u'?' + encodeQuery({{QStringLiteral("columns"), columns.join(u',')}});
    }
    Headers extra{{QByteArrayLiteral("Content-Profile"), kSchema}, {QByteArrayLiteral("Content-Type"), kJson}};
    const Reply reply =
        co_await sendAuthorized(Service::rest, "POST", path, extra, json::dumpBytes(values));
    if (!isSuccess(reply.status))
        throw restError(reply);
}

// Memory comes first, so calls that run during the write already use the new token. The signal
// comes last, when the store holds the session too.
QCoro::Task<void> HttpBackendClient::adopt(BackendSession session)
{
    m_session = session;
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    co_await secrets->write(kSessionKey, json::dump(session.toJson()));
    emit sessionChanged();
}

QCoro::Task<void> HttpBackendClient::forget()
{
    // Noted before the reset. The stored entry is removed either way, but listeners hear only of a
    // session that really ended.
    const bool had = m_session.has_value();
    m_session.reset();
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    co_await secrets->remove(kSessionKey);
    if (had)
        emit sessionChanged();
}

BackendAuthError HttpBackendClient::authError(const Reply &reply)
{
    if (reply.status == 0)
        return BackendAuthError(reply.networkError, 0);
    // A server fault may come as plain text or a page, so its body is passed on without parsing.
    if (reply.status >= 500)
        return BackendAuthError(QString::fromUtf8(reply.body), reply.status);
    if (reply.body.isEmpty())
        return BackendAuthError(
            QStringLiteral("Received an empty response with status code %1").arg(reply.status), reply.status);
    const auto data = json::tryParse(reply.body);
    if (!data)
        return BackendAuthError(QStringLiteral("Failed to decode error response"), reply.status);
    QString message;
    // The first key with a non-empty text wins: {"msg":"","error":"denied"} gives "denied".
    for (const char *key : {"msg", "message", "error_description", "error"}) {
        if (data->is_object() && data->contains(key)) {
            const Json &v = (*data)[key];
            message = json::textOf(v);
            if (!message.isEmpty())
                break;
        }
    }
    if (message.isEmpty())
        message = json::dump(*data);
    QString code = json::stringOr(*data, "code");
    if (code.isEmpty())
        code = json::stringOr(*data, "error_code");
    return BackendAuthError(message, reply.status, code);
}

// Takes the message from a JSON object at any error status, or the whole object when it has none.
// Other bodies are shown as trimmed text, and an empty one with status 502 reads "HTTP status
// 502".
BackendError HttpBackendClient::restError(const Reply &reply)
{
    if (reply.status == 0)
        return BackendError(reply.networkError, 0);
    const auto data = json::tryParse(reply.body);
    if (data && data->is_object()) {
        const QString message = json::stringOr(*data, "message", json::dump(*data));
        return BackendError(message, reply.status, json::stringOr(*data, "code"));
    }
    const QString text = QString::fromUtf8(reply.body).trimmed();
    return BackendError(text.isEmpty() ? QStringLiteral("HTTP status %1").arg(reply.status) : text, reply.status);
}

// Both signs are needed: a 401 with "JWT expired" leads to a renewal, while a 401 for another
// reason is returned as it is, since a new token would not help.
bool HttpBackendClient::saysExpired(const Reply &reply)
{
    return (reply.status == 401 || reply.status == 403)
           && QString::fromUtf8(reply.body).contains(QStringLiteral("expired"), Qt::CaseInsensitive);
}

} // namespace velto
