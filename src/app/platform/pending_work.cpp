#include "platform/pending_work.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/pending_waits.h"
#include "platform/network.h"
#include "platform/process_runner.h"

namespace velto {

void endPendingWork()
{
    // Work ended here may start new work (a retry after a failed request);
    // each round ends that too. A task that restarts without end is left
    // after a bounded number of rounds rather than holding up the quit.
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds; ++round) {
        endPendingDelays();
        const bool waits = endPendingWaits();
        const bool replies = abortRunningReplies();
        const bool children = endRunningProcesses();
        if (!waits && !replies && !children) {
            // The manager's connection thread ends now, with the aborted
            // requests' parts, rather than racing the application's end.
            closeNetworkManager();
            return;
        }
    }
    logDebug(QStringLiteral("Work still restarted itself at quit; it is left unfinished."), LogLevel::error);
    closeNetworkManager();
}

} // namespace velto
