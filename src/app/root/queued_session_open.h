#pragma once

#include "core/daw/session/batch_zivaro.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class EngineServices;
class SessionInfoNotifier;

// Opens a queued session through the engine and checks that the DAW shows
// it (BatchZivaro::openQueuedSession). The session holders then name what
// the DAW reported: the opened session, or after a failure the session the
// DAW shows instead (the "closed" name of the DAW when it shows none). A
// failure reaches the caller.
QCoro::Task<BatchZivaro::OpenedSession> openQueuedInProgram(EngineServices &engine, SessionInfoNotifier &session,
                                                            BatchZivaro::QueuedSession entry);

// The holders name `shown`, or no session of `daw` when it is none.
void holdShownSession(SessionInfoNotifier &session, Daw daw, const std::optional<BatchZivaro::OpenedSession> &shown);

} // namespace velto
