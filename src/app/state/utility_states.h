#pragma once

#include "state/scroll_controller.h"
#include "state/state_holder.h"

#include "core/models/daw.h"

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
    // The road that import and export take.
    Daw currentDaw() const { return m_currentDaw; }
    bool protoolsSet() const { return m_protoolsSet; }
    // The running-DAW detection result.
    RunningDaw daw() const { return m_daw; }
    // The DAW of the session a queue captures now: the detected one, or
    // with both running (or none found) the one the user chose
    // (currentDaw).
    Daw sessionDaw() const
    {
        if (m_daw == RunningDaw::protools)
            return Daw::protools;
        if (m_daw == RunningDaw::logic)
            return Daw::logicpro;
        return m_currentDaw;
    }
    bool onboarding() const { return m_onboarding; }

    void setGettingExportTracks(bool value);
    void setExportTrackCount(int value);
    // Only ever turns the flag on.
    void setIsProtoolsRunning();
    // Writes currentDaw, only when it differs.
    void setCurrentDaw(Daw daw);
    // Writes daw, only when it differs.
    void setDaw(RunningDaw daw);
    void setProtoolsSet(bool value);
    // Only ever turns the flag on.
    void setOnboarding();

private:
    ScrollController *m_scrollController;
    bool m_gettingExportTracks = false;
    int m_exportTrackCount = 0;
    bool m_isProtoolsRunning = false;
    Daw m_currentDaw = Daw::logicpro;
    bool m_protoolsSet = false;
    RunningDaw m_daw = RunningDaw::unknown;
    bool m_onboarding = false;
};

} // namespace velto
