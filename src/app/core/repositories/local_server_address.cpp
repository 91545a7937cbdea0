#include "core/repositories/local_server_address.h"

#include "core/utils/text_utils.h"

namespace velto {

namespace {
const QString kDefaultBaseUrl = QStringLiteral("http://localhost:64183");

QString &currentBaseUrl()
{
    static QString url = kDefaultBaseUrl;
    return url;
}
} // namespace

QString localServerBaseUrl() { return currentBaseUrl(); }

void setLocalServerBaseUrl(const QString &baseUrl) { currentBaseUrl() = withoutTrailingSlashes(baseUrl); }

void resetLocalServerBaseUrl() { currentBaseUrl() = kDefaultBaseUrl; }

} // namespace velto
