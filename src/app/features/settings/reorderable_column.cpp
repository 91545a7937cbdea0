/*
 * Draws a dotted drag handle and turns mouse events on such handles into a reorder request. The
 * column is the event filter of its rows' handles: a left press records the row, moves recompute
 * the drop position and repaint the line, and the release resets the drag before it emits moved().
 * m_rows and m_handles run in parallel, so one index serves both, and m_dragRow stays -1 while no
 * drag is under way.
 */
#include "features/settings/reorderable_column.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/hover_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

DragHandle::DragHandle(QWidget *parent) : QWidget(parent)
{
    setFixedSize(20, 20);
    setCursor(Qt::OpenHandCursor);
}

void DragHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(appTheme().tertiaryLabel);
    // The dots sit at x 7 and 13 and at y 4, 10 and 16, which centres the grid in the fixed 20 by
    // 20 size.
    for (int column = 0; column < 2; ++column)
        for (int line = 0; line < 3; ++line)
            p.drawEllipse(QPointF(7 + column * 6, 4 + line * 6), 1.6, 1.6);
}

ReorderableColumn::ReorderableColumn(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void ReorderableColumn::addRow(QWidget *row, QWidget *handle)
{
    m_layout->addWidget(row);
    m_rows.append(row);
    // A null handle is appended too; skipping it would shift the later handles against their rows.
    m_handles.append(handle);
    if (handle)
        handle->installEventFilter(this);
}

void ReorderableColumn::clear()
{
    clearLayout(m_layout);
    m_rows.clear();
    m_handles.clear();
    // Ends a drag that is still under way, since its indices would point at rows that are gone.
    m_dragRow = -1;
    m_dropIndex = -1;
    update();
}

int ReorderableColumn::dropIndexAt(int y) const
{
    int index = 0;
    // With three rows 40 high the middles are 19, 59 and 99, so y = 70 gives 2, the gap above the
    // third row. The dragged row counts as well.
    for (QWidget *row : m_rows)
        if (row->geometry().center().y() < y)
            ++index;
    return index;
}

bool ReorderableColumn::eventFilter(QObject *watched, QEvent *event)
{
    const int handleRow = m_handles.indexOf(static_cast<QWidget *>(watched));
    if (handleRow < 0)
        return QWidget::eventFilter(watched, event);
    auto *handle = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_dragRow = handleRow;
            m_dropIndex = handleRow;
            handle->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_dragRow >= 0) {
            // The event's position is relative to the handle, while dropIndexAt() needs the
            // column's coordinates.
            const QPoint at = handle->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint());
            m_dropIndex = dropIndexAt(at.y());
            update();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragRow >= 0) {
            const int from = m_dragRow;
            const QPoint at = handle->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint());
            // For row 1, drops 1 and 2 are the gaps directly above and below it, and both leave
            // the order as it is.
            const int drop = dropIndexAt(at.y());
            // Reset before the signal, because the receiver may rebuild the rows while it handles
            // moved().
            m_dragRow = -1;
            m_dropIndex = -1;
            handle->setCursor(Qt::OpenHandCursor);
            update();
            // A release where the press was moves nothing.
            if (drop != from && drop != from + 1)
                emit moved(from, drop);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ReorderableColumn::paintEvent(QPaintEvent *)
{
    if (m_dragRow < 0 || m_dropIndex < 0)
        return;
    QPainter p(this);
    // A drop below the last row has no row to take a top from, so the last row's bottom edge is
    // used.
    const int y = m_dropIndex < m_rows.size() ? m_rows[m_dropIndex]->geometry().top()
                                              : (m_rows.isEmpty() ? 0 : m_rows.last()->geometry().bottom());
    p.fillRect(QRect(0, y - 1, width(), 2), currentTheme().scheme.primary);
}

} // namespace velto
