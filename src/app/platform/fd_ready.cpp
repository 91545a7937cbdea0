#include "platform/fd_ready.h"

namespace velto {

FdReady::FdReady(int fd, QSocketNotifier::Type type, int limitMs) : m_notifier(fd, type, this)
{
    m_notifier.setEnabled(false);
    m_limit.setSingleShot(true);
    m_limit.setInterval(std::max(0, limitMs));
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] { settle(true); });
    connect(&m_limit, &QTimer::timeout, this, [this] { settle(false); });
}

void FdReady::suspend(std::coroutine_handle<> waiting)
{
    m_waiting = waiting;
    m_notifier.setEnabled(true);
    m_limit.start();
}

void FdReady::settle(bool ready)
{
    if (m_settled)
        return;
    m_settled = true;
    m_ready = ready;
    m_notifier.setEnabled(false);
    m_limit.stop();
    // Not from inside the notifier's own signal: the frame that owns it may
    // end when it resumes.
    QMetaObject::invokeMethod(this, [this] { m_waiting.resume(); }, Qt::QueuedConnection);
}

} // namespace velto
