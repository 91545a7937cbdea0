#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>

namespace velto {

// One call of a function on the owner's next turn of the event loop, however
// often it is asked for meanwhile: a screen redraws once for a burst of
// changes. A direct call may cancel() the pending one; nothing runs once the
// owner is gone.
class CoalescedCall {
public:
    CoalescedCall(QObject *owner, std::function<void()> call) : m_owner(owner), m_call(std::move(call)) {}

    void request()
    {
        if (m_queued)
            return;
        m_queued = true;
        QTimer::singleShot(0, m_owner, [this] {
            if (!m_queued)
                return;
            m_queued = false;
            m_call();
        });
    }
    void cancel() { m_queued = false; }
    bool pending() const { return m_queued; }

private:
    QObject *m_owner;
    std::function<void()> m_call{};
    bool m_queued = false;
};

} // namespace velto
