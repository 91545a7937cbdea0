#include "core/daw/ptsl/ptsl_wakeup.h"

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
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_handle.resume();
}

PtslWakeup::Awaiter::~Awaiter()
{
    // Destroyed while suspended (its coroutine was destroyed): nothing may
    // resume it any more.
    if (suspended && wakeup && !wakeup->m_resumed) {
        wakeup->m_resumed = true;
        if (wakeup->m_timer) {
            wakeup->m_timer->stop();
            wakeup->m_timer->deleteLater();
            wakeup->m_timer = nullptr;
        }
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
    return true;
}

bool PtslWakeup::Awaiter::await_resume() const { return !wakeup->m_timedOut; }

} // namespace velto
