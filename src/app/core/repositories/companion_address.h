#pragma once

#include <QString>

namespace velto {

// Base address of the companion application VManager:
// "http://localhost:64185" unless pointed elsewhere (tests).
QString companionBaseUrl();
void setCompanionBaseUrl(const QString &baseUrl);
void resetCompanionBaseUrl();

} // namespace velto
