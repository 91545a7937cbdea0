// Sessions and routing: the session choosers, the session set-up, the DAW
// session watcher and the routing page.

#include "root/program_screens.h"

#include "features/export/bounce/exported_prints.h"
#include "root/program_bounce_services.h"
#include "features/export/prints/capture_export_session.h"

#include "core/daw/engine_services.h"
#include "core/daw/session/daw_detection.h"
#include "core/daw/session/daw_session.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "features/import/screen/import_hand_over.h"
#include "features/routing/routing_page.h"
#include "features/sessions/session_module.h"
#include "features/shell/module_navigation.h"
#include "features/shell/sidebar.h"
#include "features/shell/velto_app_bar.h"
#include "platform/backend_client.h"
#include "shared/navigation/navigator.h"
#include "state/state_container.h"

namespace velto {

// Builds the module on the first call and returns the same one afterwards, so the choosers, the
// set-up and the watcher belong to one instance. The check takes no lock, so calls belong on one
// thread.
SessionModule &ProgramScreens::sessions()
{
    if (!m_sessions) {
        // The pages are given as callbacks, so none is built until the module asks for it. The
        // callbacks capture this, which holds because m_sessions is owned by this object.
        SessionChooserPages pages{
            [this] { return makeImportQueue(); },
            [this]() -> QWidget * { return makeBouncePage(); },
            [this] { return captureExportSession(m_state, CaptureCaller::printQueue, PrintSettingsSeams{}); },
        };
        // The root navigator is also passed as a callback and is looked up when it is needed, not
        // when the module is built.
        m_sessions = std::make_unique<SessionModule>(
            m_state, m_engine.presenter(), [this] { return navigation().root(); }, std::move(pages),
            m_engine.sessionInfo(), m_engine.detection(), *m_platform.fileDialogs, m_engine.peers().localServer,
            m_engine.proToolsEnglishWarning(), m_engine.runner(), m_engine.logic());
    }
    return *m_sessions;
}

// Hands back the chooser's own task, as the dialog methods below do. Whichever of them is called
// first builds the module through sessions().
QCoro::Task<void> ProgramScreens::sessionDialogProTools(QWidget *context)
{
    return sessions().choosers().sessionDialogProTools(context);
}

QCoro::Task<void> ProgramScreens::sessionDialogLogicPro(QWidget *context)
{
    return sessions().choosers().sessionDialogLogicPro(context);
}

QCoro::Task<void> ProgramScreens::sessionDialogNone(QWidget *context)
{
    return sessions().choosers().sessionDialogNone(context);
}

QCoro::Task<void> ProgramScreens::sessionDialogAll(QWidget *context)
{
    return sessions().choosers().sessionDialogAll(context);
}

QCoro::Task<void> ProgramScreens::sessionDialogProToolsBatchImport(QWidget *context)
{
    return sessions().choosers().sessionDialogProToolsBatchImport(context);
}

QCoro::Task<void> ProgramScreens::sessionDialogProToolsBatch(QWidget *context)
{
    return sessions().choosers().sessionDialogProToolsBatch(context);
}

// Goes through sessions() too, so starting the watcher builds the module when no chooser has been
// used yet.
void ProgramScreens::perpetualCheckProtools() { sessions().watcher().perpetualCheckProtools(); }

QWidget *ProgramScreens::makeRoutingPage()
{
    // The values are matched by position, so their order must follow RoutingPageActions. The
    // callbacks capture this and must not be called after this object is gone.
    RoutingPageActions actions{
        [this](bool needImportDialog) { navigation().openImportSession(needImportDialog); },
        [this](QWidget *context) { return sessions().setup().clearSession(context); },
        [this] { return captureImportSession(m_state, *importHandOver()); },
        [this] { return makeImportQueue(); },
        [this](QWidget *context) { return sessionDialogAll(context); },
        [this] { return getOutputs(nullptr); },
        [backend = m_platform.backend.get()]() -> std::optional<QString> {
            // Asked anew at each call, so the page gets the token of the current session and not
            // the one from when the page was built. Signed out gives nullopt. The captured bare
            // pointer does not keep the backend alive.
            const std::optional<BackendSession> session = backend->currentSession();
            if (!session)
                return std::nullopt;
            return session->accessToken;
        },
        m_platform.preferences,
    };
    // Flags that are not named here keep their defaults.
    VeltoAppBar::Flags flags;
    flags.ready = true;
    flags.hideRoutingToggle = true;
    flags.showExportRefresh = false;
    auto *sidebar = new Sidebar(m_state, *this, *m_platform.backend, *m_platform.preferences, *m_platform.urlOpener);
    auto *appBar = new VeltoAppBar(navigation(), flags, *m_platform.preferences);
    return new RoutingPage(m_state, std::move(actions), sidebar, appBar);
}

} // namespace velto
