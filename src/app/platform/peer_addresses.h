#pragma once

#include <QString>

namespace velto {

// Where the program's peers on this machine listen: Pro Tools' scripting
// service, the local server (the companion process that performs synthetic
// input and Logic Pro operations) and the companion application VManager.
// The host makes one with the standard addresses; a test points the one it
// hands in at its fakes.
struct PeerAddresses {
    // host:port of Pro Tools' scripting service.
    QString ptsl = QStringLiteral("127.0.0.1:31416");
    // Base address of the local server, without a trailing slash.
    QString localServer = QStringLiteral("http://localhost:64183");
    // Base address of the companion application.
    QString companion = QStringLiteral("http://localhost:64185");
};

} // namespace velto
