#pragma once

#include "core/utils/json.h"

#include <QObject>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto {

class StateContainer;
class TrackSelection;

// Which of the two menus a "Keep original name" came from.
enum class MenuOrigin { rightClick, moreButton };

// The editing of the import track list's names and categories, with the
// undo journal (the holder's undoJournal) that Cmd+Z takes back from its
// end. It changes the holders and asks the list to redraw with rebuild().
class TrackNameEditor : public QObject {
    Q_OBJECT
public:
    // Inserts a naming row {old name, new name} at the backend after each
    // commit; none inserts nothing.
    using NamingInsert = std::function<QCoro::Task<void>(QString oldName, QString newName)>;

    TrackNameEditor(StateContainer &state, TrackSelection &selection, NamingInsert insertNamingRow = {},
                    QObject *parent = nullptr);

    // The name "Keep original name" gives a track dropped as `oldName`.
    static QString originalName(const QString &oldName, MenuOrigin origin);
    // The row menu's "Keep original name(s)": the clicked row and the
    // selected ones.
    QCoro::Task<void> keepOriginalNames(int row, MenuOrigin origin);
    // The row menu's "Change category": the clicked row and the selected
    // ones move to the category; each move is journalled.
    void changeCategory(int row, int categoryIndex);

    // Cmd+Z: undoes the newest journal entry whose track is still listed;
    // entries of deleted tracks are dropped on the way.
    void undo();

    // Marks the row's name as being edited.
    void startEditing(int row);
    // The field's text back to the name, editing ends; nothing committed.
    void cancelEditing(int row);
    // Commits the row's field text; returns the committed name.
    QString commitField(int row);
    // Tab (to = row + 1) and Shift+Tab (to = row - 1).
    void commitAndMove(int from, int to);
    // Enter with the submitted text.
    QCoro::Task<void> submitName(int row, QString text);
    // The text in a row's name field.
    QString nameText(int row) const;
    void setNameText(int row, const QString &text);
    // The row whose name is being edited, or -1.
    int editingRow() const;
    bool isEditing(quint64 key) const;

signals:
    void rebuild();
    // A row's name field should take the keyboard focus and select all.
    void focusNameField(int row);

private:
    void appendJournal(const Json &entry);
    QCoro::Task<void> insertNaming(QString oldName, QString newName);

    StateContainer &m_state;
    TrackSelection &m_selection;
    NamingInsert m_insertNamingRow;
};

} // namespace velto
