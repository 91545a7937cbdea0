#pragma once

// The limit floor of the test runner, and a scope that sets another one.

#include "core/utils/delay.h"

namespace velto::test {

// Long enough for a loopback peer or a fake tool on a machine whose every
// core is busy with other work.
inline constexpr int kTestLimitFloorMs = 15'000;

// A sanitized build runs every process, the fake tools too, several times
// slower: a fake tool may take over a second just to start.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kSlowdown = 5;
#else
inline constexpr int kSlowdown = 1;
#endif

// The floor a test that aims at a limit sets: the program's own, times the
// build's slowdown, so that the test's quick peers answer well within it.
// A peer that must miss the limit holds its answer for a multiple of it.
inline constexpr int kAimedFloorMs = kLimitFloorMs * kSlowdown;

// For a test that aims at a limit: a hung peer then meets it within the
// given time (kAimedFloorMs unless said), and the runner's floor comes back
// when the scope ends.
class LimitFloor {
public:
    explicit LimitFloor(int ms = kAimedFloorMs) : m_previous(limitFloorMs()) { setLimitFloorMs(ms); }
    ~LimitFloor() { setLimitFloorMs(m_previous); }
    LimitFloor(const LimitFloor &) = delete;
    LimitFloor &operator=(const LimitFloor &) = delete;

private:
    int m_previous;
};

// For a test whose program waits run at a fraction of their time (0.001:
// ten minutes last 0.6 s); the normal pace comes back when the scope ends.
class DelayPaceScope {
public:
    explicit DelayPaceScope(double pace) { setDelayPace(pace); }
    ~DelayPaceScope() { setDelayPace(1.0); }
    DelayPaceScope(const DelayPaceScope &) = delete;
    DelayPaceScope &operator=(const DelayPaceScope &) = delete;
};

} // namespace velto::test
