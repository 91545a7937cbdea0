#pragma once

#include <QString>

namespace velto {

// Base address of the local server (the companion process that performs
// synthetic input and Logic Pro operations): "http://localhost:64183" unless
// pointed elsewhere, as tests do to reach a fake on a free port.
QString localServerBaseUrl();
void setLocalServerBaseUrl(const QString &baseUrl);
// Back to the standard address.
void resetLocalServerBaseUrl();

} // namespace velto
