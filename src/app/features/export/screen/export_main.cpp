/*
 * Runs the export screen: it builds the layers, starts the module and fills the shared state from
 * the DAW or from a recalled queue entry. The constructor defers setExportDataModel() to the event
 * loop; without recalled data that leads through initAll() and readDaw(), with it through
 * initRemainingSetup(), which reads no DAW. Both roads load the stored settings first and end in
 * finishStartUp(), which registers the hot keys and reports the screen ready. Much of the work
 * waits in coroutines that the screen may not survive, so they check guarded pointers after a wait
 * before they touch members again.
 */
#include "features/export/screen/export_main.h"

#include "core/config/preference_keys.h"
#include "core/daw/pro_tools/pro_tools_io.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/stored_settings/favorite_prints.h"
#include "core/daw/stored_settings/settings_persistence.h"
#include "core/daw/windows/daw_window_operations.h"
#include "core/logging/log.h"
#include "core/models/audio_format_list.h"
#include "core/models/export_local_data.h"
#include "core/services/screen_events.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/export/screen/bus_reading_overlay.h"
#include "features/export/screen/command_footer.h"
#include "features/export/screen/export_main_view.h"
#include "features/export/shortcut_prints/shortcut_hot_keys.h"
#include "features/shell/velto_app_bar.h"
#include "platform/network.h"
#include "platform/notifications.h"
#include "platform/preference_store.h"
#include "platform/process_runner.h"
#include "shared/theme/apple_hig_theme.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_text_button.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/outputs_state.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/stored_settings.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace velto {

namespace {
QString counts(const ExportDataModel &data, const AudioFormatList &formats)
{
    return QString::number(data.prints().size()) + QStringLiteral(" prints, ") +
           QString::number(data.sessionTracks.size()) + QStringLiteral(" session tracks, ") +
           QString::number(formats.formats.size()) + QStringLiteral(" audio formats");
}

// Logic Pro: the tracks and destinations, the favourite prints, the
// project's path.
// The state may go while Logic Pro is read (the program's composition with
// it): nothing is touched after a wait then.
QCoro::Task<void> readLogicExport(QPointer<StateContainer> state, std::function<QCoro::Task<bool>()> logicPath,
                                  PreferenceStore *preferences, QString localServer, std::optional<LogicProcess> logic)
{
    if (!state)
        co_return;
    // Thrown inside the coroutine, so it surfaces where readDaw() awaits the reading and ends up
    // as the text of the failure bar.
    if (!logic)
        throw StateError(QStringLiteral("The export screen has no Logic Pro process to read"));
    co_await getOutputsLogicExport(state->routeOutputProvider(), state->exportProvider().value(),
                                   localServer, *logic);
    // The providers used below belong to the container, so it is looked for again after the wait.
    if (!state)
        co_return;
    getFavoritePrintsLocal(state->utilityStatesProvider().currentDaw(), state->exportProvider().value(), *preferences);
    if (logicPath) {
        const bool read = co_await logicPath();
        Q_UNUSED(read);
    }
}
} // namespace

ExportMain::ExportMain(StateContainer &state, ModuleNavigation &navigation, ExportScreenServices services,
                       HotKeyManager &hotKeys, ExportSessionArgs args, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(std::move(services)), m_args(std::move(args))
{
    setObjectName(QStringLiteral("ExportMain"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_appBar = new VeltoAppBar(navigation, {false, true, true}, *m_services.preferences, this);
    column->addWidget(m_appBar);
    // The header is optional twice over: the function may be unset, and it may return null. In
    // both cases the body follows directly below the app bar.
    if (m_services.queueHeader) {
        if (QWidget *header = m_services.queueHeader(this))
            column->addWidget(header);
    }
    // A reading of the DAW that failed is said here, with a way to try again.
    m_readFailureBar = new QWidget(this);
    m_readFailureBar->setObjectName(QStringLiteral("readFailure"));
    auto *failureRow = new QHBoxLayout(m_readFailureBar);
    failureRow->setContentsMargins(24, 8, 24, 8);
    m_readFailureText = themedLabel(QString(), 13, QFont::Normal, currentTheme().scheme.error, m_readFailureBar);
    m_readFailureText->setObjectName(QStringLiteral("readFailureText"));
    // The reason comes from error texts; as plain text, a "<" in it is shown and not taken for
    // markup.
    m_readFailureText->setTextFormat(Qt::PlainText);
    m_readFailureText->setWordWrap(true);
    failureRow->addWidget(m_readFailureText, 1);
    auto *again = new VeltoTextButton(QStringLiteral("Try again"), VeltoTextButtonVariant::secondary, Sizes::sm,
                                      m_readFailureBar);
    again->setObjectName(QStringLiteral("readAgain"));
    m_readAgain = again;
    failureRow->addWidget(again);
    m_readFailureBar->hide();
    column->addWidget(m_readFailureBar);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("exportBody"));
    column->addWidget(m_body, 1);
    m_view = new ExportMainView(state, m_services, m_args.data.has_value(), m_body);
    m_footer = new CommandFooter(state, m_services, QStringLiteral(" "), m_body);

    QPointer<ExportMain> self(this);
    connect(again, &QAbstractButton::clicked, this,
            [this] { spawnGuarded(readAgain(), QStringLiteral("ExportMain.readAgain")); });
    ShortcutPrintRoad road;
    road.sessionDialogNone = [self] {
        if (self && self->m_services.sessionDialogNone)
            spawnGuarded(self->m_services.sessionDialogNone(self), QStringLiteral("sessionDialogNone"));
    };
    road.askPrintName = m_services.askPrintName;
    road.notifications = m_services.notifications;
    road.ptsl = m_services.ptsl;
    road.automations = m_services.automations;
    m_hotKeys = std::make_unique<ShortcutHotKeys>(hotKeys, state, std::move(road), this);

    connect(&state.utilityStatesProvider(), &StateHolder::changed, this, &ExportMain::followOverlay);
    // The signal reports later changes only; this call picks up a track reading that is already
    // under way when the screen is built.
    followOverlay();

    // After the first frame.
    QTimer::singleShot(0, this, [self] {
        if (self)
            spawnGuarded(self->setExportDataModel(), QStringLiteral("ExportMain.setExportDataModel"));
    });
    // Runs beside the start-up and is not awaited, so a slow or absent companion does not hold the
    // screen back.
    spawnGuarded(initManagerModule(), QStringLiteral("ExportMain.initManagerModule"));
    if (m_services.startSessionWatcher)
        m_services.startSessionWatcher();
}

ExportMain::~ExportMain()
{
    // Releases the three keys.
    m_hotKeys->unregisterHotkeys();
}

// Tells the companion which module is open. The address is built before the wait and no member is
// used after it, so the screen may go meanwhile. A bad reply and an exception are both only
// logged.
QCoro::Task<void> ExportMain::initManagerModule()
{
    const QUrl url(m_services.peers.companion + QStringLiteral("/module?module=export"));
    try {
        HttpRequest request;
        request.url = url;
        const HttpReply reply = co_await sendHttp(std::move(request));
        if (!reply.ok())
            logDebug(QStringLiteral("VManager module error: ") + reply.errorText);
        else
            logDebug(QStringLiteral("VManager module: ") + QString::fromUtf8(reply.body));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("VManager module error: ") + errorText(e));
    }
}

// Chooses the start-up road. Without recalled data everything is read from the DAW. With it, the
// shared model and the format list are filled here first, and only the remaining setup follows.
QCoro::Task<void> ExportMain::setExportDataModel()
{
    QPointer<ExportMain> self(this);
    logDebug(QStringLiteral("Setting export data model"));
    if (!m_args.data) {
        co_await initAll();
        co_return;
    }
    auto &live = m_state.exportProvider().value();
    auto &formats = m_state.exportAudioFormatsProvider().value();
    logDebug(QStringLiteral("Before recall: ") + counts(live, formats));
    // Every field the queued copy carries comes back; the upload project
    // and the timeline recall switch, which the copy leaves out, stay.
    const auto projectId = live.zaridoProjectId;
    const auto projectName = live.zaridoProjectName;
    const bool timelineRecall = live.timelineRecall;
    // Replaces the whole model, the three kept values included, so they have to be read before
    // this line and written back after it.
    live = *m_args.data;
    live.zaridoProjectId = projectId;
    live.zaridoProjectName = projectName;
    live.timelineRecall = timelineRecall;
    logDebug(QStringLiteral("Recalled: ") + counts(live, formats));

    // The provider outlives single screens, so formats from earlier work are dropped before the
    // recalled ones go in.
    formats.formats.clear();
    if (!live.multipleAudioFormats.empty()) {
        formats.formats = live.multipleAudioFormats;
    } else {
        // An entry without a format list still ends with one format, built from its single format,
        // bit depth and sample rate, so the list is not empty afterwards.
        MultipleAudioFormatModel::Init init;
        init.audioFormat = live.audioFormat;
        init.bitDepth = live.bitDepth;
        init.sampleRate = live.sampleRate;
        formats.formats.push_back(MultipleAudioFormatModel(init));
    }
    logDebug(QStringLiteral("Audio formats restored: ") + counts(live, formats));
    // Comes after the formats are filled, so listeners that read both providers find the recalled
    // state complete.
    live.notifyListeners();
    co_await initRemainingSetup();
}

// Has no wait inside, so it uses members without a guard. Failures do not leave it, and the
// start-up goes on with whatever could be read.
QCoro::Task<void> ExportMain::getPreferences()
{
    auto &store = *m_services.preferences;
    // Each group stands alone: a value that does not decode is logged and
    // skipped, and the rest is still read.
    auto &categories = m_state.instrumentClassProvider();
    try {
        // Categories already held are dropped before the stored ones load; when loading throws,
        // the templates are added instead.
        categories.setCategories({});
        loadStoredCategories(categories, store);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Stored categories unusable, templates taken: ") + errorText(e));
        categories.addTemplateInstruments();
    }
    try {
        loadStoredRoutingSwitches(m_state.routeOutputProvider(), store);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Stored routing switches unusable: ") + errorText(e));
    }
    try {
        loadStoredImportSettings(m_state.instrumentNotifierProvider(), store);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Stored import settings unusable: ") + errorText(e));
    }
    try {
        // Writes false only when nothing is stored yet, so an existing value is kept.
        if (!prefs::stored(prefs::isPreferencesSetTest, store))
            prefs::write(prefs::isPreferencesSetTest, false, store);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("isPreferencesSetTest unusable: ") + errorText(e));
    }
    co_return;
}

// The recalled routes must be present, as they are dereferenced without a test; both callers check
// that first. The outputs are cleared so that the recalled list replaces what was there.
void ExportMain::applyRecalledRoutes()
{
    auto &routing = m_state.routeOutputProvider();
    routing.clearExportOutputs();
    routing.setRouteOutputsExport(*m_args.routes);
}

// The start-up's first half, the same for a new screen and a recalled one:
// the screen event, the stored preferences and the export categories.
QCoro::Task<void> ExportMain::readStoredSettings()
{
    QPointer<ExportMain> self(this);
    // The event goes out 5 s from now: it reads the DAW then, if the state
    // is still there (else the DAW the screen saw now).
    QPointer<UtilityStates> utility(&m_state.utilityStatesProvider());
    const Daw dawNow = utility->currentDaw();
    // Spawned and not awaited, or the event's 5 s delay would hold up the whole start-up.
    spawnGuarded(sendScreenToPostHog(QStringLiteral("Export Screen"),
                                     [utility, dawNow] { return utility ? utility->currentDaw() : dawNow; },
                                     m_services.analytics),
                 QStringLiteral("ExportMain.screenEvent"));
    co_await getPreferences();
    if (!self)
        co_return;
    try {
        // Has to be done before the DAW is read: initData() looks up the inputs and outputs of
        // folder tracks only when export categories exist.
        getExportSettingsLocal(m_state.exportCategoriesProvider().value(), *m_services.preferences);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Stored export categories unusable: ") + errorText(e));
    }
}

QCoro::Task<void> ExportMain::initAll()
{
    QPointer<ExportMain> self(this);
    co_await readStoredSettings();
    if (!self)
        co_return;
    // The failure is carried past the catch block so that the screen can be checked before its
    // widgets are used. The start-up is finished even then: hot keys and the ready state do not
    // depend on a successful reading.
    QString failure;
    try {
        co_await readDaw();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    if (!failure.isEmpty())
        showReadFailure(failure);
    co_await finishStartUp();
}

QCoro::Task<void> ExportMain::readAgain()
{
    QPointer<ExportMain> self(this);
    m_readFailureBar->hide();
    m_readFailureText->clear();
    // Stays disabled until the reading has ended, so a second one cannot be started from this
    // button meanwhile.
    m_readAgain->setEnabled(false);
    QString failure;
    try {
        // The flag makes readDaw() go on although outputs are already held, as happens when the
        // outputs were read and the tracks then failed.
        co_await readDaw(true);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    m_readAgain->setEnabled(true);
    if (!failure.isEmpty())
        showReadFailure(failure);
}

void ExportMain::showReadFailure(const QString &reason)
{
    // Said as what it is, not as "Pro Tools not running".
    logDebug(QStringLiteral("Reading the DAW failed: ") + reason, LogLevel::error);
    m_readFailureText->setText(QStringLiteral("The DAW could not be read: ") + reason);
    m_readFailureBar->setAccessibleName(m_readFailureText->text());
    m_readFailureBar->show();
}

QString ExportMain::readFailure() const
{
    // isHidden() tells whether the bar itself was hidden, so the reason is also given while the
    // screen as a whole is not on display.
    return m_readFailureBar->isHidden() ? QString() : m_readFailureText->text();
}

// Fills the shared state from the running DAW. Recalled routes replace the reading when no outputs
// are held. Otherwise the outputs are read under the loading card, followed by the tracks and
// favourite prints for Pro Tools, or by the Logic Pro reading. Failures reach the caller, which
// shows them.
QCoro::Task<void> ExportMain::readDaw(bool again)
{
    QPointer<ExportMain> self(this);
    auto &routing = m_state.routeOutputProvider();
    auto &utility = m_state.utilityStatesProvider();
    if (m_args.routes && !m_args.routes->isEmpty() && routing.exportOutputs().isEmpty()) {
        applyRecalledRoutes();
        co_return;
    }
    // Outputs already held end a first reading but not a repeated one. With no DAW running both
    // return quietly, without a failure shown.
    if ((!again && !routing.exportOutputs().isEmpty()) || utility.daw() == RunningDaw::none)
        co_return;

    logDebug(QStringLiteral("Getting outputs export"));
    StateContainer *state = &m_state;
    // The overlays' actions are built before their waits: a closure made
    // inside a co_await expression can be destroyed twice (GCC 12), which
    // releases what it captured once too often.
    std::function<QCoro::Task<void>()> readOutputs = m_services.readExportOutputs;
    // Calling an empty std::function throws, so an unset service is replaced by an action that
    // completes at once.
    if (!readOutputs)
        readOutputs = []() -> QCoro::Task<void> { co_return; };
    co_await runWithDawLoadingOverlay(std::move(readOutputs));
    // The user may have left the screen while the DAW was read.
    if (!self)
        co_return;
    auto &live = m_state.exportProvider().value();
    // The chosen and the running DAW must both be Pro Tools; the choice is looked at after the
    // wait, as it may have changed meanwhile.
    if (utility.currentDaw() == Daw::protools && utility.daw() == RunningDaw::protools) {
        co_await initData();
        if (!self)
            co_return;
        getFavoritePrintsLocal(utility.currentDaw(), live, *m_services.preferences);
        for (qsizetype i = 0; i < live.prints().size(); ++i) {
            PrintModel &print = live.print(i);
            if (!print.favorite)
                continue;
            logDebug(QStringLiteral("Processing favorite print: ") + print.name + QStringLiteral(" solo ") +
                     (print.isSetSoloExport ? QStringLiteral("true") : QStringLiteral("false")));
            if (m_services.favoritePrintCategories)
                m_services.favoritePrintCategories(print);
        }
        co_return;
    }
    auto logicPath = m_services.getLogicProjectPath;
    // The store outlives the state, which the read looks for after each
    // wait; a plain pointer keeps the closure free of counted references.
    PreferenceStore *preferences = m_services.preferences.get();
    // The closure gets copies of what it needs, since m_services goes with the screen while the
    // reading may still run.
    const QString localServer = m_services.peers.localServer;
    const std::optional<LogicProcess> logic = m_services.logic;
    // The lambda is not a coroutine itself; it only calls one. readLogicExport takes its
    // parameters by value into its own frame, so the reading does not depend on the closure
    // staying alive.
    std::function<QCoro::Task<void>()> readLogic = [state, logicPath, preferences, localServer, logic] {
        return readLogicExport(QPointer<StateContainer>(state), logicPath, preferences, localServer, logic);
    };
    co_await runWithDawLoadingOverlay(std::move(readLogic));
}

// Reads the Pro Tools tracks into the shared model while the "getting tracks" flag is up. It works
// through the container and locally kept services instead of the screen's members, so a started
// reading completes even when the screen is closed.
QCoro::Task<void> ExportMain::initData()
{
    // The screen may go while the tracks are read, the state only with the
    // program's composition: after each wait the state is looked for.
    StateContainer &state = m_state;
    const QPointer<StateContainer> stateAlive(&m_state);
    std::shared_ptr<Notifications> notifications = m_services.notifications;
    if (!notifications)
        notifications = std::make_shared<SilentNotifications>();
    auto &utility = state.utilityStatesProvider();
    if (utility.currentDaw() != Daw::protools)
        co_return;
    // Kept in this frame: the screen may go while they work.
    const std::shared_ptr<ProcessRunner> runnerKept = m_services.runner;
    const std::shared_ptr<PTSLApi> ptslKept = m_services.ptsl;
    TrackList tracks;
    // Raising the flag makes followOverlay() show the reading overlay. While the container lives,
    // each way out below has to lower it again, or the overlay would stay over the prints.
    utility.setGettingExportTracks(true);
    try {
        // Thrown inside the try block so that the catch below lowers the flag and words the
        // message for this case too.
        if (!runnerKept || !ptslKept)
            throw StateError(QStringLiteral("The export screen has no Pro Tools to read"));
        ProcessRunner &runner = *runnerKept;
        co_await setEditView(runner);
        co_await focusVelto(runner);
        if (!stateAlive)
            co_return;
        PTSLApi &ptsl = *ptslKept;
        tracks = co_await ptsl.getAllTracks();
        if (!stateAlive)
            co_return;
        // Published before the folder tracks are looked up, so the overlay can name the real
        // number during that part: 40 tracks give a tau of 20 / 1.9, about 10.5 s.
        utility.setExportTrackCount(int(tracks.size()));
        // Without export categories the tracks stay as first read. The DAW is asked for again
        // because it may have been switched during the waits.
        if (!state.exportCategoriesProvider()->categories().isEmpty() && utility.currentDaw() == Daw::protools)
            tracks = co_await getProtoolsFolderInputsAndOutputsList(tracks, ptsl, *notifications, runner);
    } catch (const std::exception &e) {
        if (stateAlive)
            utility.setGettingExportTracks(false);
        // The tracks are not shown as an empty session: the screen says why.
        throw VeltoError(QStringLiteral("The Pro Tools tracks could not be read: ") + errorText(e));
    }
    if (!stateAlive)
        co_return;
    // Lowered before the tracks are published, so the overlay is already on its way out when
    // listeners redraw.
    utility.setGettingExportTracks(false);
    auto &live = state.exportProvider().value();
    live.sessionTracks = tracks;
    live.notifyListeners();
    live.setLocation(LocationModel(true, QString()));
}

// The recalled road: the model already holds the entry's data, so only settings and destinations
// are added and no DAW is read.
QCoro::Task<void> ExportMain::initRemainingSetup()
{
    QPointer<ExportMain> self(this);
    co_await readStoredSettings();
    if (!self)
        co_return;
    try {
        // Outputs already held win over the recalled ones, which is why a recall empties them
        // before it opens the screen.
        if (m_args.routes && !m_args.routes->isEmpty() && m_state.routeOutputProvider().exportOutputs().isEmpty())
            applyRecalledRoutes();
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("DAW communication error: ") + errorText(e));
    }
    if (!self)
        co_return;
    co_await finishStartUp();
}

QCoro::Task<void> ExportMain::finishStartUp()
{
    QPointer<ExportMain> self(this);
    // The keys are registered before the screen reports itself ready; the screen may be closed
    // during this wait.
    co_await m_hotKeys->addHotkey();
    if (!self)
        co_return;
    m_ready = true;
    m_appBar->setReady(true);
    emit readyChanged(true);
    // initializeCustoms
    if (m_args.openCreateCustomPrint && m_services.showAddPrintDialog)
        spawnGuarded(m_services.showAddPrintDialog(this), QStringLiteral("ExportMain.showAddOrEditPrintDialog"));
}

// Shows the loading card for as long as the action runs. The action is taken by value, so it lives
// in this coroutine's frame until its task has ended.
QCoro::Task<void> ExportMain::runWithDawLoadingOverlay(std::function<QCoro::Task<void>()> action)
{
    QPointer<ExportMain> self(this);
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("dawLoadingCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("QWidget#dawLoadingCard { background: %1; border-radius: 14px; }")
                            .arg(appTheme().elevatedBackground.name(QColor::HexArgb)));
    card->setFixedSize(400, 130);
    auto *column = new QVBoxLayout(card);
    column->addWidget(themedLabel(QStringLiteral("Reading your DAW settings..hold on."), 14, QFont::Normal,
                                  appTheme().label, card));
    auto *spin = new QProgressBar(card);
    // Equal bounds of 0 make Qt show a busy indicator instead of a percentage.
    spin->setRange(0, 0);
    spin->setTextVisible(false);
    column->addWidget(spin);
    // Set before the layout call, which places the card only when this pointer is set.
    m_dawLoading = card;
    layoutLayers();
    card->show();
    card->raise();
    // The card is a child of the screen and is deleted with it. The guard is null then, and
    // deleting null does nothing, so no member has to be touched after the wait.
    QPointer<QWidget> guard(card);
    try {
        co_await action();
    } catch (...) {
        // The card is removed on failure as well, before the exception goes on to the caller.
        delete guard.data();
        throw;
    }
    delete guard.data();
}

void ExportMain::followOverlay()
{
    const UtilityStates &utility = m_state.utilityStatesProvider();
    if (utility.gettingExportTracks()) {
        if (!m_overlay) {
            m_overlay = new BusReadingOverlay(utility.exportTrackCount(), m_body);
            m_overlay->show();
        } else {
            m_overlay->setTrackCount(utility.exportTrackCount());
        }
    } else if (m_overlay) {
        // The object lives on until the event loop deletes it, but the pointer is cleared at once:
        // the layout skips it, and the next reading gets a new overlay with a fresh clock.
        m_overlay->deleteLater();
        m_overlay = nullptr;
    }
    layoutLayers();
}

// Places the layers by hand. The order of the raise() calls sets the stacking inside the body: the
// footer lies above the prints, and the reading overlay above both.
void ExportMain::layoutLayers()
{
    const QRect area = m_body->rect();
    m_view->setGeometry(area);
    const int footerHeight = 64;
    // A body 1000 wide gives a footer of 720 at x = 140; one 600 wide gives 568 at x = 16, so 16
    // pixels stay free on each side.
    const int footerWidth = std::min(area.width() - 32, 720);
    m_footer->setGeometry((area.width() - footerWidth) / 2, area.height() - footerHeight - 16, footerWidth,
                          footerHeight);
    m_footer->raise();
    if (m_overlay) {
        m_overlay->setGeometry(area);
        m_overlay->raise();
    }
    if (m_dawLoading) {
        // The card belongs to the screen and not to the body, so the screen's width counts: at
        // 1000 it sits at 1000 - 200 - 400 = 400; at 450 the result would be -40 and is held at 0.
        const int right = width() / 5;
        m_dawLoading->move(std::max(0, width() - right - m_dawLoading->width()), 80);
        m_dawLoading->raise();
    }
}

void ExportMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

} // namespace velto
