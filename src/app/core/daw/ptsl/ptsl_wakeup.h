#pragma once

#include "core/utils/pending_waits.h"

#include <coroutine>
#include <memory>
#include <mutex>

class QTimer;

namespace velto {

// Hands the end of one call to the coroutine that waits for it: the
// transport thread that completes the call posts one queued invocation to
// the event loop, which resumes the coroutine; a timer on the event loop
// resumes it instead when the limit passes first. Whichever comes first
// resumes it, once; a waiting coroutine that is destroyed is never resumed.
class PtslWakeup : public std::enable_shared_from_this<PtslWakeup> {
public:
    ~PtslWakeup();

    // On the transport thread, once the call's result is stored.
    void finished();

    struct Awaiter {
        std::shared_ptr<PtslWakeup> wakeup{};
        int limitMs = 0;
        bool suspended = false;
        ~Awaiter();
        bool await_ready() const;
        bool await_suspend(std::coroutine_handle<> handle);
        // True when the call finished, false when the limit passed first;
        // throws WorkEnded when the quit ended the wait.
        bool await_resume() const;
    };
    // Waits on the event loop; `limitMs` is already paced.
    Awaiter wait(int limitMs) { return Awaiter{shared_from_this(), limitMs}; }

private:
    void resume(bool timedOut); // event loop only
    void letGo();               // event loop only: no timer, no quit mark

    std::mutex m_mutex;
    bool m_finished = false;
    std::coroutine_handle<> m_handle;
    // Event loop only.
    bool m_resumed = false;
    bool m_timedOut = false;
    bool m_ended = false;
    QTimer *m_timer = nullptr;
    std::unique_ptr<PendingWaitMark> m_quitMark;
};

} // namespace velto
