#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

// Asks macOS, through System Events, for the name of the process "Logic
// Pro" (12 s at most; a probe still running then is killed). Nothing when
// Logic Pro can be scripted, else the text that explains the refusal.
// Never fails.
QCoro::Task<std::optional<QString>> probeLogicAutomation();

// True when Logic Pro can be scripted. Otherwise shows the explanation in a
// "Can't control Logic Pro" dialog over the program's window (when one is
// shown), waits until it is closed, and answers false.
QCoro::Task<bool> ensureLogicAutomationReady();

// Opens the Automation pane of macOS Privacy & Security settings.
QCoro::Task<void> openAutomationSettings();

} // namespace velto
