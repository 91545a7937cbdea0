#pragma once

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class Navigator;

// "Couldn't reach <DAW>": the DAW did not answer in time. A click outside
// or "OK" closes it; completes when it is closed, at once when there is no
// navigator to show it on.
QCoro::Task<void> showDawTimeoutDialog(QPointer<Navigator> navigator, QString dawName);

// "No new session": the DAW still shows `sessionName`, the session that was
// to be closed, so no new session came. Shown and closed as the time-out
// message.
QCoro::Task<void> showSessionNotClosedDialog(QPointer<Navigator> navigator, QString dawName, QString sessionName);

// "The opened session could not be read", with the reason: no request could
// be made to learn what the DAW opened. Shown and closed as the time-out
// message.
QCoro::Task<void> showSessionNotReadDialog(QPointer<Navigator> navigator, QString reason);

} // namespace velto
