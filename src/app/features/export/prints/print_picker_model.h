#pragma once

#include "core/models/print_model.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace velto {

// The print editor's two lists as one model: two section rows,
// "Categories" and "Tracks" (the headers that stay above their lists),
// whose children are the print's categories and the print's tracks on
// show. A child is known by its key, not by its row: a track by its id, a
// category by its name (a key met again in the same list gets the number
// of the meeting appended, so every row has its own). Its check state is
// the `selected` flag of the print's item of that key, so a tick goes with
// the item when the list is filtered, re-sorted or grows.
//
// The model never edits the print: the picker does, then calls
// `refresh()`, which reads the print again.
class PrintPickerModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Section { categoriesSection = 0, tracksSection = 1 };
    enum Role {
        KeyRole = Qt::UserRole + 1,
        // The item's position in the print's category or track list.
        PositionRole,
        // Categories: whether the session has the category's routing source
        // (the row shows a box, else a warning). Tracks: always true.
        MatchedRole,
    };

    // `print` gives the print each time it is asked (it may move in
    // memory); `matched` tells whether a category's routing source is
    // among the session's export destinations.
    PrintPickerModel(std::function<const PrintModel &()> print, std::function<bool(const ExportCategory &)> matched,
                     QObject *parent = nullptr);

    QModelIndex sectionIndex(Section section) const;
    // The child of the section with this key; invalid when there is none.
    QModelIndex indexOfKey(Section section, const QString &key) const;
    // The tracks on show: those whose name, lower-cased, contains the
    // lower-cased query, and with `exportableOnly` only exportable ones.
    void setTrackFilter(const QString &query, bool exportableOnly);
    // Reads the print again: the same rows in the same order are changed
    // data, anything else is a new set of rows.
    void refresh();

    // Positions in the print's track list of the tracks on show.
    QList<qsizetype> visibleTrackPositions() const;
    // Categories: every category of the print is selected (also when there
    // is none). Tracks: there are tracks on show and all are selected.
    bool sectionChecked(Section section) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        QString key;
        // The track's id or the category's name, as the print has it.
        QString base;
        qsizetype position = 0;
    };

    QList<Row> readRows(Section section) const;
    // The print's item behind a row; null when the print no longer has it
    // there (the print changed and `refresh` has not run yet).
    const TrackModel *trackOf(const Row &row) const;
    const ExportCategory *categoryOf(const Row &row) const;

    std::function<const PrintModel &()> m_print;
    std::function<bool(const ExportCategory &)> m_matched;
    QString m_query;
    bool m_exportableOnly = false;
    QList<Row> m_rows[2];
};

} // namespace velto
