#pragma once

// Recalling a queued import session: the session is opened again, the entry's
// stored state goes back into the live state and the module screen starts
// afresh on it. The entry stays in the queue.

#include <QPointer>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class PreferenceStore;
class QueuePanelSteps;
class StateContainer;

// The import entry at `index`. The entry is copied when the recall starts and
// that copy is used throughout, so a queue changed meanwhile changes nothing
// here. A failure is logged and, while `context` is shown, reported in a
// snack bar. The batch-recalling flag is set for the recall and cleared
// 500 ms after it ended. The entry's switches are remembered in
// `preferences`.
QCoro::Task<void> recallImportSession(StateContainer &state, QueuePanelSteps &steps, int index,
                                      QPointer<QWidget> context, PreferenceStore &preferences);

} // namespace velto
