// The Export module: its first screen and its settings page (the export
// categories page).

#include "root/program_screens.h"

#include "core/daw/automations/automations.h"
#include "core/daw/engine_services.h"
#include "core/utils/task_spawner.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/daw/engine_presenter.h"
#include "features/export/bounce/exported_prints.h"
#include "root/program_bounce_services.h"
#include "root/queued_session_open.h"
#include "core/logging/log.h"
#include "features/export/prints/capture_export_session.h"
#include "features/export/categories/export_categories_page.h"
#include "features/export/prints/print_editor_dialog.h"
#include "features/export/prints/print_picker_rules.h"
#include "features/export/prints/print_preparation_dialog.h"
#include "features/export/prints/prints_seams.h"
#include "features/export/prints/prints_table.h"
#include "features/export/screen/export_main.h"
#include "features/export/screen/export_view_model.h"
#include "platform/backend_client.h"
#include "features/export/queue/export_queue_panel.h"
#include "features/export/queue/export_queue_panel_steps.h"
#include "platform/hot_keys.h"
#include "shared/navigation/navigator.h"
#include "state/daw_session_state.h"
#include "state/daw_work.h"
#include "core/utils/errors.h"
#include "state/record_holder.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "features/export/prints/print_settings_seams.h"
#include "state/outputs_state.h"
#include "features/shell/module_navigation.h"

namespace velto {

namespace {
// The arguments are taken by value, so they live in the coroutine frame: the caller only spawns
// this task and returns while the dialog may still be open. `state` is a bare pointer, so the
// container must outlive the dialog.
QCoro::Task<void> awaitPreparation(StateContainer *state, PrintSettingsSeams seams, QPointer<Navigator> navigator)
{
    co_await showPrintPreparationDialog(*state, std::move(seams), navigator);
}

// What the export queue panel does: recall, print the export queue.
class ProgramExportQueuePanelSteps : public ExportQueuePanelSteps {
public:
    // None of the three is owned. ProgramScreens keeps this object in m_exportQueuePanel, so a
    // plain reference back to the screens makes no ownership cycle, but the steps must not be used
    // once the screens are gone.
    ProgramExportQueuePanelSteps(ProgramScreens &screens, StateContainer &state, EngineServices &engine)
        : m_screens(screens), m_state(state), m_engine(engine)
    {
    }

    // The entry is the coroutine's own value and is moved on, so the panel may change its queue
    // during the wait. A failure of the open reaches whoever awaits this task.
    QCoro::Task<BatchZivaro::OpenedSession> openSession(BatchZivaro::QueuedSession entry) override
    {
        const BatchZivaro::OpenedSession opened =
            co_await openQueuedInProgram(m_engine, m_state.sessionInfoProvider(), std::move(entry));
        co_return opened;
    }
    void openExportSession(ExportDataModel data, RouteOutputList routes) override
    {
        ExportSessionArgs args;
        args.data = std::move(data);
        args.routes = std::move(routes);
        m_screens.navigation().openExportSession(args);
    }
    QCoro::Task<void> printQueue(QPointer<QWidget> context) override
    {
        // A null context, or one for which no navigator is found, falls back to the Export
        // module's navigator. The pointer is guarded because it is used again after the capture
        // below, and the navigator may be destroyed during that wait.
        QPointer<Navigator> navigator = context ? Navigator::of(context) : nullptr;
        if (!navigator)
            navigator = m_screens.navigation().exportNavigator();
        // While the print run goes on, its page is shown again; other DAW
        // work refuses the start, and the panel says why.
        DawWork &work = m_state.dawWorkProvider();
        if (work.busy()) {
            if (work.runningName() == BounceRun::workName())
                showBouncePage(navigator);
            throw VeltoError(work.refusal());
        }
        // The open session joins the queue first, so that the page bounces
        // it with the rest.
        PrintSettingsSeams seams;
        // The function captures the container's pointer and its own copy of the Logic process, not
        // `this`, so it does not depend on the steps object. The session info and the export
        // record are read when it is called.
        StateContainer *state = &m_state;
        seams.getLogicProjectPath = [state, logic = m_engine.logic()] {
            return getLogicProjectPath(state->sessionInfoProvider(), state->exportProvider().value(), logic);
        };
        co_await captureExportSession(m_state, CaptureCaller::queuePanel, std::move(seams));
        // The capture was a wait, so other DAW work may have begun meanwhile; that work refuses
        // the start here. A print run is let through, because the page shown next is the page of
        // that very run.
        if (work.busy() && work.runningName() != BounceRun::workName())
            throw VeltoError(work.refusal());
        showBouncePage(navigator);
    }

private:
    // The bounce page over the print run on the navigator (the Export
    // module's when none), unless one is shown there already.
    void showBouncePage(QPointer<Navigator> navigator)
    {
        // The name tested here must stay the same as the one pushed below; with two different
        // names the test would never match and a second bounce page would be stacked on the first.
        if (!navigator || navigator->holds(QStringLiteral("ExportedPrints")))
            return;
        // The page is made only after the checks above, so none is built without a navigator to
        // take it. makeBouncePage returns null when there is no run to show, and then nothing is
        // pushed.
        if (QWidget *page = m_screens.makeBouncePage())
            navigator->push(page, QStringLiteral("ExportedPrints"));
    }

    ProgramScreens &m_screens;
    StateContainer &m_state;
    EngineServices &m_engine;
};
} // namespace

QWidget *ProgramScreens::makeBouncePage()
{
    ModuleNavigation *nav = &navigation();
    BounceServices services = programBounceServices(
        m_state, m_engine, [nav] { nav->openExportSession({}); }, m_platform.analytics, *m_platform.backend,
        m_platform.secrets, m_platform.preferences);
    // The run is shared with the page, which gets its own reference below. Without a run there is
    // nothing to show, and callers must expect the null page.
    std::shared_ptr<BounceRun> run = printRunToShow(m_printRun, m_state, m_exportViewModel, std::move(services));
    if (!run)
        return nullptr;
    return new ExportedPrints(m_state, navigation(), *this, std::move(run), *m_platform.backend,
                              *m_platform.preferences, *m_platform.urlOpener);
}

std::shared_ptr<ExportQueuePanelSteps> ProgramScreens::exportQueuePanelSteps()
{
    // Made on first use and kept, so export screens opened one after another work with the same
    // steps object.
    if (!m_exportQueuePanel)
        m_exportQueuePanel = std::make_shared<ProgramExportQueuePanelSteps>(*this, m_state, m_engine);
    return m_exportQueuePanel;
}

QWidget *ProgramScreens::makeExportMain(const ExportSessionArgs &args)
{
    StateContainer *state = &m_state;
    PrintsSeams prints;
    // The navigation is asked for at each call. Both optional arguments are left empty, so a
    // refresh hands over no earlier values.
    prints.refreshExportSession = [this] {
        navigation().openExportSession(ExportSessionArgs{true, std::nullopt, std::nullopt});
    };
    prints.showExportSettings = [this] { showExportSettings(); };
    // This seam returns nothing, so the dialog's task is spawned and the caller does not wait. The
    // screen service of the same name further down returns the task instead, and its caller can
    // wait for the dialog.
    prints.sessionDialogNone = [this] {
        spawnGuarded(sessionDialogNone(navigation().exportNavigator()), QStringLiteral("sessionDialogNone"));
    };
    prints.preferences = m_platform.preferences;
    PrintSettingsSeams settings =
        enginePrintSettingsSeams(m_state, m_engine, m_zaridoProjects,
                                 ZaridoTokenStores{m_platform.secrets, m_platform.preferences}, m_linkRequests,
                                 *m_platform.urlOpener);
    settings.fileDialogs = m_platform.fileDialogs;
    // The session is read at each call, so a sign-in, a sign-out or a new token is seen without
    // building the screen again. Signed out gives an empty optional, not an empty string.
    settings.accessToken = [backend = m_platform.backend.get()]() -> std::optional<QString> {
        const std::optional<BackendSession> session = backend->currentSession();
        if (!session)
            return std::nullopt;
        return session->accessToken;
    };
    settings.preferences = m_platform.preferences;
    settings.getLogicProjectPath = [state, logic = m_engine.logic()] {
        return getLogicProjectPath(state->sessionInfoProvider(), state->exportProvider().value(), logic);
    };
    settings.exportNavigator = [this] { return navigation().exportNavigator(); };
    settings.makeBouncePage = [this]() -> QWidget * { return makeBouncePage(); };
    settings.sessionDialogProToolsBatch = [this] {
        spawnGuarded(sessionDialogProToolsBatch(navigation().exportNavigator()),
                     QStringLiteral("sessionDialogProToolsBatch"));
    };
    settings.sessionDialogLogicPro = [this] {
        spawnGuarded(sessionDialogLogicPro(navigation().exportNavigator()), QStringLiteral("sessionDialogLogicPro"));
    };

    ExportScreenServices services;
    services.startSessionWatcher = [this] { perpetualCheckProtools(); };
    services.sessionDialogNone = [this](QWidget *context) { return sessionDialogNone(context); };
    services.openExportSession = [this](ExportSessionArgs next) { navigation().openExportSession(next); };
    services.showAddPrintDialog = [state, prints](QWidget *context) {
        return addOrEditPrintDialog(*state, std::nullopt, prints, Navigator::of(context));
    };
    // `settings` is copied into the function and copied again for each dialog, so the dialog can
    // be opened repeatedly although awaitPreparation moves from its own copy.
    services.showPrintPreparationDialog = [state, settings](QWidget *context) {
        spawnGuarded(awaitPreparation(state, settings, Navigator::of(context)),
                     QStringLiteral("showPrintPreparationDialog"));
    };
    services.printsTable = [state, prints](QWidget *parent) -> QWidget * {
        return new PrintsTable(*state, prints, parent);
    };
    // BatchSessions receives a plain reference to the steps. The shared pointer captured in the
    // function below keeps them alive for as long as the screen holds that function.
    std::shared_ptr<ExportQueuePanelSteps> queueSteps = exportQueuePanelSteps();
    services.queueHeader = [state, queueSteps](QWidget *parent) -> QWidget * {
        return new BatchSessions(*state, *queueSteps, parent);
    };
    services.favoritePrintCategories = [state](PrintModel &print) {
        setCategoriesFromTracksExternal(*state, print);
        setCategoriesColorBasedOnTracksExternal(*state, print);
    };
    // `settings` was copied, not moved, into the dialog function above, so its members are still
    // filled here. Moving it there would leave this service empty.
    services.getLogicProjectPath = settings.getLogicProjectPath;
    const MachinePaths paths = m_engine.paths();
    EngineServices *engine = &m_engine;
    services.shouldWarnProToolsNotEnglish = [paths, engine] {
        return shouldWarnProToolsNotEnglish(paths, engine->sharedRunner());
    };
    services.askPrintName = [engine] { return engine->presenter().askPrintName(); };
    // Not a coroutine itself: it hands back the task of getOutputsExport, with the arguments
    // worked out during the call. Nothing of the lambda is needed after the first wait, so its
    // captures cannot dangle.
    services.readExportOutputs = [state, engine]() -> QCoro::Task<void> {
        return getOutputsExport(&engine->presenter(), state->utilityStatesProvider(), state->routeOutputProvider(),
                                &engine->proToolsEnglishWarning(), engine->runner());
    };
    services.runner = m_engine.sharedRunner();
    services.ptsl = m_engine.sharedPtsl();
    services.logic = m_engine.logic();
    // The DAW is read at each call, so a change of the current DAW picks other automations without
    // a new screen.
    services.automations = [state, engine] {
        return engine->automations(state->utilityStatesProvider().currentDaw());
    };
    services.notifications = m_platform.notifications;
    services.analytics = m_platform.analytics;
    services.peers = m_engine.peers();
    services.preferences = m_platform.preferences;
    // No parent is given here, so the caller has to place the page in a navigator or delete it.
    // `services` is moved and must not be used after this line.
    return new ExportMain(m_state, navigation(), std::move(services), *m_platform.hotKeys, args);
}

// The seams are built only to take readExportOutputs out of them, which is why the token stores
// may be empty here. The free function needs its `velto::`, since the member of the same name
// hides it. The task is spawned, so this returns before the page is closed.
void ProgramScreens::showExportSettings()
{
    // The export categories page, with Pro Tools' export sources for its
    // routing pickers.
    spawnGuarded(velto::showExportSettings(m_state, m_engine.presenter(),
                                           enginePrintSettingsSeams(m_state, m_engine, m_zaridoProjects, {},
                                                                    m_linkRequests, *m_platform.urlOpener)
                                               .readExportOutputs,
                                           navigation().exportNavigator(), m_platform.fileDialogs,
                                           m_platform.preferences),
                 QStringLiteral("showExportSettings"));
}

} // namespace velto
