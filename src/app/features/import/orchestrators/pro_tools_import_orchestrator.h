#pragma once

// Imports the tracks of the import list into the session open in Pro Tools,
// then routes them, strips silence and puts Pro Tools' windows and view back
// as the user had them.

#include <QPointer>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class Navigator;
class ProToolsImportSteps;
class StateContainer;

inline constexpr int kImportMainNotificationId = 4101;
inline constexpr int kImportRoutingNotificationId = 4102;

// One import of the tracks now in the import list, with the switches now in
// the holders. Ends early when Pro Tools is not English or when the import
// is stopped (the stop is read after the import batch and after routing).
// The groups that failed are reported at the end (the dialog only while
// `page` is shown, on `dialogs`). A failure of an unguarded step reaches the
// caller.
QCoro::Task<void> sessionDialogImport(QPointer<QWidget> page, QPointer<Navigator> dialogs, StateContainer &state,
                                      ProToolsImportSteps &steps);

} // namespace velto
