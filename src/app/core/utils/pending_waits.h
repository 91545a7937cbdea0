#pragma once

#include <functional>

namespace velto {

// A wait that the quit ends, besides delays, replies and children (a PTSL
// call, a pushed route): while it waits it holds a mark whose ending makes
// the waiter resume and throw WorkEnded. Event loop only.
class PendingWaitMark {
public:
    explicit PendingWaitMark(std::function<void()> end);
    ~PendingWaitMark();
    PendingWaitMark(const PendingWaitMark &) = delete;
    PendingWaitMark &operator=(const PendingWaitMark &) = delete;

private:
    unsigned long long m_id;
};

// At quit: ends every marked wait; true when there was one.
bool endPendingWaits();

} // namespace velto
