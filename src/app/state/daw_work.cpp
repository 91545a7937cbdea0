/*
 * Grants the DAW to one work at a time by handing out claims with numbered ids. The owner's
 * current id says who holds the DAW, and 0 means that it is free. A claim lets go through release,
 * on request or in its destructor, which clears the owner's state and emits released. stop only
 * asks the work through its stopper, while stopAndWait also waits for that signal.
 */
#include "state/daw_work.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"

#include <qcoro/qcorosignal.h>

namespace velto {

DawWork::~DawWork() = default;

DawWork::Claim::Claim(Claim &&other) noexcept : m_owner(std::move(other.m_owner)), m_id(other.m_id)
{
    // The emptied source releases nothing when it is destroyed, so the claim ends once.
    other.m_owner = nullptr;
    other.m_id = 0;
}

DawWork::Claim &DawWork::Claim::operator=(Claim &&other) noexcept
{
    if (this != &other) {
        // Whatever this claim held is let go first; otherwise its id would be lost and the DAW
        // would stay busy.
        release();
        m_owner = std::move(other.m_owner);
        m_id = other.m_id;
        other.m_owner = nullptr;
        other.m_id = 0;
    }
    return *this;
}

bool DawWork::Claim::held() const { return m_owner && m_id != 0 && m_owner->m_id == m_id; }

void DawWork::Claim::release()
{
    if (m_owner && m_id != 0)
        m_owner->releaseClaim(m_id);
    m_owner = nullptr;
    m_id = 0;
}

void DawWork::Claim::onStop(std::function<void()> stop)
{
    if (held())
        m_owner->setStopper(m_id, std::move(stop));
}

DawWork::Claim DawWork::claim(const QString &name)
{
    if (busy()) {
        logInfo(name + QStringLiteral(" refused: ") + m_name + QStringLiteral(" is running"));
        return {};
    }
    // Ids count up and are not reset on release, so a claim from an earlier work cannot match a
    // later one.
    m_id = ++m_lastId;
    m_name = name;
    m_stop = {};
    logInfo(name + QStringLiteral(" started"));
    notify();
    return Claim(this, m_id);
}

QString DawWork::refusalFor(const QString &runningName)
{
    return runningName + QStringLiteral(" is running. Wait for it to end, or stop it, before starting something else.");
}

QString DawWork::refusal() const { return refusalFor(m_name); }

void DawWork::stop()
{
    if (!busy())
        return;
    logInfo(QStringLiteral("Stop asked of ") + m_name);
    if (m_stop) {
        // The stop may release the claim (and so clear m_stop) at once.
        const std::function<void()> stop = m_stop;
        stop();
    }
}

QCoro::Task<bool> DawWork::stopAndWait(int limitMs)
{
    if (!busy())
        co_return true;
    // The stopper or the wait may outlive this object; the pointer tells before a member is
    // touched again.
    QPointer<DawWork> self(this);
    stop();
    // A stopper may release at once, before the wait below could see the signal.
    if (!self || !busy())
        co_return true;
    // Either the work lets go, or the bound runs out.
    const auto released = co_await qCoro(this, &DawWork::released, std::chrono::milliseconds(pacedLimitMs(limitMs)));
    Q_UNUSED(released);
    if (!self)
        co_return true;
    if (busy())
        logDebug(m_name + QStringLiteral(" did not end within ") + QString::number(limitMs) +
                     QStringLiteral(" ms of the stop"),
                 LogLevel::error);
    co_return !busy();
}

void DawWork::releaseClaim(quint64 id)
{
    if (id != m_id)
        return;
    logInfo(m_name + QStringLiteral(" ended"));
    // Cleared before notify and released, so listeners find the DAW free.
    m_id = 0;
    m_name.clear();
    m_stop = {};
    notify();
    emit released();
}

void DawWork::setStopper(quint64 id, std::function<void()> stop)
{
    if (id == m_id)
        m_stop = std::move(stop);
}

} // namespace velto
