#pragma once

// Reads the DAW's routing destinations through the engine and puts them
// into the routing state.

#include "core/daw/logic/logic_process.h"
#include "core/models/track_model.h"

#include <qcoro/qcorotask.h>

namespace velto {

class EnginePresenter;
class ExportDataModel;
class InstrumentNotifier;
class ProcessRunner;
class RouteOutputNotifier;
class UtilityStates;
class ProToolsEnglishWarning;

// Import destinations of the DAW in use ("Pro Tools" or else Logic Pro):
// Pro Tools' replace the list, Logic Pro's are added to it. After a Pro Tools
// reading, each track without a destination gets the first one. Logic Pro
// is read with the local server at `localServer` through `logic`.
QCoro::Task<void> getOutputs(EnginePresenter &presenter, UtilityStates &utility, RouteOutputNotifier &routing,
                             InstrumentNotifier &instruments, QString localServer,
                             ProToolsEnglishWarning &englishWarning, ProcessRunner &runner, LogicProcess logic);
// Pro Tools only: refills the export destinations. Without a presenter a
// failure shows no panel (and no language warning).
QCoro::Task<void> getOutputsExport(EnginePresenter *presenter, UtilityStates &utility, RouteOutputNotifier &routing,
                                   ProToolsEnglishWarning *englishWarning, ProcessRunner &runner);
// Pro Tools only: refills the export destinations for the export settings.
QCoro::Task<void> getOutputsExportSettings(EnginePresenter &presenter, UtilityStates &utility,
                                           RouteOutputNotifier &routing, ProToolsEnglishWarning &englishWarning, ProcessRunner &runner);
// Logic Pro: the session's tracks as read, stored in the export data with
// the sample rate; their inputs and outputs become export destinations.
void applyLogicExportTracks(RouteOutputNotifier &routing, ExportDataModel &exportData, const TrackList &tracks,
                            int sampleRate);
// Logic Pro: reads every track and the default sample rate of the open
// project, applies them as above and brings Velto to the front again. A
// failure of the reading goes on to the caller with the import list emptied.
// The tracks come from the local server at `localServer`.
QCoro::Task<void> getOutputsLogicExport(RouteOutputNotifier &routing, ExportDataModel &exportData,
                                        QString localServer, LogicProcess logic);

} // namespace velto
