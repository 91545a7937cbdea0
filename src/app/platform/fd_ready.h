#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <coroutine>

namespace velto {

// Awaits a file descriptor becoming ready for reading or writing, for at
// most `limitMs` (unscaled): `co_await ready.wait()` gives true when it
// became ready. Keep it in a named local: the waiting coroutine resumes from
// the event loop, and a frame destroyed meanwhile takes the pending
// resumption with it.
class FdReady : public QObject {
public:
    FdReady(int fd, QSocketNotifier::Type type, int limitMs);

    struct Awaiter {
        FdReady *ready;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { ready->suspend(waiting); }
        bool await_resume() const noexcept { return ready->m_ready; }
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    void suspend(std::coroutine_handle<> waiting);
    void settle(bool ready);

    QSocketNotifier m_notifier;
    QTimer m_limit;
    std::coroutine_handle<> m_waiting;
    bool m_settled = false;
    bool m_ready = false;
};

} // namespace velto
