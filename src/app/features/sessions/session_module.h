#pragma once

// The sessions module as the program holds it: one session set-up, the
// choosers over it and the process-wide session watcher.

#include "core/daw/logic/logic_process.h"
#include "features/sessions/session_choosers.h"
#include "features/sessions/session_setup.h"
#include "features/sessions/session_watcher.h"

#include <functional>

namespace velto {

class DawDetectionService;
class ProToolsEnglishWarning;
class EnginePresenter;
class FileDialogs;
class Navigator;
class ProcessRunner;
class SessionInfoRepository;
class StateContainer;

class SessionModule {
public:
    // `root` gives the root navigator (the choosers and their messages show
    // there; the watcher's set-up runs while it exists). The Logic scripts
    // run through `logic`.
    SessionModule(StateContainer &state, EnginePresenter &presenter, std::function<Navigator *()> root,
                  SessionChooserPages pages, const SessionInfoRepository &sessionInfo,
                  const DawDetectionService &detection, FileDialogs &fileDialogs, QString localServer,
                  ProToolsEnglishWarning &englishWarning, ProcessRunner &runner, LogicProcess logic);

    SessionSetup &setup() { return m_setup; }
    SessionChoosers &choosers() { return m_choosers; }
    SessionWatcher &watcher() { return m_watcher; }

private:
    SessionSetup m_setup;
    SessionChoosers m_choosers;
    SessionWatcher m_watcher;
};

} // namespace velto
