#include "platform/url_opener.h"

#include <QDesktopServices>

namespace velto {

namespace {
std::shared_ptr<UrlOpener> &currentUrlOpener()
{
    static std::shared_ptr<UrlOpener> opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}
} // namespace

bool DesktopUrlOpener::open(const QUrl &url) { return QDesktopServices::openUrl(url); }

UrlOpener &urlOpener() { return *currentUrlOpener(); }

void setUrlOpener(std::shared_ptr<UrlOpener> opener)
{
    currentUrlOpener() = opener ? std::move(opener) : std::make_shared<DesktopUrlOpener>();
}

} // namespace velto
