#pragma once

#include "core/utils/json.h"

#include <QString>

namespace velto {

// The addresses and switches of the deployment the program talks to, as the
// backend's settings row ("utils") gives them when the sign-in screen starts;
// these defaults serve until then.
struct Deployment {
    // The maker's web application (pages in the browser, marketing events).
    QString domainName = QStringLiteral("http://localhost:3000");
    QString domainNameNoScheme = QStringLiteral("localhost:3000");
    // The upload service: its API, its sign-in page, and whether it is on
    // (off until the settings row says otherwise).
    QString zaridoBaseApiUrl = QStringLiteral("https://api.zarido.com");
    QString zaridoLoginUrl = QStringLiteral("http://localhost:3000/auth/partner/zarido");
    bool zaridoActive = false;
    // The settings row's "dynamic_components" (the extra sign-in button).
    Json dynamicComponents = Json::object();

    bool operator==(const Deployment &other) const = default;
};

} // namespace velto
