#pragma once

namespace velto {

// The process-wide import stop flag: false at start, set by "Stop import"
// and cleared when an import run starts. The import orchestrators and the
// DAW engine's track-import and routing loops read it between their steps
// and end early when it is set; nothing under way is interrupted.
bool processStopped();
void setProcessStopped(bool stopped);

} // namespace velto
