/*
 * Builds the program's object graph in one constructor. The engine services come first, then the
 * state container over them, then the screens and the navigation, and last the deep-link
 * dispatcher and the companion processes. Later objects take references to earlier ones, so the
 * order of the statements is part of the design. Screens and navigation need each other, which is
 * why the navigation is handed to the screens in a second step. Links reach the screens through
 * callbacks collected in a DeepLinkActions value.
 */
#include "root/app_composition.h"

#include "core/daw/automations/automations.h"
#include "core/daw/engine_services.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/services/link_requests.h"
#include "core/services/companion_processes.h"
#include "features/export/screen/export_view_model.h"
#include "features/export/zarido/zarido_projects.h"
#include "features/shell/module_navigation.h"
#include "platform/window_control.h"
#include "root/deep_link_dispatcher.h"
#include "root/program_screens.h"
#include "shared/engine_ui/navigator_engine_presenter.h"
#include "state/state_container.h"

namespace velto {

namespace {
// The settings page for a link; whether one could be shown is logged there.
QCoro::Task<void> showSettingsPage(ProgramScreens *screens) { co_await screens->showSettings(); }
} // namespace

// The platform services are moved into m_platform before the body runs, so the body must read
// m_platform and not the emptied parameter.
AppComposition::AppComposition(PlatformServices platform, QObject *parent)
    : QObject(parent), m_platform(std::move(platform)), m_linkRequests(std::make_unique<LinkRequests>())
{
    // One worker for the gRPC start and wind-down of every PTSL client.
    m_engine = new EngineServices(this, m_platform.ptslWorker, m_platform.notifications, m_platform.peers,
                                  m_platform.paths, m_platform.processRunner);
    // The engine shows its dialogs through the root navigator, once the
    // root view has made it.
    m_engine->setPresenter(std::make_shared<NavigatorEnginePresenter>(
        [this]() -> Navigator * { return m_navigation ? m_navigation->root() : nullptr; }, m_platform.processRunner));
    m_state = new StateContainer(*m_engine, this, m_platform.preferences);
    m_zaridoProjects = new ZaridoProjects(this);
    StateContainer *state = m_state;
    // The provider is asked when the view model calls the function, not while it is being built.
    m_exportViewModel = new ExportViewModel([state] { return state->automationsProvider(); }, this);
    m_screens = std::make_unique<ProgramScreens>(*m_state, *m_engine, m_platform, *m_zaridoProjects,
                                                 *m_exportViewModel, *m_linkRequests);
    m_navigation = new ModuleNavigation(*m_state, *m_screens, this);
    // Closes the circle: the navigation's constructor needs the screens, so they can learn of it
    // only now.
    m_screens->setNavigation(*m_navigation);

    DeepLinkActions actions;
    ProgramScreens *screens = m_screens.get();
    ModuleNavigation *navigation = m_navigation;
    actions.loginPage = [screens](const QString &token) { return screens->login(token); };
    actions.onboardingPage = [screens] { return screens->onboarding(); };
    actions.showModule = [navigation](AppModule module) { navigation->showModule(module); };
    actions.showSettings = [screens] { return showSettingsPage(screens); };
    EngineServices *engine = m_engine;
    actions.proToolsStripSilence = [engine] { return externalStripSilence(engine->ptsl(), engine->runner()); };
    // A QPointer turns null when the window control is deleted, so a late link then shows nothing
    // instead of calling a dead object.
    QPointer<WindowControl> window = m_platform.windowControl;
    actions.showWindow = [window] {
        if (window)
            window->show();
    };
    actions.rootNavigator = [navigation] { return navigation->root(); };
    // No quit action is set above, so the dispatcher installs its own.
    m_deepLinks = new DeepLinkDispatcher(*m_state, *m_platform.backend, *m_zaridoProjects,
                                         ZaridoTokenStores{m_platform.secrets, m_platform.preferences},
                                         *m_linkRequests, std::move(actions), this);
    m_companions = new CompanionProcesses(QString(), this, *m_platform.processRunner, *m_platform.appLauncher,
                                          *m_platform.backend);
}

// Defaulted here because the unique_ptr members need the complete types, which the header only
// declares.
AppComposition::~AppComposition() = default;

} // namespace velto
