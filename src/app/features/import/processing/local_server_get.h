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

// GET of the local server's base address plus `pathAndQuery` (already
// encoded). The reply body decoded as JSON; a failed connection, a status
// outside 200 to 299 or a body that is not JSON throws LocalServerError.
// `inactivityMs` (scaled by the delay pace) gives up on a silent server.
QCoro::Task<Json> localServerGetJson(QString pathAndQuery, std::optional<int> inactivityMs = std::nullopt);

} // namespace velto
