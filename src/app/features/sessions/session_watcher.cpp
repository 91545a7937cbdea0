#include "features/sessions/session_watcher.h"

#include "core/daw/session/daw_session.h"
#include "core/daw/session/pro_tools_poll.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "platform/process_runner.h"
#include "state/daw_session_state.h"
#include "state/session_info_notifier.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"

namespace velto {

namespace {

// The watcher's own lines: its warnings reach the log, its running notes
// (every 5 s) do not.
void watcherWarning(const QString &text) { logDebug(QStringLiteral("PerpetualCheckProtools: ") + text); }

} // namespace

SessionWatcher::SessionWatcher(StateContainer &state, const DawDetectionService &detection,
                               const SessionInfoRepository &sessionInfo, ProcessRunner &runner,
                               LogicProcess logic, std::function<QCoro::Task<void>()> setSession)
    : m_state(state), m_detection(detection), m_sessionInfo(sessionInfo), m_runner(runner), m_logic(logic),
      m_setSession(std::move(setSession))
{
}

SessionWatcher::~SessionWatcher() { *m_alive = false; }

void SessionWatcher::perpetualCheckProtools()
{
    if (m_started)
        return;
    m_started = true;
    m_missCount = 0;
    spawnGuarded(loop(this, m_alive), QStringLiteral("perpetualCheckProtools"));
}

QCoro::Task<void> SessionWatcher::loop(SessionWatcher *self, std::shared_ptr<bool> alive)
{
    while (*alive) {
        co_await self->runCycle();
        if (!*alive)
            co_return;
        co_await delay(kPauseMs);
    }
}

QCoro::Task<void> SessionWatcher::runCycle()
{
    try {
        co_await cycle();
    } catch (const std::exception &e) {
        watcherWarning(QStringLiteral("perpetual loop iteration error: ") + errorText(e));
    }
}

QCoro::Task<void> SessionWatcher::cycle()
{
    // The watcher may go while a reading is under way (its state with it):
    // after each wait, nothing of it is touched unless it is still there.
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<RunningDaw> detected = co_await velto::getRunningDaw(m_detection);
    if (!*alive)
        co_return;
    if (detected)
        m_state.utilityStatesProvider().setDaw(*detected);
    // Detection looks for Logic Pro only; Pro Tools is looked for here, so
    // that an open Pro Tools session is followed (and never reported closed
    // while it is open).
    switch (m_state.utilityStatesProvider().daw()) {
    case RunningDaw::logic: {
        const std::optional<bool> proTools = co_await proToolsProcessRuns();
        if (!*alive)
            co_return;
        if (proTools.value_or(false))
            co_await bothCycle();
        else
            co_await logicCycle();
        break;
    }
    case RunningDaw::protools: {
        const std::optional<bool> running = co_await proToolsProcessRuns();
        if (!*alive)
            co_return;
        co_await proToolsCycle(running, true);
        break;
    }
    case RunningDaw::none:
        // Nothing runs: no process is looked for, the cycle counts a miss.
        co_await proToolsCycle(false, false);
        break;
    case RunningDaw::all: co_await bothCycle(); break;
    case RunningDaw::unknown: break;
    }
}

QCoro::Task<void> SessionWatcher::logicCycle()
{
    m_state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    const std::shared_ptr<bool> alive = m_alive;
    co_await readLogicProject();
    if (*alive)
        m_missCount = 0;
}

QCoro::Task<void> SessionWatcher::readLogicProject()
{
    SessionInfoNotifier &session = m_state.sessionInfoProvider();
    const QString before = session.sessionName();
    const std::shared_ptr<bool> alive = m_alive;
    const bool read = co_await setLogicSessionName(session, m_logic);
    if (!*alive)
        co_return;
    if (read && session.sessionName() != before && !session.sessionName().isEmpty() &&
        session.sessionName() != kLogicClosed)
        logInfo(QStringLiteral("Open Logic Pro project: ") + session.sessionName());
}

QCoro::Task<std::optional<bool>> SessionWatcher::proToolsProcessRuns()
{
    ProcessOptions options;
    options.timeoutMs = kProcessCheckLimitMs;
    const QStringList args{QStringLiteral("Pro Tools")};
    const ProcessResult r = co_await m_runner.run(QStringLiteral("pgrep"), args, options);
    if (r.failedToStart) {
        watcherWarning(QStringLiteral("Error checking Pro Tools process: ") + r.errorString);
        co_return std::nullopt;
    }
    co_return !r.stdoutText().trimmed().isEmpty();
}

QCoro::Task<void> SessionWatcher::proToolsCycle(std::optional<bool> running, bool setDaw)
{
    if (running) {
        Json info = Json::object();
        if (*running) {
            const std::shared_ptr<bool> alive = m_alive;
            try {
                Json read = co_await m_sessionInfo.getSessionInfo();
                info = std::move(read);
            } catch (const std::exception &e) {
                watcherWarning(QStringLiteral("Error fetching session name: ") + errorText(e));
                info = Json::object();
            }
            if (!*alive)
                co_return;
        }
        applyPoll(*running, info);
    }
    if (setDaw)
        m_state.utilityStatesProvider().setCurrentDaw(Daw::protools);
}

void SessionWatcher::applyPoll(bool running, const Json &info)
{
    SessionInfoNotifier &session = m_state.sessionInfoProvider();
    const ProToolsPollResult poll =
        evaluateProToolsPoll(session.isBatchRecalling(), m_missCount, session.sessionPathForCheck(), running, info);
    if (poll.sessionName && *poll.sessionName != session.sessionName() && *poll.sessionName != kProToolsClosed)
        logInfo(QStringLiteral("Open Pro Tools session: ") + *poll.sessionName);
    applyProToolsPoll(session, poll);
    m_missCount = poll.missCount;
}

QCoro::Task<void> SessionWatcher::bothCycle()
{
    QString logicName;
    QString proToolsName;
    Json info = Json::object();
    const std::shared_ptr<bool> alive = m_alive;
    try {
        QString read = co_await getLogicSessionName(m_logic);
        logicName = read;
        // The watcher (and all it holds) may have gone meanwhile.
        if (!*alive)
            co_return;
        Json facts = co_await m_sessionInfo.getSessionInfo();
        info = std::move(facts);
        logDebug(QStringLiteral("ppt: ") + json::textOf(info));
        proToolsName = json::stringOr(info, "session_name");
    } catch (const std::exception &e) {
        logDebug(errorText(e));
        proToolsName.clear();
    }
    if (!*alive)
        co_return;
    UtilityStates &utility = m_state.utilityStatesProvider();
    if (!logicName.isEmpty() && !proToolsName.isEmpty())
        co_return;
    if (!proToolsName.isEmpty()) {
        utility.setCurrentDaw(Daw::protools);
        // The set-up drives the DAW: not while other DAW work holds it.
        if (m_setSession && !m_state.dawWorkProvider().busy()) {
            // The session set-up stores the facts and shows that the
            // session opens meanwhile.
            const std::function<QCoro::Task<void>()> setSession = m_setSession;
            co_await setSession();
            if (!*alive)
                co_return;
        }
        // The facts just read are stored as a Pro Tools poll stores them, so
        // that a later change of the session is noticed too.
        applyPoll(true, info);
        co_return;
    }
    if (!logicName.isEmpty()) {
        utility.setCurrentDaw(Daw::logicpro);
        co_await readLogicProject();
        if (!*alive)
            co_return;
        m_missCount = 0;
        co_return;
    }
    ++m_missCount;
    if (m_missCount >= 3)
        m_state.sessionInfoProvider().setSessionName(kProToolsClosed);
}

} // namespace velto
