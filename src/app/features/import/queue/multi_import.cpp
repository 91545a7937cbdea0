#include "features/import/queue/multi_import.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/import/queue/import_queue_steps.h"
#include "features/import/screen/busy_spinner.h"
#include "platform/analytics_client.h"
#include "shared/widgets/accessible_control.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_text_button.h"
#include "state/import_session_state_notifier.h"
#include "state/instrument_notifier.h"
#include "state/process_stopped.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int kSidebarWidth = 80;
const QColor kCompletedGreen = QColor::fromRgba(0xFF30D158);

QString sessionInQuotes(const QString &name) { return u'"' + name + u'"'; }

bool anyStepOpen(const QList<ImportProcessState> &processes)
{
    return std::any_of(processes.begin(), processes.end(), [](const ImportProcessState &p) { return !p.done; });
}

// A row that reports its taps.
class TappableRow : public QFrame {
public:
    TappableRow(std::function<void()> onTap, QWidget *parent) : QFrame(parent), m_onTap(std::move(onTap))
    {
        setAccessibleControl(this, QString(), {.role = QAccessible::Button, .press = [this] {
                                                   if (m_onTap)
                                                       m_onTap();
                                               }});
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Takes the clicks meant for the side bar while an import runs.
class ClickBlocker : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

QList<ImportProcessState> initialImportProcesses()
{
    return {
        {QStringLiteral("Importing"), QStringLiteral("Importing your audio files into DAW")},
        {QStringLiteral("Routing"), QStringLiteral("Routing your tracks in DAW")},
        {QStringLiteral("Strip Silence"), QStringLiteral("Stripping silence from your tracks")},
    };
}

MultiImportBatchProcessRow::MultiImportBatchProcessRow(const ImportProcessState &process, bool stopped,
                                                       QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(48, 4, 12, 4);
    QWidget *marker = nullptr;
    if (process.active && !process.done && !stopped) {
        m_marker = QStringLiteral("progress");
        marker = new BusySpinner(14, this);
    } else if (process.done) {
        m_marker = QStringLiteral("done");
        auto *check = new QLabel(QStringLiteral("✓"), this);
        check->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px; padding: 0 3px;")
                                 .arg(kCompletedGreen.name()));
        marker = check;
    } else {
        m_marker = QStringLiteral("idle");
        auto *circle = new QLabel(QStringLiteral("○"), this);
        marker = circle;
    }
    row->addWidget(marker);
    auto *title = new QLabel(process.title, this);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    row->addWidget(title);
    row->addStretch(1);
    auto *description = new QLabel(process.description, this);
    description->setStyleSheet(QStringLiteral("color: #8E8E93;"));
    row->addWidget(description);
}

MultiImport::MultiImport(StateContainer &state, ImportQueueSteps &steps, bool startImport, QWidget *sidebar,
                         QWidget *appBar, QWidget *parent)
    : QWidget(parent), m_state(state), m_steps(steps), m_sidebar(sidebar)
{
    Q_UNUSED(startImport); // every caller starts the run; the page does so in any case
    setObjectName(QStringLiteral("MultiImport"));
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    if (sidebar) {
        sidebar->setParent(this);
        frame->addWidget(sidebar);
    }
    auto *module = new QVBoxLayout;
    module->setContentsMargins(16, 0, 16, 12);
    frame->addLayout(module, 1);
    if (appBar) {
        appBar->setParent(this);
        module->addWidget(appBar);
    }

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 8, 0, 8);
    m_rows->setSpacing(8);
    scroll->setWidget(list);
    module->addWidget(scroll, 1);

    m_footer = new QWidget(this);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(0, 8, 0, 0);
    m_footerSpinner = new BusySpinner(16, m_footer);
    footer->addWidget(m_footerSpinner);
    footer->addStretch(1);
    m_footerButtons = new QHBoxLayout;
    m_footerButtons->setSpacing(10);
    footer->addLayout(m_footerButtons);
    module->addWidget(m_footer);

    m_blocker = new ClickBlocker(this);
    m_blocker->setObjectName(QStringLiteral("sidebarBlocker"));
    m_blocker->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 90);"));
    m_blocker->setAttribute(Qt::WA_StyledBackground, true);
    m_blocker->hide();

    connect(&state.importSessionStateProvider(), &StateHolder::changed, this, &MultiImport::refresh);

    initImportProcesses();
    refresh();
    spawnGuarded(run(), QStringLiteral("MultiImport.batchImporter"));
}

MultiImport::~MultiImport() = default;

void MultiImport::initImportProcesses() { m_processes = initialImportProcesses(); }

// --- the run ------------------------------------------------------------------------

QCoro::Task<void> MultiImport::run()
{
    QPointer<MultiImport> self(this);
    m_running = true;
    refresh();
    co_await batchImporter();
    if (!self)
        co_return;
    m_running = false;
    // A Resume pressed while this run was finishing starts now: one run at a
    // time drives the DAW.
    if (m_resumeWhenEnded && !m_stopped) {
        m_resumeWhenEnded = false;
        spawnGuarded(run(), QStringLiteral("MultiImport.batchImporter"));
    }
    m_resumeWhenEnded = false;
    refresh();
    emit runEnded();
}

QCoro::Task<void> MultiImport::batchImporter()
{
    QPointer<MultiImport> self(this);
    StateContainer &state = m_state;
    ImportQueueSteps &steps = m_steps;
    auto &queue = state.importSessionStateProvider();
    setProcessStopped(false);

    for (qsizetype i = 0; i < queue.sessions().size(); ++i) {
        // The switch too: a Resume pressed meanwhile waits for this run.
        if (m_stopped || processStopped())
            co_return;
        if (m_completedSessions.contains(int(i)))
            continue;
        const VeltoSessionImport entry = queue.sessions()[i];
        m_failedSessions.remove(int(i));
        bool leave = false;
        try {
            m_isOpening = true;
            m_openingIndex = int(i);
            refresh();
            const auto &session = state.sessionInfoProvider();
            const bool otherName = session.sessionName() != entry.sessionName;
            const bool otherPath = !session.sessionPath().isEmpty() && !entry.sessionPath.isEmpty() &&
                                   session.sessionPath() != entry.sessionPath;
            // After an open that failed, what the DAW shows is not known
            // (its session may have been closed): the entry is opened.
            if (otherName || otherPath || m_openFailed) {
                m_openFailed = true;
                const BatchZivaro::OpenedSession opened = co_await steps.openSession(entry.sessionPath, entry.daw);
                // Importing into whatever the DAW shows would put the tracks
                // into another session.
                const bool samePath = entry.sessionPath.isEmpty() || opened.path == entry.sessionPath;
                if (opened.name != entry.sessionName || !samePath)
                    throw VeltoError(QStringLiteral("The session could not be opened: ") + dawName(entry.daw) +
                                     QStringLiteral(" shows ") + sessionInQuotes(opened.name) +
                                     QStringLiteral(" (") + opened.path + QStringLiteral(")"));
                // The holders name the session the DAW shows now, so that the
                // next entry is compared with it.
                if (self) {
                    m_openFailed = false;
                    state.sessionInfoProvider().setSessionName(opened.name);
                    state.sessionInfoProvider().setSessionPath(opened.path);
                }
            }
            if (!self)
                co_return;
            co_await steps.focusVelto();
            co_await delay(2000);
            if (!self)
                co_return;
            m_isOpening = false;
            m_openingIndex.reset();
            refresh();

            state.instrumentNotifierProvider().setStripSilenceActive(entry.importData.stripSilence);
            state.routeOutputProvider().setRoutingActive(entry.importData.routing);
            state.routeOutputProvider().setMoveTracksToFolder(entry.importData.moveTracks);

            initImportProcesses();
            refresh();
            const std::optional<ImportOutcome> outcome = co_await importSession(entry.importData, entry.daw);
            // Without the page the run ends here: nothing more is opened
            // and nothing is counted completed.
            if (!self)
                co_return;
            if (m_stopped || processStopped() || (outcome && outcome->stopped)) {
                leave = true;
            } else if (outcome && outcome->complete()) {
                m_completedSessions.insert(int(i));
                m_processes.clear();
                logDebug(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) +
                         QStringLiteral(" completed"));
            } else if (outcome) {
                const QString text = outcome->failureText();
                m_failedSessions.insert(int(i), text);
                logDebug(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) +
                         QStringLiteral(" failed: ") + text);
            }
        } catch (const std::exception &e) {
            const QString text = errorText(e);
            logDebug(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) + QStringLiteral(" failed: ") +
                     text);
            if (!self)
                co_return;
            m_failedSessions.insert(int(i), text);
            SnackBar::show(this,
                           QStringLiteral("Import session ") + sessionInQuotes(entry.sessionName) +
                               QStringLiteral(" failed: ") + text,
                           SnackBar::Tone::failure);
        }
        m_isOpening = false;
        m_openingIndex.reset();
        refresh();
        if (leave)
            co_return;
    }
    refresh();
}

QCoro::Task<std::optional<ImportOutcome>> MultiImport::importSession(MultiTrackImportData data, Daw daw)
{
    QPointer<MultiImport> self(this);
    StateContainer &state = m_state;
    ImportQueueSteps &steps = m_steps;
    auto &instruments = state.instrumentNotifierProvider();
    auto &routing = state.routeOutputProvider();
    auto &utility = state.utilityStatesProvider();

    steps.reportImportStarted(QStringLiteral("Batch import"));

    const QString serial = co_await steps.macSerial();
    Json tracks = Json::array();
    for (const Instrument &track : instruments.tracks())
        tracks.push_back(track.toSupa());
    Json button = Json::object();
    button["serial"] = serial;
    button["tracks"] = std::move(tracks);
    button["stereo2mono"] = instruments.isStereoMonoActive();
    button["strip_silence"] = instruments.isStripSilenceActive();
    button["routing"] = routing.routing();
    button["move_tracks"] = routing.moveTracks();
    button["daw"] = runningDawText(utility.daw());
    steps.captureEvent(QStringLiteral("import_button"), button);

    const QString serialAgain = co_await steps.macSerial();
    Json importData = Json::object();
    importData["serial"] = serialAgain;
    importData["tracks"] = data.tracks.size();
    importData["current_daw"] = dawName(utility.currentDaw());
    steps.captureEvent(QStringLiteral("import_data"), importData);

    logDebug(QStringLiteral("Importing tracks: %1").arg(data.tracks.size()));
    // The orchestrator runs only while the page is shown.
    if (!self)
        co_return std::nullopt;
    initImportProcesses();
    m_processes[0].active = true;
    refresh();

    instruments.clearInstruments();
    for (const Instrument &track : data.tracks)
        instruments.addInstrument(track.deepCopy());

    // The session's own DAW: the one it was queued and opened in.
    ImportOutcome outcome;
    if (daw == Daw::protools)
        outcome = co_await steps.importIntoProTools(self.data());
    else
        outcome = co_await steps.importIntoLogic();

    if (self && !m_processes.isEmpty()) {
        m_processes[0].active = false;
        m_processes[0].done = true;
        refresh();
    }
    co_await steps.focusVelto();
    utility.setBusy(false);
    co_return outcome;
}

// --- actions ------------------------------------------------------------------------

void MultiImport::back()
{
    if (Navigator *navigator = Navigator::of(this))
        popIfTop(navigator, this);
}

QCoro::Task<void> MultiImport::startNew()
{
    QPointer<MultiImport> self(this);
    m_state.sessionInfoProvider().setChangedSession(false);
    m_state.importSessionStateProvider().clearSessions();
    co_await m_steps.startNew(self.data());
}

void MultiImport::stopImport()
{
    m_stopped = true;
    setProcessStopped(true);
    refresh();
}

void MultiImport::resumeImport()
{
    m_stopped = false;
    if (m_running)
        m_resumeWhenEnded = true;
    else
        spawnGuarded(run(), QStringLiteral("MultiImport.batchImporter"));
    refresh();
}

void MultiImport::toggleRow(int index)
{
    if (!m_expandedSessions.remove(index))
        m_expandedSessions.insert(index);
    refresh();
}

// --- what the page shows -------------------------------------------------------------

QList<ImportProcessState> MultiImport::getProcessesForSession(int index) const
{
    if (m_completedSessions.contains(index)) {
        QList<ImportProcessState> done = initialImportProcesses();
        for (auto &p : done)
            p.done = true;
        return done;
    }
    if (index == nextOpenIndex() && !m_isOpening)
        return m_processes;
    return initialImportProcesses();
}

int MultiImport::nextOpenIndex() const
{
    for (int k = 0; k < rowCount(); ++k)
        if (!m_completedSessions.contains(k) && !m_failedSessions.contains(k))
            return k;
    return -1;
}

QString MultiImport::rowFailure(int index) const { return m_failedSessions.value(index); }

MultiImport::RowState MultiImport::rowState(int index) const
{
    if (m_completedSessions.contains(index))
        return RowState::completed;
    if (m_openingIndex == index)
        return RowState::opening;
    if (m_failedSessions.contains(index))
        return RowState::failed;
    if (index == nextOpenIndex())
        return RowState::active;
    return RowState::waiting;
}

QString MultiImport::rowDetails(int index) const
{
    const auto &sessions = m_state.importSessionStateProvider().sessions();
    if (index < 0 || index >= sessions.size())
        return {};
    const VeltoSessionImport &entry = sessions[index];
    return QStringLiteral("%1 tracks • ").arg(entry.importData.tracks.size()) + queuedSessionRoute(entry);
}

QString queuedSessionRoute(const VeltoSessionImport &entry)
{
    // The entry's route outputs are every destination the session offered
    // when it was queued (the recall restores them); where its tracks go is
    // what the routing step reads: each track's own destination.
    if (!entry.importData.routing)
        return QStringLiteral("Routing off");
    QStringList names;
    for (const Instrument &track : entry.importData.tracks) {
        if (!track.outputRoute)
            continue;
        const QString name = track.outputRoute->getDisplayName();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    if (names.isEmpty())
        return QStringLiteral("N/A");
    constexpr qsizetype kShown = 2;
    if (names.size() <= kShown)
        return names.join(QStringLiteral(", "));
    return names.first(kShown).join(QStringLiteral(", ")) + QStringLiteral(" +%1").arg(names.size() - kShown);
}

int MultiImport::rowCount() const { return int(m_state.importSessionStateProvider().sessions().size()); }

QStringList MultiImport::footerActions() const
{
    QStringList labels;
    for (const VeltoTextButton *b : m_buttons)
        labels << b->options().label;
    return labels;
}

bool MultiImport::footerSpinnerShown() const { return m_running && !m_stopped; }

bool MultiImport::sidebarBlocked() const { return m_running && !m_stopped && anyStepOpen(m_processes); }

void MultiImport::refresh()
{
    // Rebuilt only when what they show changed: a rebuild relayouts and
    // repaints the whole list, most refreshes of a run change nothing there.
    const QString rows = rowsShown();
    if (rows != m_rowsShown) {
        rebuildRows();
        m_rowsShown = rows;
    }
    if (footerActionsWanted() != footerActions())
        rebuildFooter();
    m_footerSpinner->setVisible(footerSpinnerShown());
    const bool block = sidebarBlocked() && m_sidebar && m_sidebar->isVisibleTo(this);
    m_blocker->setVisible(block);
    if (block) {
        m_blocker->setGeometry(0, 0, kSidebarWidth, height());
        m_blocker->raise();
    }
}

void MultiImport::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_blocker->isVisible())
        m_blocker->setGeometry(0, 0, kSidebarWidth, height());
}

void MultiImport::rebuildRows()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int k = 0; k < rowCount(); ++k)
        m_rows->addWidget(buildRow(k));
    m_rows->addStretch(1);
}

QWidget *MultiImport::buildRow(int index)
{
    const VeltoSessionImport &entry = m_state.importSessionStateProvider().sessions()[index];
    const QColor primary = currentTheme().primary;
    QColor tint;
    QString frame;
    QString chip;
    QColor chipColor = primary;
    QString badgeText = QString::number(index + 1);
    QColor badge = QColor(0x8E, 0x8E, 0x93);
    bool spinner = false;
    switch (rowState(index)) {
    case RowState::completed:
        tint = kCompletedGreen;
        tint.setAlphaF(0.2);
        frame = kCompletedGreen.name();
        chip = QStringLiteral("Completed");
        chipColor = kCompletedGreen;
        badge = kCompletedGreen;
        badgeText = QStringLiteral("✓");
        break;
    case RowState::opening:
        tint = primary;
        tint.setAlphaF(0.5);
        frame = primary.name();
        chip = QStringLiteral("Opening...");
        badge = primary;
        spinner = true;
        break;
    case RowState::active:
        tint = primary;
        tint.setAlphaF(0.3);
        frame = primary.name();
        chip = QStringLiteral("Active");
        badge = primary;
        break;
    case RowState::failed:
        tint = currentTheme().scheme.error;
        tint.setAlphaF(0.2);
        frame = currentTheme().scheme.error.name();
        chip = QStringLiteral("Failed");
        chipColor = currentTheme().scheme.error;
        badge = currentTheme().scheme.error;
        badgeText = QStringLiteral("!");
        break;
    case RowState::waiting:
        tint = QColor::fromRgba(0x66151515);
        break;
    }

    auto *box = new QWidget;
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(2);
    auto *row = new TappableRow([this, index] { toggleRow(index); }, box);
    row->setObjectName(QStringLiteral("sessionRow"));
    row->setStyleSheet(QStringLiteral("#sessionRow { background: rgba(%1, %2, %3, %4); border-radius: 10px; %5 }")
                           .arg(tint.red())
                           .arg(tint.green())
                           .arg(tint.blue())
                           .arg(tint.alpha())
                           .arg(frame.isEmpty() ? QString() : QStringLiteral("border: 1px solid %1;").arg(frame)));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    if (spinner) {
        line->addWidget(new BusySpinner(16, row));
    } else {
        auto *b = new QLabel(badgeText, row);
        b->setAlignment(Qt::AlignCenter);
        b->setFixedSize(26, 26);
        b->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 13px; border: none;")
                             .arg(badge.name()));
        line->addWidget(b);
    }
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(entry.sessionName, row);
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: 600; border: none;"));
    auto *details = new QLabel(rowDetails(index), row);
    details->setTextFormat(Qt::PlainText);
    details->setStyleSheet(QStringLiteral("color: #8E8E93; border: none;"));
    texts->addWidget(name);
    texts->addWidget(details);
    if (m_failedSessions.contains(index)) {
        // What went wrong, in the failure report's words.
        auto *failure = new QLabel(m_failedSessions.value(index), row);
        failure->setObjectName(QStringLiteral("rowFailure"));
        failure->setTextFormat(Qt::PlainText);
        failure->setWordWrap(true);
        failure->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(currentTheme().scheme.error.name()));
        texts->addWidget(failure);
    }
    line->addLayout(texts, 1);
    if (!chip.isEmpty()) {
        auto *c = new QLabel(chip, row);
        c->setObjectName(QStringLiteral("rowChip"));
        c->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px; padding: 2px 8px;")
                             .arg(chipColor.name()));
        line->addWidget(c);
    }
    const bool expanded = m_expandedSessions.contains(index);
    line->addWidget(new QLabel(expanded ? QStringLiteral("▲") : QStringLiteral("▼"), row));
    row->setAccessibleName(entry.sessionName + (chip.isEmpty() ? QString() : QStringLiteral(", ") + chip));
    row->setAccessibleDescription(rowDetails(index));
    boxLayout->addWidget(row);
    if (expanded)
        for (const ImportProcessState &p : getProcessesForSession(index))
            boxLayout->addWidget(new MultiImportBatchProcessRow(p, m_stopped, box));
    return box;
}

QString MultiImport::rowsShown() const
{
    QStringList parts;
    for (int k = 0; k < rowCount(); ++k) {
        parts << m_state.importSessionStateProvider().sessions()[k].sessionName << rowDetails(k)
              << QString::number(int(rowState(k))) << m_failedSessions.value(k);
        if (!m_expandedSessions.contains(k))
            continue;
        parts << QStringLiteral("expanded");
        for (const ImportProcessState &p : getProcessesForSession(k))
            parts << p.title << p.description << QString::number(p.active) << QString::number(p.done);
    }
    parts << QString::number(m_stopped);
    return parts.join(QChar(0x1f));
}

QStringList MultiImport::footerActionsWanted() const
{
    if (m_stopped)
        return {QStringLiteral("Back"), QStringLiteral("Resume import")};
    if (m_running)
        return {QStringLiteral("Back"), QStringLiteral("Stop import")};
    return {QStringLiteral("Back"), QStringLiteral("Start new")};
}

void MultiImport::rebuildFooter()
{
    for (VeltoTextButton *b : m_buttons)
        b->deleteLater();
    m_buttons.clear();
    QPointer<MultiImport> self(this);
    auto add = [&](const QString &label, VeltoTextButtonVariant variant, std::function<void()> action) {
        auto *b = new VeltoTextButton(label, variant, Sizes::md, m_footer);
        connect(b, &QAbstractButton::clicked, this, std::move(action));
        m_footerButtons->addWidget(b);
        m_buttons.append(b);
    };
    add(QStringLiteral("Back"), VeltoTextButtonVariant::secondary, [self] {
        if (self)
            self->back();
    });
    if (m_stopped) {
        add(QStringLiteral("Resume import"), VeltoTextButtonVariant::primary, [self] {
            if (self)
                self->resumeImport();
        });
    } else if (m_running) {
        add(QStringLiteral("Stop import"), VeltoTextButtonVariant::primary, [self] {
            if (self)
                self->stopImport();
        });
    } else {
        add(QStringLiteral("Start new"), VeltoTextButtonVariant::primary, [self] {
            if (self)
                spawnGuarded(self->startNew(), QStringLiteral("MultiImport.startNew"));
        });
    }
}

} // namespace velto
