/*
 * Passes the address to Qt's desktop services and returns their answer.
 */
#include "platform/url_opener.h"

#include <QDesktopServices>

namespace velto {

bool DesktopUrlOpener::open(const QUrl &url) { return QDesktopServices::openUrl(url); }

} // namespace velto
