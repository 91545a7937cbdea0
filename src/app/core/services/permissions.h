#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;

// The macOS privacy permissions that DAW automation needs: Automation
// (Apple events to System Events) and Accessibility (UI scripting). The
// probes and requests run on `runner`.


inline const QString kAccessibilityPaneUrl =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
inline const QString kAutomationPaneUrl =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation");

// False when System Events answers "not authorized" or "false". A failure to
// run osascript is raised.
QCoro::Task<bool> hasAccessibilityPermission(ProcessRunner &runner);
// False when the probe's error stream holds "execution error". A failure to
// run osascript is raised.
QCoro::Task<bool> hasAutomationPermission(ProcessRunner &runner);
enum class Permission { accessibility, automation };
// The probe of the screens that wait for a permission: whether it is
// granted. A probe that cannot run counts as "not granted" (so that a poll
// asks again) and is logged as "Could not check the Accessibility
// permission: " (or Automation) and the reason.
QCoro::Task<bool> probePermission(Permission permission, ProcessRunner &runner);

// Opens the Accessibility pane when the permission is missing.
QCoro::Task<void> checkAccessibilityPermissions(ProcessRunner &runner);
// Harmless System Events queries that make macOS ask for the permissions;
// they only log their failures.
QCoro::Task<void> requestAssistiveAccess(ProcessRunner &runner);
QCoro::Task<void> requestAutomationPermissions(ProcessRunner &runner);
QCoro::Task<void> openAccessibilityPreferences(ProcessRunner &runner);

// The probe and request scripts.
namespace permission_scripts {
inline const QString kAccessibility =
    QStringLiteral("tell application \"System Events\" to get UI elements enabled");
inline const QString kAutomation = QStringLiteral(
    "set granted to false\n"
    "tell application \"System Events\"\n"
    "set frontApp to name of first application process whose frontmost is true\n"
    "end tell\n"
    "try\n"
    "tell application frontApp to get name\n"
    "set granted to true\n"
    "end try\n"
    "return granted");
inline const QString kAssistiveAccess =
    QStringLiteral("tell application \"System Events\"\nget version\nend tell");
inline const QString kRequestAutomation = QStringLiteral(
    "tell application \"System Events\"\n"
    "return name of first application process whose frontmost is true\n"
    "end tell");
} // namespace permission_scripts

} // namespace velto
