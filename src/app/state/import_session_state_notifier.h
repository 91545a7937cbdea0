#pragma once

#include "core/models/velto_session.h"
#include "state/session_queue_notifier.h"

namespace velto {

// The import queue.
class ImportSessionStateNotifier : public SessionQueueNotifier<VeltoSessionImport> {
    Q_OBJECT
public:
    using SessionQueueNotifier::SessionQueueNotifier;
};

} // namespace velto
