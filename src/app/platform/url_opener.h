#pragma once

#include <QUrl>

namespace velto {

// Hands an address to the system (the default browser for web addresses).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the system refuses.
    virtual bool open(const QUrl &url) = 0;
};

// Through QDesktopServices (xdg-open on Linux, the browser on a Mac).
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};

} // namespace velto
