#include "core/repositories/companion_address.h"

namespace velto {

namespace {
const QString kStandard = QStringLiteral("http://localhost:64185");
QString &current()
{
    static QString url = kStandard;
    return url;
}
} // namespace

QString companionBaseUrl() { return current(); }
void setCompanionBaseUrl(const QString &baseUrl) { current() = baseUrl; }
void resetCompanionBaseUrl() { current() = kStandard; }

} // namespace velto
