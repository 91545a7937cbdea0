#pragma once

#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

class QSortFilterProxyModel;

namespace velto {

class ZaridoProjectListModel;

// Draws one project of the library list: its picture (40 × 40, rounded),
// name and creator on a rounded row, white at 12 % for the chosen project
// and the recessed fill for the others, with the focus ring round the
// current row while the list has the keyboard's focus.
class ZaridoProjectDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kRowGap = 6;
    // The row's fill, chosen or not.
    static QColor fill(bool selected);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The library's project list: the projects of a ZaridoProjectListModel,
// those whose name holds the search text. A press on a row (the mouse let
// go on the row it was pressed on; Space, Return or Enter on the current
// row) chooses its project, or clears the choice when it is the chosen one.
// Tab reaches the list, the arrows, Home, End and the page keys move the
// current row, typing jumps to a name. Assistive technology sees a list of
// items named after the projects, the chosen one checked and selected; its
// "Toggle" chooses a project.
//
// The current row is kept by the project's id when the list is replaced.
class ZaridoProjectList : public QListView {
    Q_OBJECT
public:
    explicit ZaridoProjectList(ZaridoProjectListModel *projects, QWidget *parent = nullptr);

    // Shows only projects whose name holds `text` (ignoring case; trimmed).
    void setFilterText(const QString &text);
    // The number of rows shown.
    int shownCount() const;
    // The source row of a shown row, and back (-1 when not shown).
    int projectRow(int shownRow) const;
    int shownRow(int projectRow) const;
    // Whether the focus ring shows (the list has the focus and took it, or
    // a key, from the keyboard).
    bool showsFocusRing() const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void toggle(const QModelIndex &shown);
    void showSelection();
    void askedToSelect(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command);

    QPointer<ZaridoProjectListModel> m_projects;
    QSortFilterProxyModel *m_filter = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    std::optional<QString> m_currentId;
    bool m_keyboardFocus = false;
};

} // namespace velto
