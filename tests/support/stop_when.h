#pragma once

// A stop source that requests its stop by itself, on the event loop, as soon
// as a condition holds (checked every millisecond), for tests that stop an
// engine operation at a chosen point of its run.

#include "core/utils/stop_token.h"

#include <QTimer>

#include <functional>

namespace velto::test {

class StopWhen {
public:
    explicit StopWhen(std::function<bool()> condition) : m_condition(std::move(condition))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_condition())
                m_source.request_stop();
        });
        m_timer.start(1);
    }
    StopWhen(const StopWhen &) = delete;
    StopWhen &operator=(const StopWhen &) = delete;

    StopToken token() const { return m_source.get_token(); }

private:
    std::function<bool()> m_condition{};
    StopSource m_source;
    QTimer m_timer;
};

} // namespace velto::test
