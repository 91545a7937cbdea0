/*
 * Shows a queue as a header and, while expanded, one row for each entry. A subclass supplies the
 * data and the actions through virtual methods and calls watch; after that each change the holder
 * reports leads to rebuild, which makes the header text and the rows anew from queueSize,
 * sessionName and rowDetails. Run and recall are coroutines started through runGuarded, which logs
 * a failure and shows it over the panel, while the delete actions are called directly.
 */
#include "shared/widgets/queue_panel.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "shared/widgets/snack_bar.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/hover_icon_button.h"
#include "shared/widgets/velto_text_button.h"
#include "state/state_holder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// fromRgba reads the number as alpha, red, green, blue, so the leading FF makes it opaque.
const QColor kFailedRed = QColor::fromRgba(0xFFFF453A);

// A run or a recall that did not happen is said over the panel.
QCoro::Task<void> runGuarded(QPointer<QueuePanel> panel, int which, int index)
{
    // The panel can be deleted before the coroutine starts or while it is suspended, so the
    // QPointer is tested here and again before the snack bar is shown.
    if (!panel)
        co_return;
    // Carries the text out of the catch block. It stays empty when the action went through, and
    // the test below relies on that.
    QString failure;
    try {
        if (which == 0)
            co_await panel->runAll();
        else
            co_await panel->recallSession(index);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (failure.isEmpty())
        co_return;
    logDebug((which == 0 ? QStringLiteral("The queue did not start: ") : QStringLiteral("The recall failed: ")) +
                 failure,
             LogLevel::error);
    if (panel)
        SnackBar::show(panel, failure, SnackBar::Tone::failure);
}

} // namespace

// Only 1 takes the singular, so 0 gives "0 Queued Sessions"; the panel is hidden then.
QString queuedSessionsText(int count)
{
    return QString::number(count) + QStringLiteral(" Queued ") +
           (count == 1 ? QStringLiteral("Session") : QStringLiteral("Sessions"));
}

// --- QueuePanel --------------------------------------------------------------------

QueuePanel::QueuePanel(QString runLabel, QWidget *parent) : QWidget(parent), m_runLabel(std::move(runLabel))
{
    setObjectName(QStringLiteral("queuePanel"));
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
    // The coroutine is given this pointer instead of a plain one because it may outlive the panel.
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

// The first build calls queueSize, which is pure virtual here, so it cannot be done in this
// class's constructor; the subclass calls watch once its own members are ready.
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

// Taken from the queue, not from the layout; a collapsed panel has no rows, whatever the queue
// holds.
int QueuePanel::rowCount() const { return m_expanded ? queueSize() : 0; }

// itemAt gives null for an index outside the layout, so a collapsed panel or a wrong index gives
// null.
QWidget *QueuePanel::row(int index) const
{
    QLayoutItem *item = m_rows->itemAt(index);
    return item ? item->widget() : nullptr;
}

// Rows are never patched, since their buttons keep the index they were built with. When entry 0 of
// three is removed and the holder reports it, the two left are built again as 0 and 1, and their
// buttons fit the queue once more.
void QueuePanel::rebuild()
{
    const int count = queueSize();
    setVisible(count > 0);
    m_count->setText(queuedSessionsText(count));
    // A quarter turn of the chevron while expanded.
    m_chevron->setText(m_expanded ? QStringLiteral("⌄") : QStringLiteral("›"));
    m_chevron->setAccessibleName(m_expanded ? QStringLiteral("Hide the queued sessions")
                                            : QStringLiteral("Show the queued sessions"));
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // The change may come from a click on a button in this very row, whose signal is still
        // being handled, so the widget is deleted later. The layout item is not a QObject and can
        // go at once.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_divider->setVisible(m_expanded);
    m_list->setVisible(m_expanded);
    // Collapsed, the layout stays empty; setExpanded builds the rows when they are wanted.
    if (!m_expanded)
        return;
    for (int i = 0; i < count; ++i)
        m_rows->addWidget(buildRow(i));
}

bool QueuePanel::refuse(const QString &why)
{
    if (why.isEmpty())
        return false;
    SnackBar::show(this, why, SnackBar::Tone::failure);
    return true;
}

// The index is captured by value in the recall and delete buttons and is right until the next
// rebuild. The badge counts from 1, so index 0 shows 1.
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
    // A name that holds markup shows as written instead of being rendered.
    name->setTextFormat(Qt::PlainText);
    // Cut to 320 pixels as measured in the panel's font; the tool tip keeps the full name.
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
    connect(remove, &HoverIconButton::clicked, this, [this, index] { deleteSession(index); });
    line->addWidget(remove);
    return row;
}

} // namespace velto
