#pragma once

#include "core/utils/stop_token.h"

namespace velto {

// The import's stop switch: "Stop import" sets it, an import run clears it
// when it starts. The orchestrators read it between their steps; the DAW
// engine gets processStopToken() and reads that. Nothing under way is
// interrupted.
bool processStopped();
// True requests the stop of the current run; false starts a fresh one, whose
// token has not stopped.
void setProcessStopped(bool stopped);
// The token of the current run.
StopToken processStopToken();

} // namespace velto
