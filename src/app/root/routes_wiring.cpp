// The whole-window screens: sign-in, the shell, the tour.

#include "root/program_screens.h"

#include "core/daw/engine_services.h"
#include "features/login/login_page.h"
#include "features/onboarding/onboarding_page.h"
#include "features/shell/app_shell.h"

namespace velto {

// Builds a new page on each call. The services written with a star are dereferenced here, so they
// must be set before the first call.
QWidget *ProgramScreens::login(const QString &token)
{
    return new Login(m_state, *this, *m_platform.analytics, token, nullptr, *m_platform.hotKeys, *m_platform.backend,
                     *m_platform.preferences, m_platform.secrets, m_engine.paths().applicationsFolder,
                     *m_platform.processRunner, m_linkRequests, *m_platform.urlOpener, m_platform.videoPlayers);
}

// A new shell each time, but over the same navigation() that sessions() and showSettings ask for
// their navigators.
QWidget *ProgramScreens::shell()
{
    return new AppShell(m_state, navigation(), *this, *m_platform.backend, *m_platform.preferences,
                        *m_platform.urlOpener);
}

QWidget *ProgramScreens::onboarding()
{
    return new Onboarding(m_state, *this, *m_platform.analytics, *m_platform.preferences, *m_platform.processRunner,
                          *m_platform.urlOpener, m_platform.videoPlayers);
}

// Read from the engine's peers on each call and not kept here, so a later change there is seen.
QString ProgramScreens::companionAddress() const { return m_engine.peers().companion; }

} // namespace velto
