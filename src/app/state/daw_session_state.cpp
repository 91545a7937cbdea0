#include "state/daw_session_state.h"

#include "core/daw/session/daw_session.h"
#include "core/logging/log.h"
#include "state/session_info_notifier.h"
#include "state/utility_states.h"

namespace velto {

QCoro::Task<QString> getRunningDaw(UtilityStates &states, const DawDetectionService &detection)
{
    const std::optional<RunningDaw> running = co_await velto::getRunningDaw(detection);
    if (!running)
        co_return QStringLiteral("error");
    states.setDaw(*running);
    co_return runningDawText(*running);
}

QCoro::Task<void> getDawInstalled(UtilityStates &states, const DawDetectionService &detection)
{
    const std::optional<bool> protoolsSet = co_await velto::getDawInstalled(detection);
    if (protoolsSet)
        states.setProtoolsSet(*protoolsSet);
}

QCoro::Task<bool> setLogicSessionName(SessionInfoNotifier &session)
{
    const std::optional<QString> name = co_await readLogicSessionName();
    if (!name)
        co_return false;
    session.setSessionName(*name);
    co_return true;
}

QCoro::Task<bool> setLogicProSessionInfo(SessionInfoNotifier &session)
{
    const bool open = co_await logicProjectIsOpen();
    if (!open)
        session.setSessionName(kLogicClosed);
    co_return open;
}

void applyProToolsPoll(SessionInfoNotifier &session, const ProToolsPollResult &poll)
{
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
    if (poll.pathChanged) {
        session.setChangedSession(true);
        logDebug(QStringLiteral("DEBUG SESSION CHANGE: real session path change detected"));
    }
}

} // namespace velto
