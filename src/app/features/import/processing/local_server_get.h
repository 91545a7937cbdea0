#pragma once

// One GET to the local server with a client of its own, as the import
// screen makes its classification and waveform requests.

#include "core/utils/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

// The text as a URI component: every UTF-8 byte except letters, digits and
// - _ . ! ~ * ' ( ) written as %XX.
QString encodeUriComponent(const QString &text);

// LocalServerRepository::getJson with a client of its own on the local
// server's base address `localServer`. `inactivityMs` (scaled by the delay
// pace) gives up on a silent server; without it the network's default limit
// holds.
QCoro::Task<Json> localServerGetJson(QString localServer, QString pathAndQuery,
                                     std::optional<int> inactivityMs = std::nullopt);

} // namespace velto
