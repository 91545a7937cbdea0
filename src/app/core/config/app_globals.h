#pragma once

#include <QString>
#include <QtGlobal>

namespace velto {

// The pages of the deployment that nothing changes at run time; a
// default-made value holds them (AppGlobals{}.manualUrl). What the backend's
// settings row gives lives in the state container (Deployment).
struct AppGlobals {
    // Pages of the account menu (deployment settings).
    QString manualUrl = QStringLiteral("http://localhost:3000/manual");
    QString featureRequestUrl = QStringLiteral("http://localhost:3000/feedback/feature-request");
    QString reportIssueUrl = QStringLiteral("http://localhost:3000/feedback/report-issue");
    // Where the tour's demo archive ("Test%20material.zip") and videos lie.
    QString onboardingMediaUrl = QStringLiteral("http://localhost:3000/media");
};

// White (0xFFFFFFFF) on a dark colour, else black at 87 % (0xDD000000).
quint32 readableTextColor(quint32 argb);

} // namespace velto
