#include "core/repositories/local_server_repository.h"

#include "core/utils/delay.h"

#include "core/utils/text_utils.h"
#include "platform/network.h"

#include <QUrl>
#include <memory>

namespace velto {

namespace {

const QString kConnectionTimeout = QStringLiteral("Connection timeout");
const QString kNetworkError = QStringLiteral("Network error occurred");
const QString kUnexpectedError = QStringLiteral("Unexpected error occurred");

bool isJsonContentType(const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    return type.startsWith("application/json") || type.contains("+json");
}

// The failure of a finished reply, or nullopt when it succeeded.
std::optional<QString> failureOf(const HttpReply &reply)
{
    if (reply.status) {
        const int code = *reply.status;
        if (code < 200 || code > 299)
            return QStringLiteral("Bad response: %1").arg(code);
    }
    if (reply.timedOut())
        return kConnectionTimeout;
    if (reply.ok())
        return reply.status ? std::nullopt : std::optional<QString>(kNetworkError);
    // Refused or closed connections, unknown hosts, cancellation, TLS
    // failures and anything else the transport reports.
    return kNetworkError;
}

} // namespace

QString pathWithQuery(const QString &path, const QueryParameters &parameters)
{
    if (parameters.isEmpty())
        return path;
    QString query;
    for (const auto &[key, value] : parameters) {
        if (!query.isEmpty())
            query += u'&';
        query += QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'=' +
                 QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return path + (path.contains(u'?') ? u'&' : u'?') + query;
}

LocalServerRepository::LocalServerRepository(QString baseUrl, std::optional<int> transferTimeoutMs)
    : m_baseUrl(withoutTrailingSlashes(baseUrl)), m_transferTimeoutMs(transferTimeoutMs)
{
}

QCoro::Task<LocalServerResponse> LocalServerRepository::post(QString path, std::optional<Json> data,
                                                             QueryParameters queryParameters)
{
    const QUrl url(m_baseUrl + pathWithQuery(path, queryParameters));
    co_return co_await send("POST", url, std::move(data));
}

QCoro::Task<LocalServerResponse> LocalServerRepository::get(QString path)
{
    const QUrl url(m_baseUrl + path);
    co_return co_await send("GET", url, std::nullopt);
}

QCoro::Task<Json> LocalServerRepository::getJson(QString pathAndQuery)
{
    const QUrl url = QUrl::fromEncoded((m_baseUrl + pathAndQuery).toUtf8(), QUrl::StrictMode);
    if (!url.isValid())
        throw LocalServerError(QStringLiteral("Invalid address: ") + pathAndQuery);
    const LocalServerResponse response = co_await send("GET", url, std::nullopt);
    auto decoded = json::tryParse(response.body);
    if (!decoded)
        throw LocalServerError(QStringLiteral("Reply is not JSON"));
    co_return std::move(*decoded);
}

QCoro::Task<LocalServerResponse> LocalServerRepository::getSelectedTracks()
{
    co_return co_await get(QStringLiteral("/get_selected_tracks"));
}

QCoro::Task<LocalServerResponse> LocalServerRepository::send(QByteArray method, QUrl url, std::optional<Json> data)
{
    HttpRequest request;
    try {
        if (!url.isValid())
            throw LocalServerError(kUnexpectedError);
        request.method = method;
        request.url = url;
        setTransferLimit(request, m_transferTimeoutMs.value_or(kDefaultLimitMs));
        QByteArray body;
        if (data) {
            request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
            body = json::dumpBytes(*data);
        }
        if (data || method != "GET") {
            request.customVerb = true;
            request.body = body;
        }
    } catch (const LocalServerError &) {
        throw;
    } catch (const std::exception &) {
        // Not a failure of the HTTP exchange (e.g. a body that cannot be
        // encoded as JSON).
        throw LocalServerError(kUnexpectedError);
    }

    const HttpReply reply = co_await sendHttp(std::move(request));

    if (reply.failure == HttpFailure::unavailable)
        throw NetworkUnavailableError(kNetworkError + QStringLiteral(": ") + reply.errorText);
    if (const auto failure = failureOf(reply))
        throw LocalServerError(*failure);
    LocalServerResponse response;
    response.statusCode = reply.status.value_or(0);
    response.body = reply.body;
    std::optional<Json> decoded;
    if (isJsonContentType(reply.contentType))
        decoded = json::tryParse(response.body);
    response.data = decoded ? std::move(*decoded) : json::textValue(response.body);
    co_return response;
}

} // namespace velto
