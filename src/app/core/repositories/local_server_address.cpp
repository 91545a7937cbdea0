#include "core/repositories/local_server_address.h"

#include "core/utils/text_utils.h"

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

void setLocalServerBaseUrl(const QString &baseUrl) { current() = withoutTrailingSlashes(baseUrl); }

void resetLocalServerBaseUrl() { current() = kDefaultBaseUrl; }

} // namespace velto
