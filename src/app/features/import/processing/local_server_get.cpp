/*
 * Percent-encodes query text and makes a single GET through a client that lives in the coroutine's
 * frame until the reply is in.
 */
#include "features/import/processing/local_server_get.h"

#include "core/repositories/local_server_repository.h"
#include "platform/network.h"

#include <QUrl>

namespace velto {

QString encodeUriComponent(const QString &text)
{
    // The listed marks are left as they are, while "a b/c" becomes "a%20b%2Fc".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

QCoro::Task<Json> localServerGetJson(QString localServer, QString pathAndQuery, std::optional<int> inactivityMs)
{
    LocalServerRepository client(std::move(localServer), inactivityMs.value_or(kDefaultTransferLimitMs));
    co_return co_await client.getJson(std::move(pathAndQuery));
}

} // namespace velto
