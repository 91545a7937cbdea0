#include "state/utility_states.h"

namespace velto {

UtilityStates::UtilityStates(QObject *parent) : StateHolder(parent), m_scrollController(new ScrollController(this)) {}

void UtilityStates::setBusy(bool value)
{
    m_busy = value;
    notify();
}

void UtilityStates::setGettingExportTracks(bool value)
{
    m_gettingExportTracks = value;
    notify();
}

void UtilityStates::setExportTrackCount(int value)
{
    m_exportTrackCount = value;
    notify();
}

void UtilityStates::setIsProtoolsRunning()
{
    m_isProtoolsRunning = true;
    notify();
}

void UtilityStates::setDawSession(const QString &text)
{
    if (m_currentDaw == text)
        return;
    m_currentDaw = text;
    notify();
}

void UtilityStates::setCurrentDaw(const QString &text)
{
    if (m_daw == text)
        return;
    m_daw = text;
    notify();
}

void UtilityStates::setProtoolsSet(bool value)
{
    m_protoolsSet = value;
    notify();
}

void UtilityStates::setOnboarding()
{
    m_onboarding = true;
    notify();
}

} // namespace velto
