#pragma once

#include <QString>

// Builders of AppleScript texts that drive Pro Tools' windows through System
// Events. They only build text; callers run it with `osascript -e`.
namespace velto::scripts {

// `body` (lines indented by two tabs) inside tell application "System
// Events" / tell process "Pro Tools".
QString inProToolsProcess(const QString &body);

// The line that brings Pro Tools to the front, with its line break.
QString activateProTools();

// Brings the Edit window's track height to the bottom of its range (8 ×
// Control+Option+Down), then `steps` × Control+Option+Up.
QString trackHeightScript(int steps);

// Clicks the close button of the first Pro Tools window whose title
// contains `title`.
QString closeProToolsWindowsScript(const QString &title);

// Logs "False" for each window before the first whose title contains
// `title` and "True" for that one; nothing without windows.
QString hasProToolsWindowOpenScript(const QString &title);

// Cancels every Pro Tools dialog one of whose elements reads "Scroll To
// Track:"; other dialogs stay. Errors are swallowed inside the script.
QString closeScrollToViewScript();

} // namespace velto::scripts
