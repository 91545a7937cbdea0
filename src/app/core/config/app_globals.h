#pragma once

#include <QString>
#include <QtGlobal>

namespace velto {

// Process-wide values that code without a screen reads. The sign-in screen
// replaces the web and Zarido addresses with those of the backend's settings
// row; these defaults serve until then.
struct AppGlobals {
    QString domainName = QStringLiteral("http://localhost:3000");
    QString domainNameNoScheme = QStringLiteral("localhost:3000");
    QString zaridoBaseApiUrl = QStringLiteral("https://api.zarido.com");
    QString zaridoLoginUrl = QStringLiteral("http://localhost:3000/auth/partner/zarido");
    // The upload service counts as off until the settings row says otherwise.
    bool zaridoActive = false;
    // Pages of the account menu (deployment settings).
    QString manualUrl = QStringLiteral("http://localhost:3000/manual");
    QString featureRequestUrl = QStringLiteral("http://localhost:3000/feedback/feature-request");
    QString reportIssueUrl = QStringLiteral("http://localhost:3000/feedback/report-issue");
    // Where the tour's demo archive ("Test%20material.zip") and videos lie.
    QString onboardingMediaUrl = QStringLiteral("http://localhost:3000/media");
};

AppGlobals &appGlobals();

// White (0xFFFFFFFF) on a dark colour, else black at 87 % (0xDD000000).
quint32 readableTextColor(quint32 argb);

} // namespace velto
