#pragma once

#include "core/utils/errors.h"
#include "core/utils/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

// A successful answer of the local server (status 200 to 299).
struct LocalServerResponse {
    int statusCode = 0;
    QByteArray body;
    // The body decoded when the server answered with a JSON content type;
    // otherwise (or when it does not decode) the body as a JSON string.
    Json data;
};

// Every failed request of the local-server client. The message is the text
// form callers show: "Exception: " followed by the reason ("Bad response:
// 404", "Network error occurred", ...).
class LocalServerError : public VeltoError {
public:
    explicit LocalServerError(const QString &reason)
        : VeltoError(QStringLiteral("Exception: ") + reason), m_reason(reason) {}
    const QString &reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

// A request that was not sent because the program's network library cannot
// be opened: asking again fails the same way until the library is in place.
// The reason is "Network error occurred: " followed by why the library could
// not be opened.
class NetworkUnavailableError : public LocalServerError {
public:
    using LocalServerError::LocalServerError;
};

// Query parameters of a request, in order; each key and value is encoded.
using QueryParameters = QList<QPair<QString, QString>>;

// The plain HTTP client of the local server.
class LocalServerApi {
public:
    virtual ~LocalServerApi() = default;

    // POST to the base address plus `path`; `data` goes as a JSON body and
    // the query parameters are appended to the address.
    virtual QCoro::Task<LocalServerResponse> post(QString path, std::optional<Json> data = std::nullopt,
                                                  QueryParameters queryParameters = {}) = 0;
    // GET of the base address plus `path`; a query written into the path is
    // sent unchanged.
    virtual QCoro::Task<LocalServerResponse> get(QString path) = 0;
    // GET "/get_selected_tracks", the raw response.
    virtual QCoro::Task<LocalServerResponse> getSelectedTracks() = 0;
};

// `path` followed by the encoded query ("?a=1&b=x%26y"); the path alone when
// there are no parameters.
QString pathWithQuery(const QString &path, const QueryParameters &parameters);

} // namespace velto
