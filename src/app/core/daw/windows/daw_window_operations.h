#pragma once

#include "core/daw/logic/logic_process.h"

#include <QString>
#include <qcoro/qcorotask.h>

// UI-scripting steps that put the DAW's windows into the state the next
// automation step expects. A script that fails inside AppleScript is logged
// (one fixed debug line) and otherwise ignored; only a failure to start
// osascript reaches the caller.
namespace velto {

class ProcessRunner;

// Every Pro Tools step runs its script with `runner`.

// Pro Tools (menu bar 1 of process "Pro Tools").
QCoro::Task<void> setMixView(ProcessRunner &runner);
// Window > "Edit", bounded to 30 s.
QCoro::Task<void> setEditView(ProcessRunner &runner);
QCoro::Task<void> openColorPalette(ProcessRunner &runner);
QCoro::Task<void> openProToolsColorPalette(ProcessRunner &runner);
QCoro::Task<void> closeProToolsColorPalette(ProcessRunner &runner);
// Closes the first Pro Tools window whose title contains `title`.
QCoro::Task<void> closeProToolsWindow(QString title, ProcessRunner &runner);
// True when a Pro Tools window's title contains `title`.
QCoro::Task<bool> hasProToolsWindowOpen(QString title, ProcessRunner &runner);
// Cancels an open "Scroll To Track" dialog; other dialogs stay. The
// script's answer is not read.
QCoro::Task<void> closeScrollToView(ProcessRunner &runner);

// Logic Pro, under the running process name of `logic` (no time limit).
QCoro::Task<void> closeMixerLogic(LogicProcess logic);
QCoro::Task<void> createNewTrackDialog(LogicProcess logic);
QCoro::Task<void> reopenLogic(LogicProcess logic);

} // namespace velto
