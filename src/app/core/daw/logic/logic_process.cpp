/*
 * Finds the name under which Logic Pro is running and runs AppleScript against that name. Scripts
 * are written for the process "Logic Pro"; before each run the name is looked up with pgrep and
 * replaced in the script if it differs. The name found is remembered in a state shared with the
 * running coroutines, and is checked again at each lookup. The free functions at the end build on
 * this to look for a project window and to save and close it, while opening a project goes through
 * the system's `open` command.
 */
#include "core/daw/logic/logic_process.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "platform/process_runner.h"

namespace velto {

namespace {

const QString kDefaultName = QStringLiteral("Logic Pro");

QCoro::Task<bool> isRunning(QString name, ProcessRunner &runner)
{
    QStringList args;
    // -x asks pgrep for an exact name, so a process whose name merely contains it is not taken for
    // Logic.
    args << QStringLiteral("-x") << name;
    const ProcessResult r = co_await runner.run(QStringLiteral("pgrep"), args);
    if (r.failedToStart)
        throw VeltoError(QStringLiteral("Could not run pgrep: ") + r.errorString);
    // pgrep exits with 0 only when a process matched; any other code reads as not running.
    co_return r.exitCode == 0;
}

QString keystrokeScript(const QString &key)
{
    return QStringLiteral("tell application \"Logic Pro\" to activate\n"
                          "tell application \"System Events\"\n"
                          "\ttell process \"Logic Pro\"\n"
                          "\t\tkeystroke %1 using command down\n"
                          "\tend tell\n"
                          "end tell")
        .arg(appleScriptString(key));
}

} // namespace

LogicProcess::LogicProcess(std::shared_ptr<ProcessRunner> runner)
    : m_shared(std::make_shared<Shared>(Shared{std::move(runner), QString()}))
{
}

// The shared pointer has no owner behind it and will not delete the runner. The caller must keep
// the runner alive for as long as this object or one of its tasks is in use.
LogicProcess::LogicProcess(ProcessRunner &runner)
    : LogicProcess(std::shared_ptr<ProcessRunner>(std::shared_ptr<ProcessRunner>(), &runner))
{
}

// The public methods pass the shared state to static coroutines, which hold it by value. A task
// therefore stays valid even if the LogicProcess it came from is gone.
QCoro::Task<std::optional<QString>> LogicProcess::runningName() const { return runningNameOf(m_shared); }

QCoro::Task<std::optional<QString>> LogicProcess::runningNameOf(std::shared_ptr<Shared> shared)
{
    // A copy is needed because another call may change shared->name while this one waits for
    // pgrep.
    const QString remembered = shared->name;
    if (!remembered.isEmpty()) {
        if (co_await isRunning(remembered, *shared->runner))
            co_return remembered;
        // Only forget what this call looked at; an overlapping call may
        // already have stored a newer name.
        if (shared->name == remembered)
            shared->name.clear();
    }
    // The order of the candidates decides when more than one of them is running.
    for (const QString &candidate : logicProcessCandidates()) {
        if (co_await isRunning(candidate, *shared->runner)) {
            shared->name = candidate;
            co_return candidate;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<QString> LogicProcess::name() const { return nameOf(m_shared); }

QCoro::Task<QString> LogicProcess::nameOf(std::shared_ptr<Shared> shared)
{
    const auto running = co_await runningNameOf(std::move(shared));
    // With nothing running the default name is returned, so a caller that must tell the two cases
    // apart has to use runningName().
    co_return running.value_or(kDefaultName);
}

// Only the name directly after "process " or "application " is replaced, quotes included. For a
// process named "Logic X", `tell process "Logic Pro"` becomes `tell process "Logic X"`, while the
// same words elsewhere in the script stay.
QString scriptForLogicProcess(const QString &script, const QString &processName)
{
    if (processName == kDefaultName)
        return script;
    const QString quotedDefault = appleScriptString(kDefaultName);
    const QString quotedName = appleScriptString(processName);
    QString out = script;
    out.replace(QStringLiteral("process ") + quotedDefault, QStringLiteral("process ") + quotedName);
    out.replace(QStringLiteral("application ") + quotedDefault,
                QStringLiteral("application ") + quotedName);
    return out;
}

QCoro::Task<ScriptResult> LogicProcess::runScript(QString script,
                                                 std::optional<std::chrono::milliseconds> timeout) const
{
    return runScriptOn(m_shared, std::move(script), timeout);
}

QCoro::Task<ScriptResult> LogicProcess::runScriptOn(std::shared_ptr<Shared> shared, QString script,
                                                    std::optional<std::chrono::milliseconds> timeout)
{
    // `shared` is copied here, not moved, because its runner is still needed below.
    const QString running = co_await nameOf(shared);
    const QString adapted = scriptForLogicProcess(script, running);
    if (!timeout)
        co_return co_await velto::runScript(adapted, *shared->runner);
    // The limit covers the script alone; the pgrep lookups before it are not counted.
    auto result = co_await runScriptBounded(adapted, *timeout, *shared->runner);
    if (!result) {
        // The cast drops fractions, so a limit of 1500 ms is reported as 1s.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*timeout).count();
        throw TimeoutError(QStringLiteral("Logic Pro script timed out after %1s").arg(seconds));
    }
    co_return *result;
}

QCoro::Task<void> LogicProcess::runScriptUnread(QString script) const
{
    return runScriptUnreadOn(m_shared, std::move(script));
}

QCoro::Task<void> LogicProcess::runScriptUnreadOn(std::shared_ptr<Shared> shared, QString script)
{
    // Only the script's result is dropped. An exception, such as pgrep failing to start, still
    // reaches whoever awaits the task.
    const ScriptResult unused = co_await runScriptOn(std::move(shared), std::move(script), std::nullopt);
    Q_UNUSED(unused);
}

// True needs a window whose name contains "- Tracks", so Logic running without such a window gives
// false.
QCoro::Task<bool> checkLogicRunning(LogicProcess logic)
{
    const QString script = QStringLiteral("tell application \"System Events\"\n"
                                          "\ttell process \"Logic Pro\"\n"
                                          "\t\ttry\n"
                                          "\t\t\tset projectWindow to first window whose name contains \"- Tracks\"\n"
                                          "\t\t\tlog \"true\"\n"
                                          "\t\ton error\n"
                                          "\t\t\tlog \"false\"\n"
                                          "\t\tend try\n"
                                          "\tend tell\n"
                                          "end tell");
    const ScriptResult r = co_await logic.runScript(script);
    if (r.exitCode != 0)
        co_return false;
    // AppleScript's `log` writes to standard error when run by osascript, hence the answer is read
    // from there.
    co_return r.stderrText.trimmed().toLower().contains(QStringLiteral("true"));
}

QCoro::Task<void> openProjectLogic(QString path, ProcessRunner &runner)
{
    QStringList args;
    args << path;
    const ProcessResult r = co_await runner.run(QStringLiteral("open"), args);
    if (r.failedToStart)
        throw VeltoError(QStringLiteral("Could not run open: ") + r.errorString);
    // A path that `open` refuses is only logged; the caller gets no sign of it.
    if (r.exitCode != 0)
        logDebug(QStringLiteral("Opening logic pro failed"));
}

QCoro::Task<bool> closeLogic(LogicProcess logic)
{
    const ScriptResult saved = co_await logic.runScript(keystrokeScript(QStringLiteral("s")));
    // Closing is skipped when the save script fails, so that Command-W is not sent to an unsaved
    // project.
    if (saved.exitCode != 0) {
        logDebug(QStringLiteral("Save logic pro failed"));
        co_return false;
    }
    const ScriptResult closed = co_await logic.runScript(keystrokeScript(QStringLiteral("w")));
    // True means that both keystroke scripts ran without error; it does not wait for the window to
    // be gone.
    co_return closed.exitCode == 0;
}

} // namespace velto
