// Sessions: the session choosers and the DAW session watcher.

#include "root/program_screens.h"

#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/daw/session/daw_session.h"
#include "core/daw/session/pro_tools_poll.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "state/daw_session_state.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"

namespace velto {

QCoro::Task<void> ProgramScreens::sessionDialogProTools(QWidget *)
{
    logNotAvailable(QStringLiteral("The Pro Tools session chooser"));
    co_return;
}

QCoro::Task<void> ProgramScreens::sessionDialogLogicPro(QWidget *)
{
    logNotAvailable(QStringLiteral("The Logic Pro session chooser"));
    co_return;
}

QCoro::Task<void> ProgramScreens::sessionDialogNone(QWidget *)
{
    logNotAvailable(QStringLiteral("The session chooser"));
    co_return;
}

QCoro::Task<void> ProgramScreens::sessionDialogAll(QWidget *)
{
    logNotAvailable(QStringLiteral("The any-DAW session chooser"));
    co_return;
}

QCoro::Task<void> ProgramScreens::sessionDialogProToolsBatchImport(QWidget *)
{
    logNotAvailable(QStringLiteral("The import queue's session chooser"));
    co_return;
}

namespace {
constexpr int kWatchPeriodMs = 5000;

// Follows the open Pro Tools session every 5 seconds for the rest of the
// process: whether Pro Tools runs, then the session's facts.
QCoro::Task<void> watchProToolsSession(SessionInfoNotifier *session)
{
    int missCount = 0;
    QString lastPath;
    for (;;) {
        try {
            const bool running = co_await isProToolsRunning();
            Json info = Json::object();
            if (running)
                info = co_await getProToolsSessionInfo();
            const ProToolsPollResult poll =
                evaluateProToolsPoll(session->isBatchRecalling(), missCount, lastPath, running, info);
            missCount = poll.missCount;
            if (poll.sessionPathForCheck)
                lastPath = *poll.sessionPathForCheck;
            if (poll.sessionName && *poll.sessionName != session->sessionName() && *poll.sessionName != kProToolsClosed)
                logInfo(QStringLiteral("Open Pro Tools session: ") + *poll.sessionName);
            applyProToolsPoll(*session, poll);
        } catch (const WorkEnded &) {
            throw;
        } catch (const std::exception &e) {
            // One failed round never ends the watch.
            logDebug(QStringLiteral("Session watch round failed: ") + errorText(e));
        }
        co_await delay(kWatchPeriodMs);
    }
}
} // namespace

void ProgramScreens::perpetualCheckProtools()
{
    if (m_watcherStarted)
        return;
    m_watcherStarted = true;
    spawnGuarded(watchProToolsSession(&m_state.sessionInfoProvider()), QStringLiteral("perpetualCheckProtools"));
}

} // namespace velto
