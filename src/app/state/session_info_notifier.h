#pragma once

#include "state/state_holder.h"

#include <QString>
#include <optional>

namespace velto {

// The open DAW session as the screens and the DAW engine see it.
class SessionInfoNotifier : public StateHolder {
    Q_OBJECT
public:
    using StateHolder::StateHolder;

    // Set while a session chooser opens or reads a session.
    bool isSettingSession() const { return m_isSettingSession; }
    // Also holds the sentinels "@@@PROTOOLSCLOSED@@@" and "@@@LOGICCLOSED@@@".
    const QString &sessionName() const { return m_sessionName; }
    const QString &sessionPath() const { return m_sessionPath; }
    // The Pro Tools session path of the session watcher's last poll.
    const QString &sessionPathForCheck() const { return m_sessionPathForCheck; }
    // Decimal text.
    const QString &bitDepth() const { return m_bitDepth; }
    double sampleRateKhz() const { return m_sampleRateKhz; }
    int sampleRate() const { return m_sampleRate; }
    bool changedSession() const { return m_changedSession; }
    bool isBatchRecalling() const { return m_isBatchRecalling; }

    // Each of these four notifies only on change.
    void setSessionName(const QString &name);
    void setSessionPath(const QString &path);
    void setSessionBitDepth(int bitDepth);
    // Hz; also keeps the rate in kHz.
    void setSessionSampleRate(int hz);
    void setSessionPathForCheck(const QString &path);

    // The bit depth as a number; none while no session was read (the text
    // is empty or not decimal).
    std::optional<int> getSessionBitDepth() const;

    void setIsSettingSession(bool value);
    void setChangedSession(bool value);
    void setIsBatchRecalling(bool value);

    // Clears the session's values; keeps sessionPathForCheck, changedSession
    // and isBatchRecalling.
    void resetValues();

private:
    bool m_isSettingSession = false;
    QString m_sessionName;
    QString m_sessionPath;
    QString m_sessionPathForCheck;
    QString m_bitDepth;
    double m_sampleRateKhz = 0;
    int m_sampleRate = 0;
    bool m_changedSession = false;
    bool m_isBatchRecalling = false;
};

} // namespace velto
