#pragma once

#include "core/models/velto_session.h"
#include "state/session_queue_notifier.h"

namespace velto {

// The export queue.
class ExportSessionStateNotifier : public SessionQueueNotifier<VeltoSessionExport> {
    Q_OBJECT
public:
    using SessionQueueNotifier::SessionQueueNotifier;
};

} // namespace velto
