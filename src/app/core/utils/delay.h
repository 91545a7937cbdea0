#pragma once

#include <qcoro/qcorotask.h>

namespace velto {

// The one awaitable pause of the program. Durations are the real ones; the
// pace scales them (1.0 in the program; tests may set e.g. 0.001 so that a
// 5 s poll takes 5 ms).
QCoro::Task<void> delay(int ms);

void setDelayPace(double pace);
double delayPace();

// A duration in milliseconds scaled by the pace, for code that hands a limit
// to Qt directly (a QTimer, a process wait).
int pacedMs(int ms);

} // namespace velto
