/*
 * Carries answers from the DAW engine into the state holders. Most functions here are coroutines
 * that await a detection, a script or a process and then store what came back. An empty optional
 * means that there is no answer, and the stored value then stays as it was. applyProToolsPoll is
 * the exception in form: it gets a finished poll result and writes it without waiting.
 */
#include "state/daw_session_state.h"

#include <QPointer>

#include "core/daw/session/daw_session.h"
#include "core/logging/log.h"
#include "core/models/export_data_model.h"
#include "core/utils/errors.h"
#include "platform/process_runner.h"
#include "state/session_info_notifier.h"
#include "state/utility_states.h"

namespace velto {

namespace {
// The longest wait for `pgrep`.
constexpr int kProToolsCheckLimitMs = 10'000;
} // namespace

QCoro::Task<std::optional<RunningDaw>> getRunningDaw(UtilityStates &states, const DawDetectionService &detection)
{
    // The qualified call picks the engine's one-argument overload, which does the detection; it is
    // not a recursion.
    const std::optional<RunningDaw> running = co_await velto::getRunningDaw(detection);
    if (running)
        states.setDaw(*running);
    co_return running;
}

QCoro::Task<void> getDawInstalled(UtilityStates &states, const DawDetectionService &detection)
{
    // An answer of false is stored too; just a missing answer leaves the flag alone.
    const std::optional<bool> protoolsSet = co_await velto::getDawInstalled(detection);
    if (protoolsSet)
        states.setProtoolsSet(*protoolsSet);
}

QCoro::Task<bool> setLogicSessionName(SessionInfoNotifier &session, LogicProcess logic)
{
    // The holder may go with the program's state while Logic Pro answers.
    const QPointer<SessionInfoNotifier> alive(&session);
    const std::optional<QString> name = co_await readLogicSessionName(logic);
    if (!name || !alive)
        co_return false;
    session.setSessionName(*name);
    co_return true;
}

QCoro::Task<bool> setLogicProSessionInfo(SessionInfoNotifier &session, LogicProcess logic)
{
    // Three outcomes: no answer gives false and keeps the name, a closed project gives false and
    // stores the marker, an open one gives true without touching the name.
    const std::optional<bool> open = co_await logicProjectIsOpen(logic);
    if (!open)
        co_return false; // unknown: the name stays as it is
    if (!*open)
        session.setSessionName(kLogicClosed);
    co_return *open;
}

QCoro::Task<bool> proToolsRunning(UtilityStates &states, ProcessRunner &runner)
{
    try {
        ProcessOptions options;
        options.timeoutMs = kProToolsCheckLimitMs;
        const QStringList args{QStringLiteral("Pro Tools")};
        const ProcessResult r = co_await runner.run(QStringLiteral("pgrep"), args, options);
        logDebug(QStringLiteral("Pro Tools is running: ") + r.stdoutText());
        // pgrep prints the ids of matching processes, so empty output means that none matched.
        if (r.failedToStart || r.timedOut || r.stdoutText().isEmpty())
            co_return false;
        states.setIsProtoolsRunning();
        co_return true;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("proToolsRunning failed: ") + errorText(e));
    }
    co_return false;
}

QCoro::Task<bool> getLogicProjectPath(SessionInfoNotifier &session, ExportDataModel &exportData, LogicProcess logic)
{
    const std::optional<QString> path = co_await readLogicProjectPath(logic);
    if (!path || path->isEmpty())
        co_return false;
    session.setSessionPath(*path);
    // Drops the last path section: "/Users/a/Song.logicx" gives "/Users/a".
    const QString folder = path->section(u'/', 0, -2);
    exportData.setLocation(LocationModel(false, folder));
    co_return true;
}

void applyProToolsPoll(SessionInfoNotifier &session, const ProToolsPollResult &poll)
{
    // The change flag is raised before the new path is stored below, so it is already set when the
    // path changes.
    if (poll.pathChanged) {
        session.setChangedSession(true);
        logDebug(QStringLiteral("DEBUG SESSION CHANGE: real session path change detected"));
    }
    if (poll.sessionPathForCheck)
        session.setSessionPathForCheck(*poll.sessionPathForCheck);
    if (poll.sessionName)
        session.setSessionName(*poll.sessionName);
    if (poll.sessionPath)
        session.setSessionPath(*poll.sessionPath);
    if (poll.sampleRate)
        session.setSessionSampleRate(*poll.sampleRate);
    if (poll.bitDepth)
        session.setSessionBitDepth(*poll.bitDepth);
}

} // namespace velto
