#pragma once

#include "state/state_holder.h"

namespace velto {

// One plain value in the state container that its readers replace as a
// whole; every replacement notifies.
template <typename T>
class StateValue : public StateHolder {
public:
    explicit StateValue(T initial, QObject *parent = nullptr) : StateHolder(parent), m_value(std::move(initial)) {}

    const T &value() const { return m_value; }
    void set(T value)
    {
        m_value = std::move(value);
        notify();
    }

private:
    T m_value;
};

} // namespace velto
