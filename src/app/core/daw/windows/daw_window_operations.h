#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// UI-scripting steps that put the DAW's windows into the state the next
// automation step expects. A script that fails inside AppleScript is logged
// (one fixed debug line) and otherwise ignored; only a failure to start
// osascript reaches the caller.
namespace velto {

// Pro Tools (menu bar 1 of process "Pro Tools").
QCoro::Task<void> setMixView();
// Window > "Edit", bounded to 30 s.
QCoro::Task<void> setEditView();
QCoro::Task<void> openColorPalette();
QCoro::Task<void> openProToolsColorPalette();
QCoro::Task<void> closeProToolsColorPalette();
// Closes the first Pro Tools window whose title contains `title`.
QCoro::Task<void> closeProToolsWindow(QString title);
// True when a Pro Tools window's title contains `title`.
QCoro::Task<bool> hasProToolsWindowOpen(QString title);
// Cancels an open "Scroll To Track" dialog; other dialogs stay. The
// script's answer is not read.
QCoro::Task<void> closeScrollToView();

// Logic Pro, through the Logic script runner (no time limit).
QCoro::Task<void> closeMixerLogic();
QCoro::Task<void> createNewTrackDialog();
QCoro::Task<void> reopenLogic();

} // namespace velto
