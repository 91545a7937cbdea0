#include "features/sessions/session_module.h"

#include "shared/navigation/navigator.h"

namespace velto {

SessionModule::SessionModule(StateContainer &state, EnginePresenter &presenter, std::function<Navigator *()> root,
                             SessionChooserPages pages, const SessionInfoRepository &sessionInfo,
                             const DawDetectionService &detection, FileDialogs &fileDialogs, QString localServer,
                             ProToolsEnglishWarning &englishWarning,
                             ProcessRunner &runner, LogicProcess logic)
    : m_setup(state, sessionInfo, presenter, root, localServer, englishWarning, runner, logic),
      m_choosers(state, m_setup, sessionInfo, root, std::move(pages), fileDialogs, localServer, runner, logic),
      m_watcher(state, detection, sessionInfo, runner, logic, [this] {
          // In the background: no destinations are read and nothing is shown
          // when Pro Tools does not answer in time.
          return m_setup.setSession(nullptr, SessionSetup::Options{.getOuts = false, .reportTimeout = false});
      })
{
}

} // namespace velto
