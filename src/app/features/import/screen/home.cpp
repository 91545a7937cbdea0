/*
 * Runs the import screen as a stack of layers that the constructor builds once, except the track
 * list, which comes and goes with its content. State changes request a rebuild, and rebuildNow()
 * derives what is visible from the files, the tracks, the server's readiness and the
 * session-changed flag. Audio enters by drop or chooser into the shared file provider. The long
 * steps are coroutines that may outlive the widget: where one touches members after a wait, it
 * first checks a QPointer to the screen, and what it needs during the wait is copied to locals.
 * The state container must outlive them.
 */
#include "features/import/screen/home.h"

#include "core/models/daw.h"
#include "core/config/app_version.h"
#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/repositories/companion_client.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/import/screen/busy_spinner.h"
#include "features/import/processing/file_intake.h"
#include "features/import/screen/wave_forms.h"
#include "platform/analytics_client.h"
#include "features/import/screen/audio_file_picker.h"
#include "platform/file_dialogs.h"
#include "platform/network.h"
#include "platform/preference_store.h"
#include "platform/process_runner.h"
#include "shared/widgets/escape_closes.h"
#include "shared/widgets/key_press.h"
#include "state/file_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/instrument_type_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/stored_settings.h"
#include "state/utility_states.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QUrl>

namespace velto {

namespace {

constexpr int kBarHeight = 70;
// A port probe that takes longer than this counts as "not running".
constexpr int kProbeLimitMs = 5000;
constexpr int kCommandNotFound = 127;

QString primaryButtonStyle()
{
    // Qt reads eight hex digits with alpha first: #80DCDCE6 is #DCDCE6 at 128 of 255, about half
    // opaque.
    return QStringLiteral("QPushButton { background: #FF6B3D; color: white; border: none; border-radius: 10px;"
                          " padding: 12px 28px; font-size: 16px; font-weight: 600; }"
                          "QPushButton:disabled { background: #3A3A3C; color: #80DCDCE6; }");
}

QString secondaryButtonStyle()
{
    return QStringLiteral("QPushButton { background: #2C2C2E; color: #DCDCE6; border: none; border-radius: 8px;"
                          " padding: 8px 18px; }");
}

// Five rows in the shape of a track row: two empty boxes and an arrow.
class PlaceholderRows : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The arrow gets a 30 px gap between two equal boxes: at a width of 630 the boxes span 0
        // to 300 and 330 to 630.
        const int half = (width() - 30) / 2;
        for (int i = 0; i < 5; ++i) {
            // Rows are 100 px high and 110 apart, so the fifth starts at 450 and ends at 550
            // whatever the widget's height; the rest is clipped.
            const int y = 10 + i * 110;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 10));
            p.drawRoundedRect(QRect(0, y, half, 100), 10, 10);
            p.drawRoundedRect(QRect(half + 30, y, half, 100), 10, 10);
            p.setPen(QColor(255, 255, 255, 40));
            p.drawText(QRect(half, y, 30, 100), Qt::AlignCenter, QStringLiteral("→"));
        }
    }
};

} // namespace

// The order matters: all layers and connections exist before the start-up tasks are called,
// because a QCoro task runs at the call up to its first real wait and may already change state or
// request a rebuild.
Home::Home(StateContainer &state, HomeServices services, bool needImportDialog, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(std::move(services)), m_needImportDialog(needImportDialog)
{
    setAcceptDrops(true);

    m_placeholder = new PlaceholderRows(this);

    m_center = new QWidget(this);
    auto *center = new QVBoxLayout(m_center);
    center->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_loadingRow = new QWidget(m_center);
    auto *loading = new QHBoxLayout(m_loadingRow);
    m_loading = new QLabel(QStringLiteral("Kestro is loading..."), m_loadingRow);
    m_loading->setStyleSheet(QStringLiteral("font-size: 20px;"));
    loading->addWidget(m_loading);
    loading->addWidget(new BusySpinner(16, m_loadingRow));
    center->addWidget(m_loadingRow, 0, Qt::AlignHCenter);
    m_importButton = new QPushButton(QStringLiteral("Import audio files"), m_center);
    m_importButton->setStyleSheet(primaryButtonStyle());
    center->addWidget(m_importButton, 0, Qt::AlignHCenter);
    m_orDrag = new QLabel(QStringLiteral("or drag your files here"), m_center);
    m_orDrag->setStyleSheet(QStringLiteral("font-size: 13px;"));
    center->addWidget(m_orDrag, 0, Qt::AlignHCenter);
    m_languageWarning = new QLabel(
        QStringLiteral("Kestro requires Pro Tools to be set to English. Please change your session language."),
        m_center);
    m_languageWarning->setStyleSheet(QStringLiteral("font-size: 13px;"));
    m_languageWarning->setAlignment(Qt::AlignCenter);
    m_languageWarning->setWordWrap(true);
    m_languageWarning->hide();
    center->addWidget(m_languageWarning, 0, Qt::AlignHCenter);

    m_readyBar = new QWidget(this);
    m_readyBar->setObjectName(QStringLiteral("readyBar"));
    // The id selector keeps this style to the bar itself; its label and button are not matched.
    m_readyBar->setStyleSheet(QStringLiteral("#readyBar { background: #161617; border-radius: 10px; }"));
    auto *bar = new QHBoxLayout(m_readyBar);
    bar->setContentsMargins(16, 0, 16, 0);
    auto *ready = new QLabel(QStringLiteral("Ready to process audio files"), m_readyBar);
    ready->setStyleSheet(QStringLiteral("font-size: 14px;"));
    // Stays disabled and has no handler: the bar shows only while there are neither files nor
    // tracks, so there is nothing to import yet.
    auto *disabledImport = new QPushButton(QStringLiteral("Import"), m_readyBar);
    disabledImport->setEnabled(false);
    disabledImport->setStyleSheet(primaryButtonStyle());
    bar->addWidget(ready, 1);
    bar->addWidget(disabledImport);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("sessionChanged"));
    // Makes a plain QWidget paint the background and border of its style sheet.
    m_card->setAttribute(Qt::WA_StyledBackground, true);
    m_card->setStyleSheet(QStringLiteral("#sessionChanged { background: #1C1C1E; border: 1px solid #FF6B3D;"
                                         " border-radius: 14px; }"));
    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(24, 20, 24, 20);
    auto *icon = new QLabel(QStringLiteral("⟳"), m_card);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("font-size: 28px; color: #FF6B3D; border: none;"));
    auto *title = new QLabel(QStringLiteral("Session Changed"), m_card);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; border: none;"));
    auto *text = new QLabel(QStringLiteral("Your DAW session has been updated.\nWould you like to refresh the routing "
                                           "outputs?\n\nMake sure your session is fully loaded.\n\nThis will restore "
                                           "routing outputs for import."),
                            m_card);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("border: none;"));
    auto *buttons = new QHBoxLayout;
    auto *dismiss = new QPushButton(QStringLiteral("Dismiss"), m_card);
    dismiss->setStyleSheet(secondaryButtonStyle());
    auto *refresh = new QPushButton(QStringLiteral("Refresh routing"), m_card);
    refresh->setStyleSheet(primaryButtonStyle());
    buttons->addWidget(dismiss);
    buttons->addWidget(refresh);
    card->addWidget(icon);
    card->addWidget(title);
    card->addWidget(text);
    card->addLayout(buttons);
    m_card->hide();
    // Escape answers the question like "Dismiss".
    EscapeCloses::install(m_card, this, [this] { dismissSessionChanged(); });

    // Tab reaches the screen's buttons, Return presses them as Space does,
    // and a ring shows which one has the keyboard (white on the buttons
    // filled with the tint, where the tint would not show).
    for (QPushButton *button : {m_importButton, refresh})
        actOnKeys(button, KeyPress{.ringColor = [] { return QColor(Qt::white); }});
    actOnKeys(dismiss, KeyPress{});

    // Slots cannot be awaited, so each click hands its coroutine to spawnGuarded() under a name of
    // its own.
    connect(m_importButton, &QPushButton::clicked, this,
            [this] { spawnGuarded(handleFilePicker(), QStringLiteral("Home.handleFilePicker")); });
    connect(dismiss, &QPushButton::clicked, this, &Home::dismissSessionChanged);
    connect(refresh, &QPushButton::clicked, this,
            [this] { spawnGuarded(refreshRouting(), QStringLiteral("Home.refreshRouting")); });

    // These holders live in the container, not in the screen; with `this` as the receiver Qt drops
    // the connections when the screen is destroyed. Several changes in a row end in one coalesced
    // rebuild.
    for (StateHolder *holder : std::initializer_list<StateHolder *>{
             &state.instrumentClassProvider(), &state.instrumentTypeProvider(), &state.instrumentNotifierProvider(),
             &state.sessionInfoProvider(), &state.fileProvider()})
        connect(holder, &StateHolder::changed, this, &Home::scheduleRebuild);

    // Start-up: none of these waits for another.
    spawnGuarded(initManagerModule(), QStringLiteral("Home.initManagerModule"));
    spawnGuarded(warmUpCheck(), QStringLiteral("Home.warmUpCheck"));
    spawnGuarded(initAll(), QStringLiteral("Home.initAll"));
    if (m_services.startSessionWatcher)
        m_services.startSessionWatcher();
    else
        logDebug(QStringLiteral("The session watcher is not available; the session facts are not followed."));
    // Sets the first visibility and geometry at once, and drops any rebuild the start-up tasks
    // have requested so far.
    rebuildNow();
}

Home::~Home() = default;

// --- start-up ---------------------------------------------------------------------

QCoro::Task<void> Home::initManagerModule()
{
    QPointer<Home> self(this);
    co_await delay(5000);
    if (!self)
        co_return; // the screen is gone before it was seen
    // The DAW is read after the wait, so the name sent is the one known at that moment, not the
    // one at construction.
    if (m_services.analytics)
        m_services.analytics->screen(QStringLiteral("Import Screen"),
                                     {{"daw", dawName(m_state.utilityStatesProvider().currentDaw()).toStdString()}});
    // The companion is told which module is shown; its answer is not read
    // and a failure is of no consequence.
    co_await tellCompanionModule(m_services.peers.companion, QStringLiteral("import"));
}

// Probes the local server's port until it answers once, then ends; readiness is never taken back.
// A pass costs the probe, up to 5 s, plus a pause of 1 s. The probe is `nc` run through the shell,
// or a direct connection where that cannot be run.
QCoro::Task<void> Home::warmUpCheck()
{
    QPointer<Home> self(this);
    // This reference is used only before the first wait; after one, the screen and its m_services
    // may be gone.
    auto &store = *m_services.preferences;
    if (prefs::stored(prefs::currentVersion, store) != appVersion())
        writeOrLog([&] { prefs::write(prefs::currentVersion, appVersion(), store); });
    // QUrl returns the given fallback when the address names no port; it does not derive one from
    // the scheme.
    const int port = QUrl(m_services.peers.localServer).port(64183);
    bool probeMissing = !m_services.processRunner; // sh or nc cannot be run here
    // `self` is tested first because the loop comes back from a wait, after which reading
    // m_isServerReady could touch a destroyed screen.
    while (self && !m_isServerReady) {
        bool open = false;
        if (!probeMissing) {
            QStringList arguments{QStringLiteral("-c"), QStringLiteral("nc -z 0.0.0.0 %1").arg(port)};
            ProcessOptions options;
            options.timeoutMs = kProbeLimitMs;
            const ProcessResult result =
                co_await m_services.processRunner->run(QStringLiteral("sh"), arguments, options);
            if (!self)
                co_return;
            // The shell answers 127 for a command it cannot find.
            probeMissing = result.failedToStart || result.exitCode == kCommandNotFound;
            open = result.ok();
            if (probeMissing)
                logDebug(QStringLiteral("The local server's port is probed directly: `nc` could not be run (") +
                             (result.failedToStart ? result.errorString : result.stderrText().trimmed()) +
                             QStringLiteral("); scripts/setup installs it (netcat-openbsd)."),
                         LogLevel::info);
        }
        // Not an else branch: the pass that finds `nc` missing still gets its answer here. The
        // flag then stays set, so later passes go straight to the direct connection and the log
        // line appears once.
        if (probeMissing) {
            open = co_await loopbackPortOpen(quint16(port), kProbeLimitMs);
            if (!self)
                co_return;
        }
        if (open) {
            m_isServerReady = true;
            logDebug(QStringLiteral("Server is running"));
            emit serverReadyChanged(true);
        } else {
            logDebug(QStringLiteral("Server is not running"));
        }
        scheduleRebuild();
        // The pause also follows a successful probe; the loop condition then ends the loop.
        co_await delay(1000);
    }
    if (self)
        scheduleRebuild();
}

// Runs the start-up steps that depend on each other in order: preferences first, then the two DAW
// steps, and last the import chooser, which picks its page by the DAW in the state. An exception
// from a step ends the chain, so the chooser is not offered then.
QCoro::Task<void> Home::initAll()
{
    QPointer<Home> self(this);
    co_await getPreferences();
    if (!self)
        co_return;
    // Copies: the screen may go while a step waits.
    const auto installed = m_services.getDawInstalled;
    const auto running = m_services.getRunningDaw;
    if (installed)
        co_await installed();
    if (running)
        co_await running();
    // Spawned instead of awaited: start-up ends here and does not stay open as long as the chooser
    // does.
    if (self)
        spawnGuarded(checkImport(), QStringLiteral("Home.checkimport"));
}

QCoro::Task<void> Home::getPreferences()
{
    auto &store = *m_services.preferences;
    // Each step stands alone: a stored value that does not decode falls
    // back (with a log line) and the later steps still run.
    try {
        loadStoredCategories(m_state.instrumentClassProvider(), store);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Stored categories unusable, templates taken: ") + errorText(e));
        m_state.instrumentClassProvider().addTemplateInstruments();
    }
    try {
        loadStoredRoutingSwitches(m_state.routeOutputProvider(), store);
        loadStoredImportSettings(m_state.instrumentNotifierProvider(), store);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Stored import settings unusable: ") + errorText(e));
    }
    // No stored value means a first start: false is written and the member stays false, so the
    // first intake of files asks for the settings page. Once that page was shown and closed, true
    // is stored and the next start reads it here.
    if (const auto done = prefs::stored(prefs::isPreferencesSetTest, store))
        m_firstRunSettingsDone = *done;
    else
        writeOrLog([&] { prefs::write(prefs::isPreferencesSetTest, false, store); });
    scheduleRebuild();
    // Nothing above waits, so the whole method runs at the call; this statement is what makes it a
    // coroutine that initAll() can await.
    co_return;
}

QCoro::Task<void> Home::checkImport()
{
    // Without the constructor's needImportDialog the chooser is not offered at all.
    if (!m_needImportDialog)
        co_return;
    // Held in a local for the whole wait: a coroutine lambda reads its captures from its function
    // object, and the one in m_services goes with the screen.
    std::function<QCoro::Task<void>(QWidget *)> chooser;
    switch (m_state.utilityStatesProvider().daw()) {
    case RunningDaw::protools:
    case RunningDaw::logic:
        chooser = m_services.sessionChooserBatchImport;
        break;
    case RunningDaw::none:
    case RunningDaw::all:
        chooser = m_services.sessionChooserAll;
        break;
    // While the DAW is unknown no chooser is set, and the method ends without a dialog.
    case RunningDaw::unknown:
        break;
    }
    if (chooser)
        co_await chooser(this);
}

// --- intake -----------------------------------------------------------------------

QCoro::Task<void> Home::handleDrop(QStringList paths)
{
    // Dropped files are not the chooser's: the keyboard stays where it is,
    // also when the chooser's files gave no track to hand it to.
    if (m_waveForms)
        m_waveForms->forgetNewRowsFocus();
    auto &files = m_state.fileProvider();
    // The paths already in the list go to collectDroppedAudio() along with the dropped ones, so it
    // can tell what is listed.
    QSet<QString> listed;
    for (const auto &f : files.files())
        listed.insert(fileDisplayPath(f));
    const QStringList added = collectDroppedAudio(paths, listed);
    // The display name is the part after the last slash: "/takes/kick.wav" is listed as
    // "kick.wav".
    for (const QString &path : added)
        files.addFiles({ExtendedFile{path.section(u'/', -1), path}});
    if (!added.isEmpty())
        scheduleRebuild();
    // Comes last, unlike in handleFilePicker(): dropped files are listed before any settings page
    // opens. No member is used after this wait, so no QPointer is needed.
    co_await ensureFirstRunSettings();
}

// Returns at once when this screen knows the check is done; otherwise the stored flag decides.
// Callers go on in either case, so a page that was not shown does not block the intake.
QCoro::Task<void> Home::ensureFirstRunSettings()
{
    QPointer<Home> self(this);
    if (m_firstRunSettingsDone)
        co_return;
    // The shared pointer keeps the store alive while the settings page is open, even if the screen
    // goes meanwhile.
    const std::shared_ptr<PreferenceStore> preferences = m_services.preferences;
    auto &store = *preferences;
    // The stored value is optional: a missing one compares unequal to true and counts as not done,
    // just like a stored false.
    if (prefs::stored(prefs::isPreferencesSetTest, store) != true) {
        // The check counts as done only once a settings page was shown and
        // closed; without one it asks again next time.
        const auto show = m_services.showSettings;
        const bool shown = show ? co_await show() : false;
        if (!shown)
            co_return;
        // Written before `self` is checked: the page was shown and closed, which has to be
        // recorded even when the screen is gone by now.
        writeOrLog([&] { prefs::write(prefs::isPreferencesSetTest, true, store); });
    }
    if (!self)
        co_return;
    m_firstRunSettingsDone = true;
    scheduleRebuild();
}

QCoro::Task<void> Home::handleFilePicker()
{
    QPointer<Home> self(this);
    // Taken out of the member because the file provider stays in use while the chooser is open,
    // when the screen may already be destroyed.
    StateContainer &state = m_state;
    co_await ensureFirstRunSettings();
    if (!self)
        co_return;
    // pickAudioFiles() gets a plain reference, so this copy has to keep the dialogs alive until it
    // completes.
    const std::shared_ptr<FileDialogs> dialogs = m_services.fileDialogs;
    if (!dialogs)
        co_return;
    // The keys of the tracks present before the chooser opens; focusNewRows() needs them to tell
    // the new rows from the old.
    QSet<quint64> known;
    for (const Instrument &track : std::as_const(state.instrumentNotifierProvider()).tracks())
        known.insert(track.key());
    // Read before the chooser opens and takes the focus. A QPointer, as the widget may be deleted
    // while the files are picked.
    const QPointer<QWidget> opener = QApplication::focusWidget();
    const bool added = co_await pickAudioFiles(*dialogs, state.fileProvider());
    if (!added || !self)
        co_return;
    // The button that opened the chooser goes once the tracks show: the
    // first new track's row takes the keyboard then.
    rebuildNow();
    // The list exists only after the rebuild above when these are the first files, so the two
    // steps cannot be swapped.
    if (m_waveForms)
        m_waveForms->focusNewRows(known, opener);
}

// Clears the flag and leaves the card alone: the holder's change signal requests a rebuild, and
// rebuildNow() hides the card.
void Home::dismissSessionChanged() { m_state.sessionInfoProvider().setChangedSession(false); }

QCoro::Task<void> Home::refreshRouting()
{
    m_state.sessionInfoProvider().setChangedSession(false);
    // The old outputs are dropped before the wait, so they are not offered while the new ones are
    // fetched.
    m_state.routeOutputProvider().clearOutputs();
    if (const auto refresh = m_services.refreshOutputs)
        co_await refresh(this);
}

// --- drawing ----------------------------------------------------------------------

void Home::scheduleRebuild() { m_rebuild.request(); }

void Home::buildLanguageWarning()
{
    // A check under way shows its answer when it ends: no second one meanwhile.
    if (!m_services.shouldWarnProToolsNotEnglish || m_languageCheckRunning)
        return;
    // Set before the spawn: the task starts at the call and may finish without waiting. Setting
    // the flag afterwards would then overwrite its reset, and no later check would start.
    m_languageCheckRunning = true;
    spawnGuarded(checkLanguage(), QStringLiteral("Home.languageCheck"));
}

QCoro::Task<void> Home::checkLanguage()
{
    QPointer<Home> self(this);
    const auto warn = m_services.shouldWarnProToolsNotEnglish;
    bool show = false;
    try {
        show = co_await warn();
    } catch (const std::exception &) {
        // A check that fails with a standard exception counts as "no warning"; the screen shows
        // the same as for a negative answer.
        show = false;
    } catch (...) {
        // This path needs its own reset, as the rethrow skips the one below and would leave later
        // checks locked out.
        if (self)
            m_languageCheckRunning = false;
        throw;
    }
    if (!self)
        co_return;
    m_languageCheckRunning = false;
    // The label sits inside m_center, so even a positive answer stays unseen while tracks hide
    // that layer.
    m_languageWarning->setVisible(show);
}

// Decides what shows from three cases. With no files and no tracks: placeholder, centre and ready
// bar. With files but no tracks yet: the list and the centre. With tracks: the list alone. The
// session card is independent of these and may lie over each of them.
void Home::rebuildNow()
{
    // This call does the work of a pending request, which would otherwise repeat it on the next
    // turn.
    m_rebuild.cancel();
    const bool hasFiles = !m_state.fileProvider().files().isEmpty();
    const bool hasTracks = !std::as_const(m_state.instrumentNotifierProvider()).tracks().isEmpty();
    const bool showList = hasFiles || hasTracks;

    m_placeholder->setVisible(!showList);
    m_center->setVisible(!hasTracks);
    m_loadingRow->setVisible(!m_isServerReady);
    m_importButton->setVisible(m_isServerReady);
    m_orDrag->setVisible(m_isServerReady);
    // Runs on every such rebuild, so a changed session language is noticed without a restart.
    if (m_isServerReady && !hasTracks)
        buildLanguageWarning();
    if (showList && !m_waveForms) {
        m_waveForms = new WaveForms(m_state, m_services, this);
        // A child created after its parent is on screen stays hidden until it is shown explicitly.
        m_waveForms->show();
    } else if (!showList && m_waveForms) {
        // Deleted later: an action of the list may still be on the stack.
        m_waveForms->hide();
        m_waveForms->deleteLater();
        // The QPointer clears itself only at the actual deletion. Without this line a rebuild
        // before then would take the dying list for a live one and not create a new one.
        m_waveForms = nullptr;
    }
    m_readyBar->setVisible(!showList);
    m_card->setVisible(m_state.sessionInfoProvider().changedSession());
    // Comes after the visibility changes, since the size hints used there leave hidden children
    // out.
    layoutLayers();
    update();
}

void Home::layoutLayers()
{
    const QRect body = rect();
    m_placeholder->setGeometry(body.adjusted(16, 10, -16, 0));
    // Places the centre a third down the whole window, not this widget, then converts to local
    // coordinates: in a window 1000 high with the screen starting 60 below its top, 330 - 60 gives
    // 270. A negative result is clamped to 0 below.
    const int top = int(window() ? window()->height() * 0.33 : height() * 0.33) - mapTo(window(), QPoint()).y();
    m_center->setGeometry(16, std::max(0, top), width() - 32, m_center->sizeHint().height());
    if (m_waveForms)
        m_waveForms->setGeometry(body.adjusted(16, 0, -16, 0));
    m_readyBar->setGeometry(16, height() - kBarHeight - 10, width() - 32, kBarHeight);
    // At most 440 wide, with 20 px kept free on each side: a width of 1000 gives 440 at x = 280, a
    // width of 400 gives 360 at x = 20.
    const QSize cardSize(std::min(440, width() - 40), m_card->sizeHint().height());
    m_card->setGeometry(QRect(QPoint((width() - cardSize.width()) / 2, (height() - cardSize.height()) / 2), cardSize));
    // Raised from bottom to top, with the placeholder left lowest. It is repeated on each layout
    // because a newly created track list starts on top of its siblings and would cover the session
    // card.
    m_center->raise();
    if (m_waveForms)
        m_waveForms->raise();
    m_readyBar->raise();
    m_card->raise();
}

void Home::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size moves the layers but does not change which of them show, so no rebuild is needed.
    layoutLayers();
}

void Home::paintEvent(QPaintEvent *)
{
    if (!m_isDragOver)
        return;
    QPainter p(this);
    // The parent paints before its children, so the tint lies behind the layers and shows between
    // them.
    p.fillRect(rect(), QColor(255, 255, 255, 61)); // white at 24 %
}

void Home::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    // Without accepting here Qt would send neither the leave nor the drop event. Any URL is
    // accepted at this point; dropEvent() picks out the local ones.
    event->acceptProposedAction();
    m_isDragOver = true;
    update();
}

void Home::dragLeaveEvent(QDragLeaveEvent *)
{
    m_isDragOver = false;
    update();
}

void Home::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the highlight has to be cleared here as well.
    m_isDragOver = false;
    update();
    QStringList paths;
    // The event is valid only during this handler, so the paths are copied out before the
    // coroutine starts. Folders are passed on like files; URLs that are not local are dropped.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    spawnGuarded(handleDrop(paths), QStringLiteral("Home.drop"));
}

} // namespace velto
