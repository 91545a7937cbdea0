#pragma once

// Applies the engine's answers about the DAW and its session to the state
// holders.

#include "core/daw/logic/logic_process.h"
#include "core/daw/session/daw_detection.h"
#include "core/daw/session/pro_tools_poll.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class ExportDataModel;
class ProcessRunner;
class SessionInfoNotifier;
class UtilityStates;

// Detects the running DAW and stores it (only on change); none is returned
// and nothing stored when detection failed.
QCoro::Task<std::optional<RunningDaw>> getRunningDaw(UtilityStates &states, const DawDetectionService &detection);
// Sets protoolsSet from the installed DAWs.
QCoro::Task<void> getDawInstalled(UtilityStates &states, const DawDetectionService &detection);

// The Logic scripts below run through `logic`; pgrep and the path script on
// `runner`.

// Stores the open Logic project's name; false (nothing stored) without one.
QCoro::Task<bool> setLogicSessionName(SessionInfoNotifier &session, LogicProcess logic);
// False with "@@@LOGICCLOSED@@@" stored when no Logic project is open;
// false with nothing stored when the title script was killed or failed.
QCoro::Task<bool> setLogicProSessionInfo(SessionInfoNotifier &session, LogicProcess logic);

// `pgrep "Pro Tools"`: true (and isProtoolsRunning turned on) when it
// printed anything; false on any failure, leaving the flag as it was.
QCoro::Task<bool> proToolsRunning(UtilityStates &states, ProcessRunner &runner);

// Reads the open Logic project's path into the session path and makes its
// folder the export location; changes nothing and gives false when the
// script fails.
QCoro::Task<bool> getLogicProjectPath(SessionInfoNotifier &session, ExportDataModel &exportData, LogicProcess logic);

// Writes the fields of one session-watch poll that are set, each only when
// it differs, and flags a real change of the session path.
void applyProToolsPoll(SessionInfoNotifier &session, const ProToolsPollResult &poll);

} // namespace velto
