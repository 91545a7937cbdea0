#include "core/services/permissions.h"

#include "core/logging/log.h"
#include "core/services/applescript_runner.h"
#include "core/utils/errors.h"
#include "platform/process_runner.h"

namespace velto {

QCoro::Task<bool> hasAccessibilityPermission()
{
    const ScriptResult r = co_await runScript(permission_scripts::kAccessibility);
    co_return !(r.stderrText.contains(QStringLiteral("not authorized")) ||
                r.stdoutText.contains(QStringLiteral("false")));
}

QCoro::Task<bool> hasAutomationPermission()
{
    const ScriptResult r = co_await runScript(permission_scripts::kAutomation);
    co_return !r.hasExecutionError();
}

QCoro::Task<bool> probePermission(Permission permission)
{
    const bool accessibility = permission == Permission::accessibility;
    try {
        bool granted = false;
        if (accessibility)
            granted = co_await hasAccessibilityPermission();
        else
            granted = co_await hasAutomationPermission();
        co_return granted;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Could not check the ") +
                 (accessibility ? QStringLiteral("Accessibility") : QStringLiteral("Automation")) +
                 QStringLiteral(" permission: ") + errorText(e));
    }
    co_return false;
}

QCoro::Task<void> checkAccessibilityPermissions()
{
    const bool granted = co_await hasAccessibilityPermission();
    if (!granted)
        co_await openAccessibilityPreferences();
}

QCoro::Task<void> requestAssistiveAccess()
{
    try {
        const ScriptResult r = co_await runScript(permission_scripts::kAssistiveAccess);
        // The error stream ends with a line break; the log line does not.
        QString error = r.stderrText;
        while (error.endsWith(u'\n') || error.endsWith(u'\r'))
            error.chop(1);
        if (!error.isEmpty())
            logDebug(QStringLiteral("Error when requesting assistive access: ") + error);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Exception when requesting assistive access: ") + errorText(e));
    }
}

QCoro::Task<void> requestAutomationPermissions()
{
    try {
        co_await runScript(permission_scripts::kRequestAutomation);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Failed to request automation permissions: ") + errorText(e));
    }
}

QCoro::Task<void> openAccessibilityPreferences()
{
    QStringList args;
    args << kAccessibilityPaneUrl;
    const ProcessResult r = co_await processRunner().run(QStringLiteral("open"), args);
    if (r.failedToStart)
        logDebug(QStringLiteral("Could not open the Accessibility settings: ") + r.errorString);
}

} // namespace velto
