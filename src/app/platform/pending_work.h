#pragma once

namespace velto {

// At quit, while what the work uses still exists: every pending delay ends
// with WorkEnded, so does every PTSL call and pushed route still awaited,
// every running network reply is aborted and every child a
// process run waits for is killed, and so is what the unwinding work starts
// in turn, so that no coroutine stays suspended (and its memory held) past
// the end of the event loop.
void endPendingWork();

} // namespace velto
