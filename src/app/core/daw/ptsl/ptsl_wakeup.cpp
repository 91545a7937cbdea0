#include "core/daw/ptsl/ptsl_wakeup.h"

#include "core/utils/delay.h"

#include <QCoreApplication>
#include <QTimer>

namespace velto {

PtslWakeup::~PtslWakeup()
{
    // The last holder may be a transport thread; the timer goes on its own
    // thread.
    if (m_timer)
        m_timer->deleteLater();
}

void PtslWakeup::finished()
{
    std::coroutine_handle<> waiting;
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        waiting = m_handle;
    }
    if (!waiting)
        return; // the waiter sees m_finished and does not suspend
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [self = shared_from_this()] { self->resume(false); }, Qt::QueuedConnection);
}

void PtslWakeup::resume(bool timedOut)
{
    if (m_resumed)
        return;
    m_resumed = true;
    m_timedOut = timedOut;
    letGo();
    m_handle.resume();
}

void PtslWakeup::letGo()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_quitMark.reset();
}

PtslWakeup::Awaiter::~Awaiter()
{
    // Destroyed while suspended (its coroutine was destroyed): nothing may
    // resume it any more.
    if (suspended && wakeup && !wakeup->m_resumed) {
        wakeup->m_resumed = true;
        wakeup->letGo();
    }
}

bool PtslWakeup::Awaiter::await_ready() const
{
    std::lock_guard lock(wakeup->m_mutex);
    return wakeup->m_finished;
}

bool PtslWakeup::Awaiter::await_suspend(std::coroutine_handle<> handle)
{
    {
        std::lock_guard lock(wakeup->m_mutex);
        if (wakeup->m_finished)
            return false;
        wakeup->m_handle = handle;
    }
    suspended = true;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [w = wakeup.get()] { w->resume(true); });
    wakeup->m_timer = timer;
    timer->start(limitMs);
    // At quit the wait ends at once, as a call past its limit does, but
    // with WorkEnded instead of a time-out.
    wakeup->m_quitMark = std::make_unique<PendingWaitMark>([w = wakeup.get()] {
        w->m_ended = true;
        w->resume(true);
    });
    return true;
}

bool PtslWakeup::Awaiter::await_resume() const
{
    if (wakeup->m_ended)
        throw WorkEnded();
    return !wakeup->m_timedOut;
}

} // namespace velto
