#include "features/import/processing/local_server_get.h"

#include "core/repositories/local_server_address.h"
#include "core/repositories/local_server_api.h"
#include "core/utils/delay.h"
#include "platform/network.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace velto {

QString encodeUriComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

QCoro::Task<Json> localServerGetJson(QString pathAndQuery, std::optional<int> inactivityMs)
{
    const QUrl url = QUrl::fromEncoded((localServerBaseUrl() + pathAndQuery).toUtf8(), QUrl::StrictMode);
    if (!url.isValid())
        throw LocalServerError(QStringLiteral("Invalid address: ") + pathAndQuery);
    QNetworkRequest request(url);
    if (inactivityMs)
        request.setTransferTimeout(pacedLimitMs(*inactivityMs));
    ReplyPtr reply(networkManager().get(request));
    co_await awaitReply(reply.get());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw LocalServerError(reply->error() == QNetworkReply::OperationCanceledError ||
                                       reply->error() == QNetworkReply::TimeoutError
                                   ? QStringLiteral("Connection timeout")
                                   : QStringLiteral("Network error occurred"));
    const int code = status.toInt();
    if (code < 200 || code > 299)
        throw LocalServerError(QStringLiteral("Bad response: %1").arg(code));
    const QByteArray body = reply->readAll();
    auto decoded = json::tryParse(body);
    if (!decoded)
        throw LocalServerError(QStringLiteral("Reply is not JSON"));
    co_return std::move(*decoded);
}

} // namespace velto
