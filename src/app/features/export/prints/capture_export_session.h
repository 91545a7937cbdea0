#pragma once

#include "features/export/prints/print_settings_seams.h"

#include <qcoro/qcorotask.h>

namespace velto {

class StateContainer;

// Who asks for the capture: it names the log line. The print-queue tile of
// the Pro Tools chooser always queues a Pro Tools entry and never reads a
// Logic Pro project path. "Print queue" of the export queue panel logs as
// the tile does but keeps the detected DAW.
enum class CaptureCaller { print, addToQueue, printQueue, queuePanel };

// Puts the open session into the export queue: the export data with the
// print settings' formats, and the export sources, both as deep copies
// (later edits of the live state never reach the entry), tagged with the
// DAW; on Logic Pro the project's path is read first. An entry of the same
// session path is replaced.
QCoro::Task<void> captureExportSession(StateContainer &state, CaptureCaller caller, PrintSettingsSeams seams);

} // namespace velto
