#pragma once

// Recalling a queued export session: the session is opened again and a new
// export screen starts on a copy of the entry. The entry stays in the queue.

#include <qcoro/qcorotask.h>

namespace velto {

class ExportQueuePanelSteps;
class StateContainer;

// The export entry at `index`, opened in the DAW it records, handed to a new
// export screen as a copy (formats and destinations copied too). The
// batch-recalling flag is set for the recall and cleared 500 ms after it
// ended; a failure reaches the caller.
QCoro::Task<void> recallExportSession(StateContainer &state, ExportQueuePanelSteps &steps, int index);

} // namespace velto
