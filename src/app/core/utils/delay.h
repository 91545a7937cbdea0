#pragma once

#include <qcoro/qcorotask.h>

namespace velto {

// Thrown out of a wait that was ended because the program quits. It is no
// failure and no std::exception, so that handlers of failures let it pass up
// to the guarded spawner, which ends the task quietly.
struct WorkEnded {};

// The one awaitable pause of the program. Durations are the real ones; the
// pace scales them (1.0 in the program; tests may set e.g. 0.001 so that a
// 5 s poll takes 5 ms).
QCoro::Task<void> delay(int ms);

// At quit: every pending delay ends with WorkEnded, and so does every delay
// started while they unwind, so that work still waiting frees its memory
// instead of staying suspended past the end of the event loop.
void endPendingDelays();

void setDelayPace(double pace);
double delayPace();

// A duration in milliseconds scaled by the pace, for code that hands a
// pause to Qt directly (a QTimer).
int pacedMs(int ms);

// A limit (how long a peer or a child may take) scaled by the pace, but
// never below the limit floor (or the limit itself, when shorter): a quick
// pace in tests must not turn a busy machine's slow answer into a time-out.
int pacedLimitMs(int ms);

// The limit floor: kLimitFloorMs unless set. The test runner raises it, so
// that a loaded machine's slow peer is no time-out; a test that aims at a
// limit sets it back.
inline constexpr int kLimitFloorMs = 1000;
void setLimitFloorMs(int ms);
int limitFloorMs();

} // namespace velto
