#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

namespace velto {

class StateContainer;

// The selection of the import track list's rows (kept by the track list
// holder) and what acts on the selected rows as a whole. It changes the
// holders and asks the list to redraw with rebuild().
class TrackSelection : public QObject {
    Q_OBJECT
public:
    explicit TrackSelection(StateContainer &state, QObject *parent = nullptr);

    // A click on a row: Shift extends from the first selected row, Cmd
    // toggles the row, a plain click selects only that row (or clears it).
    void clickRow(int index, Qt::KeyboardModifiers modifiers);
    void longPressRow(int index);
    // A click in the list area outside the rows: nothing selected, no name
    // edited.
    void clearSelectionAndEditing();
    // Cmd+A: every row, unless a name is being edited.
    void selectAll();
    int selectedCount() const;
    bool isSelected(quint64 key) const;
    // Selects the row; a row out of range is ignored. No redraw.
    void select(int row);
    // Unselects every row. No redraw.
    void unselectAll();
    // The keys of the selected tracks, in list order.
    QList<quint64> selectedKeys() const;

    // The row menu's labels for `selectedCount` selected rows, in menu order.
    static QStringList menuLabels(int selectedCount);
    // "Delete track(s)": the selected rows, or the clicked row when none is
    // selected; their files leave the file list too.
    void deleteTracks(int row);

signals:
    void rebuild();

private:
    StateContainer &m_state;
};

} // namespace velto
