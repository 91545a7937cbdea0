#include "state/process_stopped.h"

namespace velto {

namespace {
// Read and written on the event loop only.
bool g_processStopped = false;
} // namespace

bool processStopped()
{
    return g_processStopped;
}

void setProcessStopped(bool stopped)
{
    g_processStopped = stopped;
}

} // namespace velto
