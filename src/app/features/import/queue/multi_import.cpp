/*
 * Builds the page that shows the import queue, one row per queued session, and turns taps and
 * button clicks into calls on the run. It keeps no copy of the import's progress: a change in the
 * session list or in the run leads to refresh, which reads both again and works out what to show.
 * Rows and footer are each compared with what is on screen and rebuilt only on a difference. The
 * page's own state is which rows are unfolded and which failures the user has been told of. Stop
 * and resume only ask the run; the buttons follow when the run's state comes back through refresh.
 */
#include "features/import/queue/multi_import.h"

#include "core/utils/task_spawner.h"
#include "platform/notifications.h"
#include "features/import/screen/busy_spinner.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_text_button.h"
#include "state/import_session_state_notifier.h"
#include "state/state_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

namespace {

// Width of the strip the click blocker covers, from the page's left edge. The side bar is not
// asked for its width, so a side bar of another width needs this changed too.
constexpr int kSidebarWidth = 80;
const QString kFailureTitle = QStringLiteral("Velto! import failed");
const QColor kCompletedGreen = QColor::fromRgba(0xFF30D158);

// A step that has not begun counts as open, just like the active one: with two of three steps done
// the answer is true. An empty list gives false.
bool anyStepOpen(const QList<ImportProcessState> &processes)
{
    return std::any_of(processes.begin(), processes.end(), [](const ImportProcessState &p) { return !p.done; });
}

// A row that reports its taps.
class TappableRow : public QFrame {
public:
    TappableRow(std::function<void()> onTap, QWidget *parent) : QFrame(parent), m_onTap(std::move(onTap))
    {
        // Assistive press, pointer press and keys lead to the same callback, so the row acts alike
        // however it is used. The name is left empty here because buildRow sets it once the chip
        // and the skipped steps are known.
        setAccessibleControl(this, QString(), {.role = QAccessible::Button, .press = [this] {
                                                   if (m_onTap)
                                                       m_onTap();
                                               }});
        actOnSinglePress(this, [this] {
            if (m_onTap)
                m_onTap();
        });
        actOnKeys(this, [this] {
            if (m_onTap)
                m_onTap();
        });
    }

private:
    std::function<void()> m_onTap;
};

// Takes the clicks meant for the side bar while an import runs.
class ClickBlocker : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Accepting the event ends it here; an ignored mouse event would travel on to the parent
    // widget.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

// Done wins over active, and a stopped run shows no spinner: a step with active true and done
// false gets "progress" while the run goes on, but "idle" once stopped is true.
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
        // The one arg call fills both places of %1, so text and border share the colour.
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

// Side bar and app bar may each be null; those given are reparented and so belong to the page from
// here on. The widgets are built before the first refresh, which uses the row layout, the footer
// spinner and the blocker without checking them.
MultiImport::MultiImport(StateContainer &state, ImportQueueRun &run, QWidget *sidebar, QWidget *appBar,
                         QWidget *parent)
    : QWidget(parent), m_state(state), m_run(run), m_sidebar(sidebar)
{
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
    // The buttons have a layout of their own so that rebuildFooter can replace them while the
    // spinner and the stretch stay in place.
    m_footerButtons = new QHBoxLayout;
    m_footerButtons->setSpacing(10);
    footer->addLayout(m_footerButtons);
    module->addWidget(m_footer);

    // Lies over the page outside its layouts, so no layout sizes it: refresh and resizeEvent set
    // its geometry by hand.
    m_blocker = new ClickBlocker(this);
    m_blocker->setObjectName(QStringLiteral("sidebarBlocker"));
    m_blocker->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 90);"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the dimming would not show.
    m_blocker->setAttribute(Qt::WA_StyledBackground, true);
    m_blocker->hide();

    // With the page as the context object, these connections end when the page is destroyed, while
    // the run may go on.
    connect(&state.importSessionStateProvider(), &StateHolder::changed, this, &MultiImport::refresh);
    connect(&run, &ImportQueueRun::changed, this, &MultiImport::refresh);
    connect(&run, &ImportQueueRun::sessionFailed, this, [this](const QString &message) {
        // Told here, not again by noteFailures; a hidden window shows it
        // when it comes back.
        noteFailures(false);
        SnackBar::show(this, message, SnackBar::Tone::failure);
        if (m_notifications && windowAway())
            m_notifications->show(kFailureNotificationId, kFailureTitle, message);
    });
    connect(&run, &ImportQueueRun::refused, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Tone::failure); });
    run.setPage(this);
    // Failures from before this page was opened are marked as told without a message, since their
    // rows show them. This has to come before refresh: the page is not visible yet during
    // construction, so refresh would announce each of them as news.
    noteFailures(false);
    refresh();
}

MultiImport::~MultiImport() = default;

// --- actions ------------------------------------------------------------------------

void MultiImport::back()
{
    // Leaves the page only; nothing here stops the run. Outside a navigator the call does nothing.
    if (Navigator *navigator = Navigator::of(this))
        popIfTop(navigator, this);
}

QCoro::Task<void> MultiImport::startNew()
{
    // The run gets a guarded pointer because the page may be destroyed while the task is
    // suspended. For the same reason no member is used after the co_await.
    QPointer<MultiImport> self(this);
    co_await m_run.startNew(self.data());
}

void MultiImport::stopImport() { m_run.stop(); }

void MultiImport::resumeImport() { m_run.resume(); }

void MultiImport::toggleRow(int index)
{
    // remove returns true when the row was unfolded, which folds it; otherwise the row is added
    // and unfolds. The refresh then rebuilds the list, because rowsShown includes the unfolded
    // rows.
    if (!m_expandedSessions.remove(index))
        m_expandedSessions.insert(index);
    refresh();
}

// --- what the page shows -------------------------------------------------------------

QString MultiImport::rowDetails(int index) const
{
    const auto &sessions = m_state.importSessionStateProvider().sessions();
    // An index outside the queue gives an empty text instead of reading past the list.
    if (index < 0 || index >= sessions.size())
        return {};
    const VeltoSessionImport &entry = sessions[index];
    // A session with 12 tracks and routing switched off reads "12 tracks • Routing off".
    return QStringLiteral("%1 tracks • ").arg(entry.importData.tracks.size()) + queuedSessionRoute(entry);
}

QString queuedSessionRoute(const VeltoSessionImport &entry)
{
    // The entry's route outputs are every destination the session offered
    // when it was queued (the recall restores them); where its tracks go is
    // what the routing step reads: each track's own destination.
    if (!entry.importData.routing)
        return QStringLiteral("Routing off");
    // Destinations are kept in the order the tracks first name them, each display name once.
    // Tracks without a destination or with an unnamed one are passed over, so "N/A" means routing
    // is on but no track names a destination.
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
    // Tracks going to A, B, A and C give the names A, B, C; two are shown and 3 - 2 = 1 is
    // counted, so the text is "A, B +1".
    return names.first(kShown).join(QStringLiteral(", ")) + QStringLiteral(" +%1").arg(names.size() - kShown);
}

// Reads the labels from the buttons on screen, in the order they were added; refresh compares them
// with footerActionsWanted to see whether the footer is out of date.
QStringList MultiImport::footerActions() const
{
    QStringList labels;
    for (const VeltoTextButton *b : m_buttons)
        labels << b->options().label;
    return labels;
}

// Goes off as soon as the run counts as stopped, even while its last step is still finishing and
// running() is true.
bool MultiImport::footerSpinnerShown() const { return m_run.running() && !m_run.stopped(); }

bool MultiImport::sidebarBlocked() const
{
    // The side bar is free again when the run is stopped, and also while the steps the run
    // currently holds are all done.
    return m_run.running() && !m_run.stopped() && anyStepOpen(m_run.processes());
}

// Only a hidden or minimized window counts as away; one merely covered by other windows does not.
bool MultiImport::windowAway() const
{
    const QWidget *w = window();
    return !w->isVisible() || w->isMinimized();
}

// Goes through the queue for failures not told yet. With tell false they are only recorded, so
// that a later call stays silent about them.
void MultiImport::noteFailures(bool tell)
{
    const auto &sessions = m_state.importSessionStateProvider().sessions();
    for (int i = 0; i < sessions.size(); ++i) {
        const QString failure = m_run.rowFailure(i);
        if (failure.isEmpty())
            continue;
        // The failure text is part of the key, so a session that fails again for another reason is
        // told again, while the same name with the same text is told once.
        const QString key = sessions[i].sessionName + u'\n' + failure;
        if (m_toldFailures.contains(key))
            continue;
        // Recorded before the checks below, so a failure that needs no message now does not turn
        // into one at a later refresh, when the page may be hidden.
        m_toldFailures.insert(key);
        // Seen on the page as it happens: the row says it.
        if (!tell || (isVisible() && !windowAway()))
            continue;
        const QString text = QStringLiteral("Import of \u201C%1\u201D failed: ").arg(sessions[i].sessionName) + failure;
        SnackBar::show(this, text, SnackBar::Tone::failure);
        // With the window still up but this page not visible, the snack bar is enough; the system
        // notification is added only when the window is away.
        if (m_notifications && windowAway())
            m_notifications->show(kFailureNotificationId, kFailureTitle, text);
    }
}

// Safe to call at any moment and as often as wanted, since each part is derived afresh from the
// run and the session list. The failures come first and do not depend on the rows being rebuilt.
void MultiImport::refresh()
{
    noteFailures(true);
    // Rebuilt only when what they show changed: a rebuild relayouts and
    // repaints the whole list, most refreshes of a run change nothing there.
    const QString rows = rowsShown();
    if (rows != m_rowsShown) {
        rebuildRows();
        m_rowsShown = rows;
    }
    // Comparing first keeps the buttons in place, with focus and a press under way, through
    // refreshes that do not change them.
    if (footerActionsWanted() != footerActions())
        rebuildFooter();
    m_footerSpinner->setVisible(footerSpinnerShown());
    // isVisibleTo asks whether the side bar would show if the page did, so the answer also holds
    // before the page is on screen. A missing or hidden side bar needs no blocker.
    const bool block = sidebarBlocked() && m_sidebar && m_sidebar->isVisibleTo(this);
    m_blocker->setVisible(block);
    if (block) {
        m_blocker->setGeometry(0, 0, kSidebarWidth, height());
        // Overlapping siblings are drawn and hit by stacking order, so the blocker must lie above
        // the side bar to take its clicks.
        m_blocker->raise();
    }
}

void MultiImport::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the strip as tall as the page while it is up; when refresh shows the blocker, it sets
    // the geometry itself.
    if (m_blocker->isVisible())
        m_blocker->setGeometry(0, 0, kSidebarWidth, height());
}

void MultiImport::rebuildRows()
{
    // takeAt hands over the layout item but leaves its widget alive, so both have to be disposed
    // of. The stretch at the end is an item without a widget and goes the same way.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // Deleted later, not at once: a tap on a row gets here through toggleRow while that row's
        // own handler is still running.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int k = 0; k < m_run.sessionCount(); ++k)
        m_rows->addWidget(buildRow(k));
    // Takes up the spare height so that a few rows stay at the top instead of spreading out.
    m_rows->addStretch(1);
}

// The index must be a place in the queue, as it is read here without a check. The box comes back
// without a parent and gets one when rebuildRows adds it to the layout.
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
    // Sets only what differs from the defaults above, which are a grey badge with the session's
    // place counted from 1, no frame and no chip. A waiting row keeps those and changes just the
    // tint.
    switch (m_run.rowState(index)) {
    case RowState::completed:
        tint = kCompletedGreen;
        // An alpha of 0.2 becomes 51 of 255 in the style sheet below, which takes the tint as four
        // whole numbers.
        tint.setAlphaF(0.2);
        frame = kCompletedGreen.name();
        // A step left out is said: the chip no longer reads as if all ran.
        chip = m_run.rowSkipped(index).isEmpty() ? QStringLiteral("Completed") : QStringLiteral("Completed, step skipped");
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
        // The alpha comes first in this value: 0x66 is 102 of 255, a dark grey at 40 percent.
        tint = QColor::fromRgba(0x66151515);
        break;
    }

    auto *box = new QWidget;
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(2);
    auto *row = new TappableRow([this, index] { toggleRow(index); }, box);
    row->setObjectName(QStringLiteral("sessionRow"));
    // The selector names the row itself, so its background and frame are not passed on to the
    // labels inside it.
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
        // Half of 26 is the 13 pixel radius below, which makes the badge a circle.
        b->setFixedSize(26, 26);
        b->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 13px; border: none;")
                             .arg(badge.name()));
        line->addWidget(b);
    }
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(entry.sessionName, row);
    // A label guesses the format by default and would render a name that looks like markup; plain
    // text shows it as it is spelled. The details, failure and skipped texts are set the same way.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: 600; border: none;"));
    auto *details = new QLabel(rowDetails(index), row);
    details->setTextFormat(Qt::PlainText);
    details->setStyleSheet(QStringLiteral("color: #8E8E93; border: none;"));
    texts->addWidget(name);
    texts->addWidget(details);
    if (const QString failureText = m_run.rowFailure(index); !failureText.isEmpty()) {
        // What went wrong, in the failure report's words.
        auto *failure = new QLabel(failureText, row);
        failure->setObjectName(QStringLiteral("rowFailure"));
        failure->setTextFormat(Qt::PlainText);
        failure->setWordWrap(true);
        failure->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(currentTheme().scheme.error.name()));
        texts->addWidget(failure);
    }
    // Read outside the condition because the accessible name below uses it as well.
    const QString skippedText = m_run.rowSkipped(index);
    if (!skippedText.isEmpty()) {
        auto *skipped = new QLabel(skippedText, row);
        skipped->setObjectName(QStringLiteral("rowSkipped"));
        skipped->setTextFormat(Qt::PlainText);
        skipped->setWordWrap(true);
        skipped->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(currentTheme().scheme.error.name()));
        texts->addWidget(skipped);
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
    // A failed session named Demo is announced as "Demo, Failed", a waiting one as just "Demo";
    // steps left out follow after a colon.
    row->setAccessibleName(entry.sessionName + (chip.isEmpty() ? QString() : QStringLiteral(", ") + chip) +
                           (skippedText.isEmpty() ? QString() : QStringLiteral(": ") + skippedText));
    row->setAccessibleDescription(rowDetails(index));
    boxLayout->addWidget(row);
    // The steps go into the box below the row, not into the row, so a click on a step does not
    // fold the session.
    if (expanded)
        for (const ImportProcessState &p : m_run.processesForSession(index))
            boxLayout->addWidget(new MultiImportBatchProcessRow(p, m_run.stopped(), box));
    return box;
}

// Puts what the rows show into one string for refresh to compare. Whatever buildRow newly takes
// from the run or the session must be added here too, or a change in it alone would leave the old
// row on screen.
QString MultiImport::rowsShown() const
{
    QStringList parts;
    for (int k = 0; k < m_run.sessionCount(); ++k) {
        parts << m_state.importSessionStateProvider().sessions()[k].sessionName << rowDetails(k)
              << QString::number(int(m_run.rowState(k))) << m_run.rowFailure(k) << m_run.rowSkipped(k);
        if (!m_expandedSessions.contains(k))
            continue;
        // Marks the row as unfolded even if it has no steps, so folding and unfolding always
        // change the string.
        parts << QStringLiteral("expanded");
        for (const ImportProcessState &p : m_run.processesForSession(k))
            parts << p.title << p.description << QString::number(p.active) << QString::number(p.done);
    }
    // Step rows draw an active step differently once the run is stopped, so the flag counts as
    // part of what is shown.
    parts << QString::number(m_run.stopped());
    // A control character as separator keeps neighbouring texts apart: "ab", "c" and "a", "bc"
    // would otherwise join to the same string.
    return parts.join(QChar(0x1f));
}

// Labels and order must match what rebuildFooter adds in the same state; if they differ, each
// refresh would see a stale footer and rebuild it. A run that is stopped but still finishing a
// step keeps "Stop import".
QStringList MultiImport::footerActionsWanted() const
{
    // "Resume import" only once nothing runs.
    if (m_run.running())
        return {QStringLiteral("Back"), QStringLiteral("Stop import")};
    if (m_run.stopped())
        return {QStringLiteral("Back"), QStringLiteral("Resume import")};
    return {QStringLiteral("Back"), QStringLiteral("Start new")};
}

void MultiImport::rebuildFooter()
{
    // The click that changes the footer may come from one of these buttons, still in its signal,
    // so they are deleted later. Clearing the list at once lets footerActions see only the new
    // ones.
    for (VeltoTextButton *b : m_buttons)
        b->deleteLater();
    m_buttons.clear();
    QPointer<MultiImport> self(this);
    // Appending to m_buttons in the order of the layout is what makes footerActions comparable
    // with the wanted labels.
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
    if (m_run.running()) {
        add(QStringLiteral("Stop import"), VeltoTextButtonVariant::primary, [self] {
            if (self)
                self->stopImport();
        });
    } else if (m_run.stopped()) {
        add(QStringLiteral("Resume import"), VeltoTextButtonVariant::primary, [self] {
            if (self)
                self->resumeImport();
        });
    } else {
        add(QStringLiteral("Start new"), VeltoTextButtonVariant::primary, [self] {
            // A click handler cannot wait for a coroutine, so the task is handed to the spawner
            // together with a name for it.
            if (self)
                spawnGuarded(self->startNew(), QStringLiteral("MultiImport.startNew"));
        });
    }
}

} // namespace velto
