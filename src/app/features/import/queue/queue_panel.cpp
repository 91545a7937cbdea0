/*
 * Draws the collapsible list of queued sessions and turns its clicks into changes of the queue or
 * into runs. A subclass constructor calls watch(), after which each changed signal of the queue
 * holder leads to rebuild(), which counts the entries afresh and replaces the rows. Removals go
 * straight to the holder and rely on that signal to refresh the panel; runs and recalls are
 * coroutines started through runGuarded(). A row's buttons carry an index, not an entry, so they
 * are right only as long as a queue change is followed by a rebuild.
 */
#include "features/import/queue/queue_panel.h"

#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/import/queue/queue_panel_steps.h"
#include "features/import/queue/queue_recall.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_text_button.h"
#include "state/export_session_state_notifier.h"
#include "state/import_session_state_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// The digits are alpha, red, green, blue: opaque, with red 255, green 69 and blue 58. The trash
// button shows it at rest, a row's remove button only under the pointer.
const QColor kFailedRed = QColor::fromRgba(0xFFFF453A);

QWidget *chip(VeltoIcon icon, const QString &text, QWidget *parent)
{
    const QColor color = appTheme().secondaryLabel;
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("infoChip"));
    box->setMaximumWidth(200);
    // The rule is tied to the object name because QLabel is itself a QFrame: a rule for the type
    // would give the glyph and the text their own background too.
    box->setStyleSheet(QStringLiteral("#infoChip { background: rgba(255,255,255,18); border-radius: 6px; }"));
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(6, 2, 6, 2);
    line->setSpacing(4);
    auto *glyph = new QLabel(box);
    glyph->setPixmap(veltoIconPixmap(icon, 12, color));
    line->addWidget(glyph);
    auto *label = new QLabel(text, box);
    label->setObjectName(QStringLiteral("chipText"));
    // Folder and destination names are shown as typed; with automatic format detection a name
    // holding tags would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(color.name()));
    line->addWidget(label, 1);
    return box;
}

// Runs a panel action as a coroutine: `which` 0 is the whole queue and ignores `index`, any other
// value recalls that entry. A free function is used because its parameters are kept in the
// coroutine frame, while the captures of a coroutine lambda would go with the lambda. A panel
// already gone ends it at once.
QCoro::Task<void> runGuarded(QPointer<QueuePanel> panel, int which, int index)
{
    if (!panel)
        co_return;
    if (which == 0)
        co_await panel->runAll();
    else
        co_await panel->recallSession(index);
}

} // namespace

// Only exactly 1 takes the singular, so 0 gives "0 Queued Sessions", a text the panel sets while
// it is hidden.
QString queuedSessionsText(int count)
{
    return QString::number(count) + QStringLiteral(" Queued ") +
           (count == 1 ? QStringLiteral("Session") : QStringLiteral("Sessions"));
}

// --- HoverIconButton ---------------------------------------------------------------

HoverIconButton::HoverIconButton(VeltoIcon icon, QColor color, std::optional<QColor> hoverColor, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_color(std::move(color)), m_hoverColor(std::move(hoverColor))
{
    setMinimumSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    // A press through accessibility emits the same signal as the mouse, so listeners need only
    // connect to clicked().
    setAccessibleControl(this, QString(), {.role = QAccessible::Button, .press = [this] { emit clicked(); }});
}

// Without a hover colour the base colour stays under the pointer, as for the trash and recall
// buttons.
QColor HoverIconButton::shownColor() const { return m_hovered && m_hoverColor ? *m_hoverColor : m_color; }

void HoverIconButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void HoverIconButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

// Acts on release, and only inside the widget, so a press can still be called off by dragging away
// before letting go.
void HoverIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void HoverIconButton::paintEvent(QPaintEvent *)
{
    constexpr int kIconSize = 18;
    QPainter p(this);
    // Centres the icon at any size: at the minimum of 32 the offset is (32 - 18) / 2 = 7 on both
    // axes.
    p.drawPixmap((width() - kIconSize) / 2, (height() - kIconSize) / 2,
                 veltoIconPixmap(m_icon, kIconSize, shownColor()));
}

// --- QueuePanel --------------------------------------------------------------------

QueuePanel::QueuePanel(StateContainer &state, QueuePanelSteps &steps, QString runLabel, QWidget *parent)
    : QWidget(parent), m_state(state), m_steps(steps), m_runLabel(std::move(runLabel))
{
    // Builds only the frame. The queue is not read here, since queueSize() and sessionName() are
    // pure virtual until the subclass constructor runs; the count stays empty until watch() is
    // called.
    setObjectName(QStringLiteral("queuePanel"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#queuePanel { background: rgba(255,255,255,12); border-radius: 10px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);

    auto *header = new QHBoxLayout;
    m_chevron = new QToolButton(this);
    m_chevron->setAutoRaise(true);
    m_chevron->setText(QStringLiteral("›"));
    m_chevron->setAccessibleName(QStringLiteral("Show the queued sessions"));
    connect(m_chevron, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    header->addWidget(m_chevron);
    m_count = new QLabel(this);
    header->addWidget(m_count, 1);
    auto *run = new VeltoTextButton(m_runLabel, VeltoTextButtonVariant::secondary, Sizes::sm, this);
    // The run can outlast the click, so the coroutine gets a guarded pointer instead of a bare
    // `this`.
    QPointer<QueuePanel> self(this);
    connect(run, &QAbstractButton::clicked, this,
            [self] { spawnGuarded(runGuarded(self, 0, 0), QStringLiteral("queue panel run")); });
    header->addWidget(run);
    auto *clear = new HoverIconButton(VeltoIcon::trash, kFailedRed, std::nullopt, this);
    clear->setAccessibleName(QStringLiteral("Remove every session from the queue"));
    connect(clear, &HoverIconButton::clicked, this, [this] { deleteAll(); });
    header->addWidget(clear);
    layout->addLayout(header);

    m_divider = new QFrame(this);
    static_cast<QFrame *>(m_divider)->setFrameShape(QFrame::HLine);
    layout->addWidget(m_divider);
    m_list = new QWidget(this);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    layout->addWidget(m_list);
}

// Must be called from the subclass constructor, not from this class's: rebuild() calls the
// subclass's overrides, which are not in place earlier. The first rebuild is made by hand, as the
// holder signals only later changes.
void QueuePanel::watch(StateHolder *queue)
{
    connect(queue, &StateHolder::changed, this, &QueuePanel::rebuild);
    rebuild();
}

void QueuePanel::setExpanded(bool expanded)
{
    m_expanded = expanded;
    rebuild();
}

QString QueuePanel::headerText() const { return m_count->text(); }

// Follows what is on screen: a collapsed panel has 0 rows even with entries queued.
int QueuePanel::rowCount() const { return m_expanded ? queueSize() : 0; }

QWidget *QueuePanel::row(int index) const
{
    // itemAt() gives null for an index out of range, so a collapsed panel, whose layout is empty,
    // returns null for any index.
    QLayoutItem *item = m_rows->itemAt(index);
    return item ? item->widget() : nullptr;
}

// Brings the whole panel in line with the queue and the expanded flag. Rows are made anew each
// time instead of being patched, which keeps their numbers and captured indexes equal to the queue
// positions.
void QueuePanel::rebuild()
{
    const int count = queueSize();
    setVisible(count > 0);
    m_count->setText(queuedSessionsText(count));
    // A quarter turn of the chevron while expanded.
    m_chevron->setText(m_expanded ? QStringLiteral("⌄") : QStringLiteral("›"));
    m_chevron->setAccessibleName(m_expanded ? QStringLiteral("Hide the queued sessions")
                                            : QStringLiteral("Show the queued sessions"));
    // Taking item 0 until none is left empties the layout. The layout item is ours to delete after
    // takeAt(), but the widget is deleted later: a rebuild may be reached from a click on a button
    // in that very row, which must survive until its signal has returned.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_divider->setVisible(m_expanded);
    m_list->setVisible(m_expanded);
    // The old rows are already gone here, so collapsing also frees them; expanding builds them
    // again from the queue.
    if (!m_expanded)
        return;
    for (int i = 0; i < count; ++i)
        m_rows->addWidget(buildRow(i));
}

// Builds the row for one queue position. The badge counts from 1, so index 0 shows "1", while the
// buttons keep the index counted from 0.
QWidget *QueuePanel::buildRow(int index)
{
    auto *row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("queueRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(4, 2, 4, 2);
    auto *badge = new QLabel(QString::number(index + 1), row);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(22, 22);
    badge->setStyleSheet(QStringLiteral("background: rgba(255,255,255,30); border-radius: 6px;"));
    line->addWidget(badge);
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(row);
    name->setObjectName(QStringLiteral("sessionName"));
    name->setTextFormat(Qt::PlainText);
    // Names wider than 320 pixels end in an ellipsis; the tooltip keeps the full name.
    name->setText(fontMetrics().elidedText(sessionName(index), Qt::ElideRight, 320));
    name->setToolTip(sessionName(index));
    texts->addWidget(name);
    texts->addWidget(rowDetails(index, row));
    line->addLayout(texts, 1);
    QPointer<QueuePanel> self(this);
    auto *recall = new HoverIconButton(VeltoIcon::refresh, appTheme().secondaryLabel, std::nullopt, row);
    recall->setObjectName(QStringLiteral("recall"));
    recall->setAccessibleName(QStringLiteral("Run again: ") + sessionName(index));
    connect(recall, &HoverIconButton::clicked, this,
            [self, index] { spawnGuarded(runGuarded(self, 1, index), QStringLiteral("queue panel recall")); });
    line->addWidget(recall);
    auto *remove = new HoverIconButton(VeltoIcon::close, QColor(0x8E, 0x8E, 0x93), kFailedRed, row);
    remove->setObjectName(QStringLiteral("delete"));
    remove->setAccessibleName(QStringLiteral("Remove from the queue: ") + sessionName(index));
    // The connection has the panel as its context and ends with either the button or the panel, so
    // `this` cannot dangle in this synchronous call.
    connect(remove, &HoverIconButton::clicked, this, [this, index] { deleteSession(index); });
    line->addWidget(remove);
    return row;
}

// --- the import panel --------------------------------------------------------------

BatchSessionsImport::BatchSessionsImport(StateContainer &state, QueuePanelSteps &steps, QWidget *parent)
    : QueuePanel(state, steps, QStringLiteral("Import all"), parent)
{
    watch(&state.importSessionStateProvider());
}

int BatchSessionsImport::queueSize() const { return int(m_state.importSessionStateProvider().sessions().size()); }

QString BatchSessionsImport::sessionName(int index) const
{
    const auto &sessions = m_state.importSessionStateProvider().sessions();
    // An index outside the queue gives an empty name instead of reading past the list.
    return index >= 0 && index < sessions.size() ? sessions[index].sessionName : QString();
}

QWidget *BatchSessionsImport::rowDetails(int index, QWidget *parent) const
{
    const auto &sessions = m_state.importSessionStateProvider().sessions();
    const qsizetype tracks = index >= 0 && index < sessions.size() ? sessions[index].importData.tracks.size() : 0;
    auto *label = new QLabel(QString::number(tracks) + QStringLiteral(" tracks"), parent);
    label->setObjectName(QStringLiteral("rowDetails"));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(appTheme().secondaryLabel.name()));
    return label;
}

QCoro::Task<void> BatchSessionsImport::runAll()
{
    // The pointer becomes null if the panel is destroyed while the queue page is open. Nothing of
    // the panel is used after the wait.
    QPointer<QWidget> context(this);
    co_await m_steps.openImportQueue(context);
}

void BatchSessionsImport::deleteAll()
{
    m_state.importSessionStateProvider().clearSessions();
    SnackBar::show(this, QStringLiteral("All import sessions cleared"), SnackBar::Tone::confirmation);
}

void BatchSessionsImport::deleteSession(int index)
{
    // Read before the removal: afterwards the same index names the next entry or none. With A, B,
    // C queued, removing index 0 leaves B there, and the message would name B.
    const QString name = sessionName(index);
    m_state.importSessionStateProvider().removeAt(index);
    SnackBar::show(this, QStringLiteral("Deleted session: ") + name, SnackBar::Tone::confirmation);
}

QCoro::Task<void> BatchSessionsImport::recallSession(int index)
{
    QPointer<QWidget> context(this);
    co_await recallImportSession(m_state, m_steps, index, context);
}

// --- the export panel --------------------------------------------------------------

BatchSessions::BatchSessions(StateContainer &state, QueuePanelSteps &steps, QWidget *parent)
    : QueuePanel(state, steps, QStringLiteral("Print queue"), parent)
{
    watch(&state.exportSessionStateProvider());
}

int BatchSessions::queueSize() const { return int(m_state.exportSessionStateProvider().sessions().size()); }

QString BatchSessions::sessionName(int index) const
{
    const auto &sessions = m_state.exportSessionStateProvider().sessions();
    return index >= 0 && index < sessions.size() ? sessions[index].sessionName : QString();
}

// Gives either no texts, for an index out of range, or exactly three in the order prints, folder,
// destination. rowDetails() pairs them with its icons by position, so a fourth text needs a fourth
// icon.
QStringList BatchSessions::chipTexts(int index) const
{
    const auto &sessions = m_state.exportSessionStateProvider().sessions();
    if (index < 0 || index >= sessions.size())
        return {};
    const ExportDataModel &data = sessions[index].exportData;
    // Only the selected prints count: five prints with two selected give "2 prints".
    int selected = 0;
    for (const PrintModel &print : data.prints())
        selected += print.selected ? 1 : 0;
    QString folder = QStringLiteral("N/A");
    // A custom directory is cut to its last part, so "/Audio/Mixes/Bounces" shows as "Bounces".
    // Without a location "N/A" stays.
    if (data.location)
        folder = data.location->isSessionFolder ? QStringLiteral("Session Folder")
                                                : data.location->customDirectory.section(u'/', -1);
    const QString route = data.routeOutput ? data.routeOutput->getDisplayName() : QStringLiteral("N/A");
    return {QString::number(selected) + QStringLiteral(" prints"), folder, route};
}

QWidget *BatchSessions::rowDetails(int index, QWidget *parent) const
{
    auto *box = new QWidget(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    const QStringList texts = chipTexts(index);
    const VeltoIcon icons[] = {VeltoIcon::printer, VeltoIcon::folder, VeltoIcon::moveTo};
    for (qsizetype i = 0; i < texts.size(); ++i)
        line->addWidget(chip(icons[i], texts[i], box));
    line->addStretch(1);
    return box;
}

// Marks the program busy for as long as the print queue runs. The exception is caught so that the
// busy flag is cleared after a failed run as well.
QCoro::Task<void> BatchSessions::runAll()
{
    QPointer<QWidget> context(this);
    // The state outlives the panel in the program, but not a composition
    // that goes while the queue prints.
    const QPointer<StateContainer> state(&m_state);
    state->utilityStatesProvider().setBusy(true);
    try {
        co_await m_steps.printQueue(context);
    } catch (const std::exception &) {
        // A failure while the bounce page runs is not reported further.
    }
    // Goes through the local pointer, not m_state, because the panel itself may be gone after the
    // wait.
    if (state)
        state->utilityStatesProvider().setBusy(false);
}

void BatchSessions::deleteAll() { m_state.exportSessionStateProvider().clearSessions(); }

void BatchSessions::deleteSession(int index) { m_state.exportSessionStateProvider().removeAt(index); }

QCoro::Task<void> BatchSessions::recallSession(int index) { co_await recallExportSession(m_state, m_steps, index); }

} // namespace velto
