#pragma once

#include "features/export/prints/print_settings_seams.h"

#include <qcoro/qcorotask.h>

namespace velto {

class StateContainer;

// Who asks for the capture: it names the log line. "Print queue" of the
// export queue panel logs as the chooser's print-queue tile does.
enum class CaptureCaller { print, addToQueue, printQueue, queuePanel };

// Puts the open session into the export queue: the export data with the
// print settings' formats, and the export sources, both as deep copies
// (later edits of the live state never reach the entry), tagged with the
// DAW the session is open in (with both running, the one the user chose); on
// Logic Pro the project's path is read first, and the capture fails,
// queuing nothing, when it cannot be read. An entry of the same session is
// replaced.
QCoro::Task<void> captureExportSession(StateContainer &state, CaptureCaller caller, PrintSettingsSeams seams);

} // namespace velto
