#pragma once

#include "state/state_holder.h"

namespace velto::test {

// Counts the notifications of one holder while alive.
class ChangeCounter {
public:
    explicit ChangeCounter(StateHolder &holder)
        : m_connection(QObject::connect(&holder, &StateHolder::changed, [this] { ++m_count; }))
    {
    }
    ~ChangeCounter() { QObject::disconnect(m_connection); }
    ChangeCounter(const ChangeCounter &) = delete;
    ChangeCounter &operator=(const ChangeCounter &) = delete;

    int count() const { return m_count; }
    // The count so far, and start again from 0.
    int take()
    {
        const int n = m_count;
        m_count = 0;
        return n;
    }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

} // namespace velto::test
