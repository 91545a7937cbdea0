#pragma once

// Imports a request's tracks into the session open in Pro Tools,
// then routes them, strips silence and puts Pro Tools' windows and view back
// as the user had them.

#include "features/import/orchestrators/import_outcome.h"
#include "features/import/orchestrators/import_request.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class Navigator;
class Notifications;
class ProToolsImportSteps;
class StateContainer;

inline constexpr int kImportMainNotificationId = 4101;
inline constexpr int kImportRoutingNotificationId = 4102;

// One import of the request's tracks with its settings and switches. Ends
// early when Pro Tools is not English or when the import is stopped (the
// stop is read after the import batch and after routing). Whichever way it
// ends once it has begun (done, stopped, or a failure of a step), it puts
// back what it changed first: the Strip Silence window it opened, the track
// height, its notices, the Edit and Mix windows and the saved view; a part
// of that which fails is logged and the others still run. Memory location
// 999 is recalled and removed only when this import made it. The groups
// that failed are reported at the end (the dialog only while `page` is
// shown, on `dialogs`) and given back with the routes that failed. A
// failure of an unguarded step reaches the caller after the restore. The
// progress is shown on `notifications`.
QCoro::Task<ImportOutcome> sessionDialogImport(QPointer<QWidget> page, QPointer<Navigator> dialogs,
                                               StateContainer &state, ProToolsImportSteps &steps,
                                               ImportRequest request, Notifications &notifications);

} // namespace velto
