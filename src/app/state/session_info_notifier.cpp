#include "state/session_info_notifier.h"

namespace velto {

void SessionInfoNotifier::setSessionName(const QString &name)
{
    if (m_sessionName == name)
        return;
    m_sessionName = name;
    notify();
}

void SessionInfoNotifier::setSessionPath(const QString &path)
{
    if (m_sessionPath == path)
        return;
    m_sessionPath = path;
    notify();
}

void SessionInfoNotifier::setSessionBitDepth(int bitDepth)
{
    const QString text = QString::number(bitDepth);
    if (m_bitDepth == text)
        return;
    m_bitDepth = text;
    notify();
}

void SessionInfoNotifier::setSessionSampleRate(int hz)
{
    if (m_sampleRate == hz)
        return;
    m_sampleRate = hz;
    m_sampleRateKhz = static_cast<double>(hz) / 1000.0;
    notify();
}

void SessionInfoNotifier::setSessionPathForCheck(const QString &path)
{
    if (m_sessionPathForCheck == path)
        return;
    m_sessionPathForCheck = path;
    notify();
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
    m_isSettingSession = value;
    notify();
}

void SessionInfoNotifier::setChangedSession(bool value)
{
    m_changedSession = value;
    notify();
}

void SessionInfoNotifier::setIsBatchRecalling(bool value)
{
    m_isBatchRecalling = value;
    notify();
}

void SessionInfoNotifier::resetValues()
{
    m_isSettingSession = false;
    m_sessionName.clear();
    m_sessionPath.clear();
    m_bitDepth.clear();
    m_sampleRateKhz = 0;
    m_sampleRate = 0;
    notify();
}

} // namespace velto
