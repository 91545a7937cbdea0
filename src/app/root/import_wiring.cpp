// The Import module: its first screen and what that screen is given.

#include "root/program_screens.h"

#include "core/daw/engine_services.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/services/backend_reports.h"
#include "core/services/system_info.h"
#include "root/queued_session_open.h"
#include "core/logging/log.h"
#include "core/services/marketing_events.h"
#include "features/import/home_services.h"
#include "features/import/queue/import_queue_run.h"
#include "features/import/queue/multi_import.h"
#include "root/program_import_queue_steps.h"
#include "features/import/queue/queue_panel_steps.h"
#include "features/import/screen/import_hand_over.h"
#include "features/sessions/session_module.h"
#include "features/shell/sidebar.h"
#include "features/shell/velto_app_bar.h"
#include "platform/backend_client.h"
#include "shared/navigation/navigator.h"
#include "features/import/screen/import_page.h"
#include "features/shell/module_navigation.h"
#include "state/state_value.h"
#include "core/models/deployment.h"
#include "core/daw/session/daw_session.h"
#include "state/daw_session_state.h"
#include "state/utility_states.h"
#include "state/outputs_state.h"
#include "state/record_holder.h"
#include "core/models/deployment.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"

namespace velto {

namespace {
// The running-DAW detection, its answer kept in the utility states only
// (when they are still there once pgrep has answered).
QCoro::Task<void> detectRunningDaw(QPointer<UtilityStates> utility, const DawDetectionService *detection)
{
    // `utility` is guarded across this wait, but `detection` is a bare pointer: the detection
    // service must outlive the task.
    const std::optional<RunningDaw> running = co_await getRunningDaw(*detection);
    // An empty answer changes nothing, so the DAW stored earlier stays in place when none is found
    // running.
    if (utility && running)
        utility->setDaw(*running);
}

// Pushes the page onto the navigator and completes when it is popped.
// The page is made only when the navigator holds none of its name: a page
// whose opening starts work (the import queue) must not start it twice.
QCoro::Task<void> pushAndWait(QPointer<Navigator> navigator, std::function<QWidget *()> makePage, QString name)
{
    // Without a navigator the task completes at once and makePage is not called, so no page is
    // left without an owner and no work is started.
    if (!navigator)
        co_return;
    // A second call does not wait for the page that is open. With "MultiImport" already on the
    // navigator, it returns here at once, while the first caller goes on waiting for the pop.
    if (navigator->holds(name)) {
        logDebug(QStringLiteral("A page named ") + name + QStringLiteral(" is open already; no second one is shown"));
        co_return;
    }
    // makePage and the name are values in this coroutine's frame, so the caller's temporary lambda
    // may be gone by now. The value the page is popped with is not used.
    const QVariant unused = co_await navigator->pushAndWait(makePage(), name);
    Q_UNUSED(unused);
}

// The navigator that holds the widget, else the Import module's.
Navigator *navigatorOf(QWidget *context, ModuleNavigation &navigation)
{
    // The fallback covers both a null widget and one for which no navigator is found. The result
    // can still be null when the module has no navigator, so callers have to test it.
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    return navigator ? navigator : navigation.importNavigator();
}

// Where the import screen's bottom bar leads.
class ProgramHandOverSteps : public ImportHandOverSteps {
public:
    // The marketing events go out for the signed-in user of `backend`,
    // counted in `preferences`; the running DAW is read through `detection`,
    // Logic Pro's project path through `logic`.
    ProgramHandOverSteps(ProgramScreens &screens, StateContainer &state, BackendClient &backend,
                         std::shared_ptr<PreferenceStore> preferences, const DawDetectionService &detection,
                         LogicProcess logic)
        : m_screens(screens),
          m_state(state),
          m_backend(backend),
          m_preferences(std::move(preferences)),
          m_detection(detection),
          m_logic(std::move(logic))
    {
    }

    QCoro::Task<void> clearSession(QPointer<QWidget> context) override
    {
        co_await m_screens.sessions().setup().clearSession(context);
    }
    void openImportSession(bool needImportDialog) override
    {
        m_screens.navigation().openImportSession(needImportDialog);
    }
    // This call hands the utility states to getRunningDaw, while detectRunningDaw above uses the
    // form without them and sets the DAW itself. The returned DAW is dropped, as the bottom bar's
    // step has no result.
    QCoro::Task<void> refreshRunningDaw() override
    {
        const std::optional<RunningDaw> unused =
            co_await getRunningDaw(m_state.utilityStatesProvider(), m_detection);
        Q_UNUSED(unused);
    }
    QCoro::Task<void> getOutputs(QPointer<QWidget> context) override { co_await m_screens.getOutputs(context); }
    QCoro::Task<void> readLogicProjectPath() override
    {
        // Whether a path was read is not passed on: the step completes in the same way for true
        // and false, and only a thrown error reaches the caller.
        const bool read =
            co_await getLogicProjectPath(m_state.sessionInfoProvider(), m_state.exportProvider().value(), m_logic);
        Q_UNUSED(read);
    }
    QCoro::Task<void> sendMarketingEvent(QString eventName) override
    {
        // The session is copied into this frame, so its token stays valid through the request
        // below. Signed out, the event is dropped without an error.
        const std::optional<BackendSession> session = m_backend.currentSession();
        if (!session)
            co_return;
        const QString domain = m_state.deploymentProvider().value().domainName;
        // The local shared pointer keeps the store alive for the whole request, which takes it by
        // reference, even if this object is destroyed during the wait.
        const std::shared_ptr<PreferenceStore> preferences = m_preferences;
        co_await sendBrevoEvent(domain, session->accessToken, std::move(eventName), *preferences);
    }
    void openRoutingPage(QPointer<QWidget> context) override
    {
        // The page is made only when a navigator was found. Unlike the import queue, it is pushed
        // without waiting, so this returns while the routing page is open.
        if (Navigator *navigator = navigatorOf(context, m_screens.navigation()))
            navigator->push(m_screens.makeRoutingPage(), QStringLiteral("RoutingPage"));
    }
    QCoro::Task<void> openImportQueue(QPointer<QWidget> context) override
    {
        QPointer<Navigator> navigator = navigatorOf(context, m_screens.navigation());
        ProgramScreens *screens = &m_screens;
        // The lambda captures the screens' pointer, not `this`, and the page is made only if
        // pushAndWait finds none open. The task completes when the queue page is popped.
        co_await pushAndWait(navigator, [screens] { return screens->makeImportQueue(); }, QStringLiteral("MultiImport"));
    }
    QCoro::Task<void> openSessionChooser(QPointer<QWidget> context, SessionChooser chooser) override
    {
        // Each chooser is awaited, so the caller goes on only after the dialog's task has ended.
        // There is no default case: a new SessionChooser value needs its own case, or the step
        // would end without showing a dialog.
        switch (chooser) {
        case SessionChooser::proTools:
            co_await m_screens.sessionDialogProTools(context);
            break;
        case SessionChooser::logicPro:
            co_await m_screens.sessionDialogLogicPro(context);
            break;
        case SessionChooser::none:
            co_await m_screens.sessionDialogNone(context);
            break;
        case SessionChooser::all:
            co_await m_screens.sessionDialogAll(context);
            break;
        }
    }

private:
    ProgramScreens &m_screens;
    StateContainer &m_state;
    BackendClient &m_backend;
    std::shared_ptr<PreferenceStore> m_preferences;
    // Held by reference, unlike the preferences, which are shared, and the Logic process, which is
    // this object's own copy. The engine that gives out the detection must therefore outlive these
    // steps.
    const DawDetectionService &m_detection;
    LogicProcess m_logic;
};

// What the import queue panel does: recall, run the import queue.
class ProgramQueuePanelSteps : public QueuePanelSteps {
public:
    ProgramQueuePanelSteps(ProgramScreens &screens, StateContainer &state, EngineServices &engine)
        : m_screens(screens), m_state(state), m_engine(engine)
    {
    }

    QCoro::Task<BatchZivaro::OpenedSession> openSession(BatchZivaro::QueuedSession entry) override
    {
        const BatchZivaro::OpenedSession opened =
            co_await openQueuedInProgram(m_engine, m_state.sessionInfoProvider(), std::move(entry));
        co_return opened;
    }
    void openImportSession(bool needImportDialog) override
    {
        m_screens.navigation().openImportSession(needImportDialog);
    }
    QCoro::Task<void> openImportQueue(QPointer<QWidget> context) override
    {
        QPointer<Navigator> navigator = navigatorOf(context, m_screens.navigation());
        ProgramScreens *screens = &m_screens;
        // Uses the same page name as the bottom bar's step, so the two ways to the queue exclude
        // each other on one navigator: whichever comes first makes the page and starts the run.
        co_await pushAndWait(navigator, [screens] { return screens->makeImportQueue(); }, QStringLiteral("MultiImport"));
    }

private:
    ProgramScreens &m_screens;
    StateContainer &m_state;
    EngineServices &m_engine;
};

} // namespace

HomeServices ProgramScreens::homeServices()
{
    // The functions below capture bare pointers to the engine, backend, utility states and
    // screens, so these must outlive the import screen. Most values are looked up inside the
    // functions, at the time of the call.
    HomeServices services;
    EngineServices *engine = &m_engine;
    services.macSerial = [engine] { return getMacSerialOrEmpty(engine->runner()); };
    BackendClient *backend = m_platform.backend.get();
    // Returns the backend call's own task and is no coroutine itself, so nothing captured is
    // needed after the first wait. The names are moved from the lambda's parameters.
    services.insertNamingRow = [backend](QString oldName, QString newName) {
        return sendNamingToSupa(*backend, std::move(oldName), std::move(newName));
    };
    services.sendInstrumentsReport = [backend](InstrumentList tracks) {
        return sendInstrumentsToSupa(*backend, std::move(tracks));
    };
    services.showSettings = [this] { return showSettings(); };
    UtilityStates *utility = &m_state.utilityStatesProvider();
    const DawDetectionService *detection = &m_engine.detection();
    services.getDawInstalled = [utility, detection] { return getDawInstalled(*utility, *detection); };
    // The bare pointer turns into a guarded one when detectRunningDaw is called. From then on the
    // utility states may go away while the answer is awaited, but they must still exist at the
    // call.
    services.getRunningDaw = [utility, detection] { return detectRunningDaw(utility, detection); };
    services.sessionChooserBatchImport = [this](QWidget *context) {
        return sessionDialogProToolsBatchImport(context);
    };
    services.sessionChooserAll = [this](QWidget *context) { return sessionDialogAll(context); };
    services.startSessionWatcher = [this] { perpetualCheckProtools(); };
    services.refreshOutputs = [this](QWidget *context) { return getOutputs(context); };
    const MachinePaths paths = m_engine.paths();
    services.shouldWarnProToolsNotEnglish = [paths, engine] {
        return shouldWarnProToolsNotEnglish(paths, engine->sharedRunner());
    };
    // These two are the same objects for each import screen, while the rest of the services are
    // put together anew by each call.
    services.handOver = importHandOver();
    services.queuePanel = queuePanelSteps();
    services.analytics = m_platform.analytics;
    services.fileDialogs = m_platform.fileDialogs;
    services.peers = m_engine.peers();
    services.localServer = m_engine.sharedLocalServer();
    services.monoConverter = m_engine.paths().monoConverter;
    services.processRunner = m_platform.processRunner;
    services.preferences = m_platform.preferences;
    services.audioPlayers = m_platform.audioPlayers;
    return services;
}

namespace {
// "Start new" of the import queue page: a fresh workspace and a new import
// screen that asks for the next session.
QCoro::Task<void> startNewImport(ProgramScreens *screens, QPointer<QWidget> page)
{
    // Holding the shared pointer here keeps the steps alive across the wait, whatever happens to
    // the page that asked.
    std::shared_ptr<ImportHandOverSteps> handOver = screens->importHandOver();
    // The workspace is cleared before the new screen opens, so that screen does not start on the
    // old session. If clearing throws, the line below is not reached and no new screen is opened.
    co_await handOver->clearSession(page);
    handOver->openImportSession(true);
}
} // namespace

std::shared_ptr<QueuePanelSteps> ProgramScreens::queuePanelSteps()
{
    if (!m_queuePanel)
        m_queuePanel = std::make_shared<ProgramQueuePanelSteps>(*this, m_state, m_engine);
    return m_queuePanel;
}

ImportQueueRun &ProgramScreens::importQueueRun()
{
    // The run and its steps are made once and kept, so a queue page opened again shows the same
    // run and not a fresh one.
    if (!m_importQueueRun) {
        // The local variable hides the member function of the same name, even within its own
        // initializer, so `this->` is needed here.
        ModuleNavigation *navigation = &this->navigation();
        ProgramScreens *screens = this;
        auto startNew = [screens](QPointer<QWidget> page) -> QCoro::Task<void> {
            // Named with its own parameters: nothing of the lambda is used
            // after its first wait.
            return startNewImport(screens, std::move(page));
        };
        // The root navigator is looked up at each call because it changes: MyApp sets it while
        // building its view and resets it to null on destruction. A pointer taken now could be
        // null or out of date.
        m_importQueue = std::make_shared<ProgramImportQueueSteps>(
            m_state, m_engine, [navigation] { return navigation->root(); }, std::move(startNew),
            m_platform.notifications, m_platform.analytics, *m_platform.backend, m_platform.preferences);
        // The run refers to the steps made just above, so they have to exist first and must live
        // as long as the run.
        m_importQueueRun = std::make_unique<ImportQueueRun>(m_state, *m_importQueue);
    }
    return *m_importQueueRun;
}

QWidget *ProgramScreens::makeImportQueue()
{
    VeltoAppBar::Flags flags;
    flags.ready = true;
    flags.hideRoutingToggle = true;
    flags.showExportRefresh = true;
    ImportQueueRun &run = importQueueRun();
    PreferenceStore &preferences = *m_platform.preferences;
    // The sidebar and the app bar are made without a parent and handed to the page, while the run
    // stays with ProgramScreens and is only referred to. Closing the page therefore does not
    // destroy the run.
    auto *page = new MultiImport(m_state, run,
                                 new Sidebar(m_state, *this, *m_platform.backend, preferences, *m_platform.urlOpener),
                                 new VeltoAppBar(navigation(), flags, preferences));
    page->setNotifications(m_platform.notifications);
    // Started last, when the page exists and has its notifications. Making this page thus begins
    // work, so call this function only for a page that will be shown; pushAndWait checks for an
    // open one first.
    run.start();
    return page;
}

std::shared_ptr<ImportHandOverSteps> ProgramScreens::importHandOver()
{
    // One object serves the import screen and startNewImport. It is made on first use, with the
    // engine's detection by reference and the Logic process as it is at that moment.
    if (!m_importHandOver)
        m_importHandOver =
            std::make_shared<ProgramHandOverSteps>(*this, m_state, *m_platform.backend, m_platform.preferences,
                                                   m_engine.detection(), m_engine.logic());
    return m_importHandOver;
}

QWidget *ProgramScreens::makeHome(bool needImportDialog)
{
    return makeImportPage(navigation(), homeServices(), needImportDialog);
}

// The context widget is not used, so a null one makes no difference. The `velto::` in the body is
// needed: without it the name would find this member and not the free function. The arguments are
// references into the engine and the state, which must outlive the wait.
QCoro::Task<void> ProgramScreens::getOutputs(QWidget *)
{
    // The overlay goes over the window through the engine's presenter.
    co_await velto::getOutputs(m_engine.presenter(), m_state.utilityStatesProvider(), m_state.routeOutputProvider(),
                               m_state.instrumentNotifierProvider(), m_engine.peers().localServer,
                               m_engine.proToolsEnglishWarning(), m_engine.runner(), m_engine.logic());
}

} // namespace velto
