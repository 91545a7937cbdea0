#include "state/process_stopped.h"

namespace velto {

namespace {
// Read and written on the event loop only.
StopSource &currentRun()
{
    static StopSource source;
    return source;
}
} // namespace

bool processStopped()
{
    return currentRun().stop_requested();
}

void setProcessStopped(bool stopped)
{
    if (stopped)
        currentRun().request_stop();
    else if (currentRun().stop_requested())
        currentRun() = StopSource();
}

StopToken processStopToken()
{
    return currentRun().get_token();
}

} // namespace velto
