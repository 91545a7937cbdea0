#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

// The companion application's HTTP interface at `companion`, its base
// address (PeerAddresses). Neither
// call reads the answer, and neither fails: a companion that is not running,
// refuses or stays silent past the call's limit costs nothing but the wait.

// How long each call waits for the companion.
inline constexpr int kCompanionModuleLimitMs = 5000;
inline constexpr int kCompanionLogoutLimitMs = 3000;

// GET "/module?module=" + the module ("import" or "export"): which module the
// program shows.
QCoro::Task<void> tellCompanionModule(QString companion, QString module);
// GET "/logout": the user signed out.
QCoro::Task<void> tellCompanionLogout(QString companion);

} // namespace velto
