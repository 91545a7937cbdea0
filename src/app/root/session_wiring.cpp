#include "root/session_wiring.h"

#include "core/daw/engine_services.h"
#include "core/daw/session/daw_detection.h"
#include "core/daw/session/daw_session.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/import/home_services.h"
#include "features/routing/routing_page.h"
#include "features/sessions/session_module.h"
#include "features/shell/module_navigation.h"
#include "features/shell/module_pages.h"
#include "features/shell/sidebar.h"
#include "features/shell/velto_app_bar.h"
#include "platform/backend_client.h"
#include "shared/navigation/navigator.h"
#include "state/outputs_state.h"
#include "state/state_container.h"

#include <QLabel>
#include <QVBoxLayout>
#include <memory>

namespace velto {

namespace {

SessionModule *g_sessions = nullptr;

// A page whose module is not installed yet: its name, so the road shows
// where it leads.
QWidget *pendingPage(const QString &name)
{
    logDebug(name + QStringLiteral(" is not available yet"));
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *column = new QVBoxLayout(page);
    column->addWidget(new QLabel(name, page), 0, Qt::AlignCenter);
    return page;
}

Navigator *root() { return rootNavigator(); }

void openChooser(QCoro::Task<void> chooser, const QString &name) { spawnGuarded(std::move(chooser), name); }

QCoro::Task<void> readOutputs(StateContainer *state)
{
    co_await getOutputs(state->engine().presenter(), state->utilityStatesProvider(), state->routeOutputProvider(),
                        state->instrumentNotifierProvider());
}

QCoro::Task<void> captureUnavailable()
{
    logDebug(QStringLiteral("captureImportSession is not available yet"));
    throw VeltoError(QStringLiteral("the import queue is not available yet"));
    co_return;
}

} // namespace

void installSessionScreens(StateContainer &state, EngineServices &engine)
{
    if (g_sessions)
        return;
    SessionChooserPages pages{
        [] { return pendingPage(QStringLiteral("MultiImport")); },
        [] { return pendingPage(QStringLiteral("ExportedPrints")); },
        [] { logDebug(QStringLiteral("captureExportSession is not available yet")); },
    };
    // One module for the life of the process, as the watcher is.
    g_sessions = new SessionModule(state, engine.presenter(), root, std::move(pages), sessionInfoRepository(),
                                   dawDetectionService());

    ShellHooks &shell = shellHooks();
    shell.sessionDialogProTools = [](StateContainer &) {
        openChooser(g_sessions->choosers().sessionDialogProTools(root()), QStringLiteral("sessionDialogProTools"));
    };
    shell.sessionDialogLogicPro = [](StateContainer &) {
        openChooser(g_sessions->choosers().sessionDialogLogicPro(root()), QStringLiteral("sessionDialogLogicPro"));
    };
    shell.sessionDialogNone = [](StateContainer &) {
        openChooser(g_sessions->choosers().sessionDialogNone(root()), QStringLiteral("sessionDialogNone"));
    };
    shell.sessionDialogAll = [](StateContainer &) {
        openChooser(g_sessions->choosers().sessionDialogAll(root()), QStringLiteral("sessionDialogAll"));
    };
    shell.perpetualCheckProtools = [](StateContainer &) { g_sessions->watcher().perpetualCheckProtools(); };

    HomeServices services = homeServices();
    services.sessionChooserBatchImport = [](QWidget *context, StateContainer &) {
        return g_sessions->choosers().sessionDialogProToolsBatchImport(context);
    };
    services.sessionChooserAll = [](QWidget *context, StateContainer &) {
        return g_sessions->choosers().sessionDialogAll(context);
    };
    services.startSessionWatcher = [](QWidget *, StateContainer &) { g_sessions->watcher().perpetualCheckProtools(); };
    setHomeServices(std::move(services));
}

QWidget *makeRoutingPage(StateContainer &state)
{
    StateContainer *container = &state;
    RoutingPageActions actions{
        [](bool needImportDialog) { openImportSession(needImportDialog); },
        [](QWidget *context) { return g_sessions->setup().clearSession(context); },
        [] { return captureUnavailable(); },
        [] { return pendingPage(QStringLiteral("MultiImport")); },
        [](QWidget *context) { return g_sessions->choosers().sessionDialogAll(context); },
        [container] { return readOutputs(container); },
        []() -> std::optional<QString> {
            const std::optional<BackendSession> session = backendClient().currentSession();
            if (!session)
                return std::nullopt;
            return session->accessToken;
        },
    };
    auto *sidebar = new Sidebar(state);
    auto *appBar = new VeltoAppBar(state, {.ready = true, .hideRoutingToggle = true, .showExportRefresh = false});
    return new RoutingPage(state, std::move(actions), sidebar, appBar);
}

} // namespace velto
