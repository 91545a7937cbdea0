/*
 * Stores the facts of the open session and announces changes through changed(). Session facts are
 * announced only when they differ, the three flags on every call, and a reset sends one
 * announcement for everything it clears.
 */
#include "state/session_info_notifier.h"

namespace velto {

void SessionInfoNotifier::setSessionName(const QString &name)
{
    storeIfChanged(m_sessionName, name);
}

void SessionInfoNotifier::setSessionPath(const QString &path)
{
    storeIfChanged(m_sessionPath, path);
}

void SessionInfoNotifier::setSessionBitDepth(int bitDepth)
{
    storeIfChanged(m_bitDepth, QString::number(bitDepth));
}

void SessionInfoNotifier::setSessionSampleRate(int hz)
{
    if (m_sampleRate == hz)
        return;
    m_sampleRate = hz;
    // 44100 Hz gives 44.1; both fields are set before notify(), so listeners never see a new rate
    // beside the old kHz value.
    m_sampleRateKhz = static_cast<double>(hz) / 1000.0;
    notify();
}

void SessionInfoNotifier::setSessionPathForCheck(const QString &path)
{
    storeIfChanged(m_sessionPathForCheck, path);
}

std::optional<int> SessionInfoNotifier::getSessionBitDepth() const
{
    bool ok = false;
    const int value = m_bitDepth.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void SessionInfoNotifier::setIsSettingSession(bool value)
{
    store(m_isSettingSession, value);
}

void SessionInfoNotifier::setChangedSession(bool value)
{
    store(m_changedSession, value);
}

void SessionInfoNotifier::setIsBatchRecalling(bool value)
{
    store(m_isBatchRecalling, value);
}

void SessionInfoNotifier::resetValues()
{
    // Cleared directly rather than through the setters, so listeners run once, when all these
    // values are already reset, instead of seeing a half-cleared session.
    m_isSettingSession = false;
    m_sessionName.clear();
    m_sessionPath.clear();
    m_bitDepth.clear();
    m_sampleRateKhz = 0;
    m_sampleRate = 0;
    notify();
}

} // namespace velto
