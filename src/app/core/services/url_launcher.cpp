/*
 * Parses the address strictly first, so malformed text throws before the opener is asked, and
 * turns a refusal into a VeltoError.
 */
#include "core/services/url_launcher.h"

#include "core/utils/errors.h"
#include "platform/url_opener.h"

#include <QUrl>

namespace velto {

void launchUrl(const QString &address, UrlOpener &opener)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        throw VeltoError(url.errorString());
    if (!opener.open(url))
        throw VeltoError(QStringLiteral("Could not launch ") + address);
}

} // namespace velto
