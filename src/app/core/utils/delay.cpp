#include "core/utils/delay.h"

#include <QHash>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <utility>

namespace velto {

namespace {

double g_pace = 1.0;
int g_limitFloorMs = kLimitFloorMs;

// One waiting coroutine: resumed by its timer, or ended.
struct Waiter {
    std::coroutine_handle<> handle;
    bool ended = false;
};

// Runs the timers of every pending delay on one object, so that the pending
// ones are known and can be ended at quit. Lives for the process.
class DelayTimers : public QObject {
public:
    static DelayTimers &instance()
    {
        static auto *timers = new DelayTimers;
        return *timers;
    }

    int add(int ms, Waiter *waiter)
    {
        const int id = startTimer(ms);
        m_waiters.insert(id, waiter);
        return id;
    }

    void remove(int id)
    {
        if (m_waiters.remove(id) > 0)
            killTimer(id);
    }

    void endAll()
    {
        // Each ended coroutine may start new delays: those end at once, until
        // nothing waits any more.
        m_ending = true;
        while (!m_waiters.isEmpty()) {
            const auto waiters = std::exchange(m_waiters, {});
            for (auto it = waiters.begin(); it != waiters.end(); ++it) {
                killTimer(it.key());
                it.value()->ended = true;
            }
            for (Waiter *w : waiters)
                w->handle.resume();
        }
        m_ending = false;
    }

    bool ending() const { return m_ending; }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        const int id = event->timerId();
        killTimer(id);
        Waiter *waiter = m_waiters.take(id);
        if (waiter)
            waiter->handle.resume();
    }

private:
    QHash<int, Waiter *> m_waiters;
    bool m_ending = false;
};

class DelayAwaiter {
public:
    explicit DelayAwaiter(int ms) : m_ms(ms) {}
    ~DelayAwaiter()
    {
        // The awaiting coroutine was destroyed while it waited.
        if (m_timerId && !m_waiter.ended)
            DelayTimers::instance().remove(m_timerId);
    }

    bool await_ready() const noexcept { return DelayTimers::instance().ending(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_waiter.handle = handle;
        m_timerId = DelayTimers::instance().add(m_ms, &m_waiter);
    }
    void await_resume() const
    {
        if (m_waiter.ended || DelayTimers::instance().ending())
            throw WorkEnded();
    }

private:
    int m_ms;
    int m_timerId = 0;
    Waiter m_waiter;
};

} // namespace

void setDelayPace(double pace) { g_pace = pace > 0 ? pace : 1.0; }
double delayPace() { return g_pace; }

int pacedMs(int ms)
{
    if (ms <= 0)
        return 0;
    return std::max(1, static_cast<int>(std::lround(ms * g_pace)));
}

void setLimitFloorMs(int ms) { g_limitFloorMs = std::max(0, ms); }
int limitFloorMs() { return g_limitFloorMs; }

int pacedLimitMs(int ms)
{
    return std::max(pacedMs(ms), std::min(ms, g_limitFloorMs));
}

QCoro::Task<void> delay(int ms)
{
    DelayAwaiter pause(pacedMs(ms));
    co_await pause;
}

void endPendingDelays() { DelayTimers::instance().endAll(); }

} // namespace velto
