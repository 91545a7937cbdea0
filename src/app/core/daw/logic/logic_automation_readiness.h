#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class EnginePresenter;
class LogicProcess;
class ProcessRunner;

// Asks macOS, through System Events, for the name of the Logic process
// that runs (under whichever name `logic` finds; 12 s at most; a probe
// still running then is killed). Nothing when Logic Pro can be scripted,
// else the text that explains the refusal. Never fails.
QCoro::Task<std::optional<QString>> probeLogicAutomation(LogicProcess logic);

// True when Logic Pro can be scripted. Otherwise has the presenter show the
// explanation in the "Can't control Logic Pro" dialog, whose "Open Settings"
// opens the Automation pane, waits until it is closed, and answers false.
QCoro::Task<bool> ensureLogicAutomationReady(EnginePresenter &presenter, LogicProcess logic);

// Opens the Automation pane of macOS Privacy & Security settings.
QCoro::Task<void> openAutomationSettings(ProcessRunner &runner);

} // namespace velto
