/*
 * Sets the shared flags and announces them through changed(). The flag and count setters announce
 * every call, the two DAW setters only a real change, and setIsProtoolsRunning and setOnboarding
 * take no value because they only switch on.
 */
#include "state/utility_states.h"

namespace velto {

// The scroll controller is parented to this object, which therefore deletes it.
UtilityStates::UtilityStates(QObject *parent) : StateHolder(parent), m_scrollController(new ScrollController(this)) {}

void UtilityStates::setGettingExportTracks(bool value)
{
    store(m_gettingExportTracks, value);
}

void UtilityStates::setExportTrackCount(int value)
{
    store(m_exportTrackCount, value);
}

void UtilityStates::setIsProtoolsRunning()
{
    store(m_isProtoolsRunning, true);
}

void UtilityStates::setCurrentDaw(Daw daw)
{
    storeIfChanged(m_currentDaw, daw);
}

void UtilityStates::setDaw(RunningDaw daw)
{
    storeIfChanged(m_daw, daw);
}

void UtilityStates::setProtoolsSet(bool value)
{
    store(m_protoolsSet, value);
}

void UtilityStates::setOnboarding()
{
    store(m_onboarding, true);
}

} // namespace velto
