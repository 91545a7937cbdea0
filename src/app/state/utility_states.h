#pragma once

#include "state/scroll_controller.h"
#include "state/state_holder.h"

#include <QString>

namespace velto {

// Flags shared by the shell, the screens and the DAW engine. Every setter
// notifies; the two DAW setters only when the text changes.
class UtilityStates : public StateHolder {
    Q_OBJECT
public:
    explicit UtilityStates(QObject *parent = nullptr);

    ScrollController &scrollController() { return *m_scrollController; }
    bool gettingExportTracks() const { return m_gettingExportTracks; }
    int exportTrackCount() const { return m_exportTrackCount; }
    bool isProtoolsRunning() const { return m_isProtoolsRunning; }
    // "Logic Pro" or "Pro Tools": the road that import and export take.
    const QString &currentDaw() const { return m_currentDaw; }
    bool protoolsSet() const { return m_protoolsSet; }
    // The running-DAW detection result: "logic", "protools", "all" or "none".
    const QString &daw() const { return m_daw; }
    bool onboarding() const { return m_onboarding; }
    bool busy() const { return m_busy; }

    void setBusy(bool value);
    void setGettingExportTracks(bool value);
    void setExportTrackCount(int value);
    // Only ever turns the flag on.
    void setIsProtoolsRunning();
    // Writes currentDaw, only when it differs.
    void setCurrentDaw(const QString &text);
    // Writes daw, only when it differs.
    void setDaw(const QString &text);
    void setProtoolsSet(bool value);
    // Only ever turns the flag on.
    void setOnboarding();

private:
    ScrollController *m_scrollController;
    bool m_gettingExportTracks = false;
    int m_exportTrackCount = 0;
    bool m_isProtoolsRunning = false;
    QString m_currentDaw = QStringLiteral("Logic Pro");
    bool m_protoolsSet = false;
    QString m_daw;
    bool m_onboarding = false;
    bool m_busy = false;
};

} // namespace velto
