/*
 * Opens one queued session through the engine and then makes the session notifier agree with what
 * the DAW reported. A successful open and a SessionNotOpenedError both pass through
 * holdShownSession before the result is returned or the error is thrown on.
 */
#include "root/queued_session_open.h"

#include "core/daw/engine_services.h"
#include "core/daw/session/daw_session.h"
#include "core/daw/session/pro_tools_poll.h"
#include "core/logging/log.h"
#include "state/session_info_notifier.h"

#include <QPointer>

namespace velto {

void holdShownSession(SessionInfoNotifier &session, Daw daw, const std::optional<BatchZivaro::OpenedSession> &shown)
{
    if (shown) {
        session.setSessionName(shown->name);
        session.setSessionPath(shown->path);
        return;
    }
    session.setSessionName(daw == Daw::logicpro ? kLogicClosed : kProToolsClosed);
    session.setSessionPath(QString());
}

QCoro::Task<BatchZivaro::OpenedSession> openQueuedInProgram(EngineServices &engine, SessionInfoNotifier &session,
                                                            BatchZivaro::QueuedSession entry)
{
    // The notifier may be destroyed while the open is awaited, so it is held weakly and tested
    // before use.
    QPointer<SessionInfoNotifier> holder(&session);
    // Read here because entry is moved into the call below.
    const Daw daw = entry.daw;
    std::optional<BatchZivaro::SessionNotOpenedError> refused;
    try {
        const BatchZivaro::OpenedSession opened =
            co_await BatchZivaro::openQueuedSession(engine.ptsl(), engine.sessionInfo(), std::move(entry),
                                                    engine.paths().applicationsFolder, engine.runner(), engine.logic());
        if (holder)
            holdShownSession(*holder, daw, opened);
        co_return opened;
    } catch (const BatchZivaro::SessionNotOpenedError &e) {
        refused = e;
    }
    if (holder)
        holdShownSession(*holder, daw, refused->shown());
    // refused is set whenever this line is reached: success has returned above, and other
    // exception types leave the coroutine from the try block.
    throw *refused;
}

} // namespace velto
