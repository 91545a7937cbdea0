#include "core/repositories/local_server_address.h"

namespace velto {

namespace {
const QString kDefaultBaseUrl = QStringLiteral("http://localhost:64183");

QString &current()
{
    static QString url = kDefaultBaseUrl;
    return url;
}
} // namespace

QString localServerBaseUrl() { return current(); }

void setLocalServerBaseUrl(const QString &baseUrl)
{
    QString url = baseUrl;
    while (url.endsWith(u'/'))
        url.chop(1);
    current() = url;
}

void resetLocalServerBaseUrl() { current() = kDefaultBaseUrl; }

} // namespace velto
