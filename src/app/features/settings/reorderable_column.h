#pragma once

// A column of rows that the user reorders by dragging a row's handle: the
// drag starts as soon as the handle is pressed and moved, a line shows
// where the row would land, and the release reports the move. The column
// itself moves nothing: its owner changes its list and builds the rows again.

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace velto {

// The six-dot handle of a draggable row.
class DragHandle : public QWidget {
    Q_OBJECT
public:
    explicit DragHandle(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

class ReorderableColumn : public QWidget {
    Q_OBJECT
public:
    explicit ReorderableColumn(QWidget *parent = nullptr);

    // Appends a row; pressing `handle` (may be null: the row does not move)
    // and moving drags it.
    void addRow(QWidget *row, QWidget *handle);
    // Removes every row (deleted later).
    void clear();
    int rowCount() const { return m_rows.size(); }
    QWidget *row(int index) const { return m_rows.value(index); }

    // The drop position for a point in the column's coordinates: the number
    // of rows whose middle lies above it (0 to rowCount()).
    int dropIndexAt(int y) const;
    // Whether a drag is under way.
    bool dragging() const { return m_dragRow >= 0; }

signals:
    // A row moved from `from` to `dropIndex`, counted in the list as it
    // was before the move (rowCount() for below the last row).
    void moved(int from, int dropIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_rows;
    QList<QWidget *> m_handles;
    int m_dragRow = -1;
    int m_dropIndex = -1;
};

} // namespace velto
