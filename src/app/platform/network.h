#pragma once

class QNetworkAccessManager;

namespace velto {

// The one network access manager of the process, created on first use.
QNetworkAccessManager &networkManager();

} // namespace velto
