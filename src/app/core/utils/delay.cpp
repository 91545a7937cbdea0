#include "core/utils/delay.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velto {

namespace {
double g_pace = 1.0;
}

void setDelayPace(double pace) { g_pace = pace > 0 ? pace : 1.0; }
double delayPace() { return g_pace; }

int pacedMs(int ms)
{
    if (ms <= 0)
        return 0;
    return std::max(1, static_cast<int>(std::lround(ms * g_pace)));
}

QCoro::Task<void> delay(int ms)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(pacedMs(ms)));
}

} // namespace velto
