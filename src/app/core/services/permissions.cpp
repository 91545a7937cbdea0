/*
 * Probes and requests the macOS privacy permissions by running small AppleScripts and reading what
 * they print. The two has... functions let exceptions through; probePermission wraps them for
 * callers that need a plain yes or no. The request functions are run for the system prompt they
 * bring up, so their failures are only logged.
 */
#include "core/services/permissions.h"

#include "core/logging/log.h"
#include "core/services/applescript_runner.h"
#include "core/utils/errors.h"
#include "platform/process_runner.h"

namespace velto {

QCoro::Task<bool> hasAccessibilityPermission(ProcessRunner &runner)
{
    const ScriptResult r = co_await runScript(permission_scripts::kAccessibility, runner);
    // Either sign is enough for a no: the refusal arrives on the error stream, the answer "false"
    // on the output.
    co_return !(r.stderrText.contains(QStringLiteral("not authorized")) ||
                r.stdoutText.contains(QStringLiteral("false")));
}

QCoro::Task<bool> hasAutomationPermission(ProcessRunner &runner)
{
    const ScriptResult r = co_await runScript(permission_scripts::kAutomation, runner);
    co_return !r.hasExecutionError();
}

QCoro::Task<bool> probePermission(Permission permission, ProcessRunner &runner)
{
    // Kept for the catch block too, where it picks the permission's name for the log line.
    const bool accessibility = permission == Permission::accessibility;
    try {
        bool granted = false;
        if (accessibility)
            granted = co_await hasAccessibilityPermission(runner);
        else
            granted = co_await hasAutomationPermission(runner);
        co_return granted;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Could not check the ") +
                 (accessibility ? QStringLiteral("Accessibility") : QStringLiteral("Automation")) +
                 QStringLiteral(" permission: ") + errorText(e));
    }
    co_return false;
}

QCoro::Task<void> checkAccessibilityPermissions(ProcessRunner &runner)
{
    // An exception from the probe passes to the caller, and the settings pane then stays closed.
    const bool granted = co_await hasAccessibilityPermission(runner);
    if (!granted)
        co_await openAccessibilityPreferences(runner);
}

QCoro::Task<void> requestAssistiveAccess(ProcessRunner &runner)
{
    try {
        const ScriptResult r = co_await runScript(permission_scripts::kAssistiveAccess, runner);
        // The error stream ends with a line break; the log line does not.
        QString error = r.stderrText;
        // Removes any mix of trailing breaks, so "denied\r\n" becomes "denied". A text of breaks
        // alone becomes empty and is not logged.
        while (error.endsWith(u'\n') || error.endsWith(u'\r'))
            error.chop(1);
        if (!error.isEmpty())
            logDebug(QStringLiteral("Error when requesting assistive access: ") + error);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Exception when requesting assistive access: ") + errorText(e));
    }
}

QCoro::Task<void> requestAutomationPermissions(ProcessRunner &runner)
{
    try {
        // The script's result is not read, since sending the query is what makes macOS ask.
        co_await runScript(permission_scripts::kRequestAutomation, runner);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Failed to request automation permissions: ") + errorText(e));
    }
}

QCoro::Task<void> openAccessibilityPreferences(ProcessRunner &runner)
{
    QStringList args;
    args << kAccessibilityPaneUrl;
    // `open` hands the address to the system, which shows the matching settings pane. Only a
    // failure to start the command is logged.
    const ProcessResult r = co_await runner.run(QStringLiteral("open"), args);
    if (r.failedToStart)
        logDebug(QStringLiteral("Could not open the Accessibility settings: ") + r.errorString);
}

} // namespace velto
