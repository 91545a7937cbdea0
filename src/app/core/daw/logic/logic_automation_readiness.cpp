/*
 * Finds out whether Logic Pro can be scripted by running a small harmless script and turning its
 * outcome into either nothing or a text for the user. The probe sorts outcomes in a fixed order:
 * time limit, other exception, Logic not running, success, then a refusal explained from the error
 * stream. The readiness check builds on it and shows the text through the presenter, offering a
 * callback that opens the settings pane.
 */
#include "core/daw/logic/logic_automation_readiness.h"

#include "core/daw/engine_presenter.h"
#include "core/daw/logic/logic_process.h"
#include "core/services/applescript_runner.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "platform/process_runner.h"

#include <chrono>

namespace velto {

namespace {

using namespace std::chrono_literals;

constexpr auto kProbeLimit = 12s;

// NO_LOGIC is returned as an ordinary result, which keeps an absent process apart from a script
// error caused by missing permissions.
const QString kProbeScript = QStringLiteral("tell application \"System Events\"\n"
                                            "\tif not (exists process \"Logic Pro\") then return \"NO_LOGIC\"\n"
                                            "\treturn name of process \"Logic Pro\"\n"
                                            "end tell");

// Error codes are looked for in the stream as it came, words in a lower-case copy, so "Not
// authorized" matches "not authoriz". A text that fits neither permission group is quoted,
// trimmed, under the general advice.
QString refusalText(const QString &errorStream)
{
    const QString lower = errorStream.toLower();
    if (errorStream.contains(QStringLiteral("-1743")) || lower.contains(QStringLiteral("not authoriz")) ||
        lower.contains(QStringLiteral("not allowed")))
        return QStringLiteral("macOS is blocking Velto from controlling Logic Pro.\n\n"
                              "Open System Settings → Privacy & Security → Automation → Velto and "
                              "turn ON \"Logic Pro\" and \"System Events\". Then quit and reopen Velto.");
    if (errorStream.contains(QStringLiteral("-25211")) || lower.contains(QStringLiteral("assistive")) ||
        lower.contains(QStringLiteral("accessibility")))
        return QStringLiteral("Velto needs Accessibility permission.\n\n"
                              "Open System Settings → Privacy & Security → Accessibility, turn ON "
                              "Velto, then reopen it.");
    return QStringLiteral("Velto couldn't control Logic Pro.\n\n"
                          "Check Accessibility and Automation permissions for Velto in System "
                          "Settings, make sure Logic Pro is set to English, then try again.\n\n"
                          "Details: ") +
           errorStream.trimmed();
}

} // namespace

QCoro::Task<std::optional<QString>> probeLogicAutomation(LogicProcess logic)
{
    // Stays empty when the time limit strikes, which is how the check after the try block
    // recognizes a timeout. Other exceptions return their own text at once.
    std::optional<ScriptResult> result;
    try {
        // Written against "Logic Pro"; it asks for the process that runs.
        result = co_await logic.runScript(kProbeScript, kProbeLimit);
    } catch (const TimeoutError &) {
        result.reset();
    } catch (const std::exception &e) {
        co_return QStringLiteral("Velto couldn't reach Logic Pro: ") + errorText(e);
    }
    if (!result)
        co_return QStringLiteral("Logic Pro didn't respond in time.\n\n"
                                 "Make sure it's open and not waiting on a dialog (and that you "
                                 "allowed the macOS automation prompt), then try again.");
    // Must come before the success check: a script that returns NO_LOGIC has run normally, so it
    // would otherwise count as Logic being ready.
    if (result->stdoutText.trimmed() == u"NO_LOGIC")
        co_return QStringLiteral("Logic Pro isn't running.\n\n"
                                 "Open Logic Pro with a project, then try the import again.");
    // Exit code 0 alone is not enough; the result must also carry no execution error.
    if (result->exitCode == 0 && !result->hasExecutionError())
        co_return std::nullopt;
    co_return refusalText(result->stderrText);
}

QCoro::Task<bool> ensureLogicAutomationReady(EnginePresenter &presenter, LogicProcess logic)
{
    const auto refusal = co_await probeLogicAutomation(logic);
    ProcessRunner &runner = logic.runner();
    if (!refusal)
        co_return true;
    // The callback returns void and cannot await, so the opening of the pane is spawned and the
    // dialog stays responsive meanwhile.
    std::function<void()> openSettings = [&runner] {
        spawnGuarded(openAutomationSettings(runner), QStringLiteral("openAutomationSettings"));
    };
    // Nothing is probed again after the dialog closes. A user who has just granted the permission
    // still gets false here, and the next call finds the new state.
    co_await presenter.showLogicAutomationDialog(*refusal, std::move(openSettings));
    co_return false;
}

QCoro::Task<void> openAutomationSettings(ProcessRunner &runner)
{
    QStringList args;
    args << QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation");
    const ProcessResult r = co_await runner.run(QStringLiteral("open"), args);
    // Only a failure to launch `open` throws; its exit code is not examined.
    if (r.failedToStart)
        throw VeltoError(QStringLiteral("Could not run open: ") + r.errorString);
}

} // namespace velto
