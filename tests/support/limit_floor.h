#pragma once

// The limit floor of the test runner, and a scope that sets another one.

#include "core/utils/delay.h"

namespace velto::test {

// Long enough for a loopback peer or a fake tool on a machine whose every
// core is busy with other work.
inline constexpr int kTestLimitFloorMs = 15'000;

// For a test that aims at a limit: a hung peer then meets it within the
// given time (the program's own floor unless said), and the runner's floor
// comes back when the scope ends.
class LimitFloor {
public:
    explicit LimitFloor(int ms = kLimitFloorMs) : m_previous(limitFloorMs()) { setLimitFloorMs(ms); }
    ~LimitFloor() { setLimitFloorMs(m_previous); }
    LimitFloor(const LimitFloor &) = delete;
    LimitFloor &operator=(const LimitFloor &) = delete;

private:
    int m_previous;
};

} // namespace velto::test
