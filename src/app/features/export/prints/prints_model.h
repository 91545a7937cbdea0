#pragma once

#include "core/models/export_data_model.h"
#include "state/record_holder.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStringList>

namespace velto {

// The prints of the export data as a list model: one row per print, in the
// export data's order, each row known by its print's key (PrintModel::key),
// never by its position or address.
//
// It follows the export data: on every change it compares the prints with
// its rows by key and reports just what differs, rows removed, inserted or
// moved, and dataChanged (with the roles that changed) for a row whose
// shown values changed; never a reset while every print has a key of its
// own. It also keeps which prints are unfolded, by key: a removed print
// takes its unfolded state with it, every other print keeps its own however
// the list grows, shrinks or moves.
class PrintsModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Qt::DisplayRole and Qt::EditRole give the name, Qt::CheckStateRole
    // whether the print is selected.
    enum Role {
        KeyRole = Qt::UserRole + 1, // quint64
        FavoriteRole,               // bool
        ContentRole,                // "2 tracks", "1 folder", ...
        FormatRole,                 // the channel format's text
        SoloRole,                   // bool: solo (true) or mute the tracks
        IndividualRole,             // bool: one file per track
        PrintableRole,              // bool: at least one track selected
        CategorizedRole,            // bool: at least one category selected
        TracksRole,                 // QStringList: the selected tracks' names
        UnfoldedRole,               // bool
    };

    explicit PrintsModel(RecordHolder<ExportDataModel> &exportData, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    quint64 keyAt(int row) const;
    // The row of the print with this key; -1 when none.
    int rowOf(quint64 key) const;

    bool isUnfolded(int row) const;
    void setUnfolded(int row, bool unfolded);
    // The keys of the unfolded prints.
    QSet<quint64> unfoldedKeys() const { return m_unfolded; }

private:
    // What a row shows of its print.
    struct Shown {
        quint64 key = 0;
        QString name;
        bool selected = false;
        bool favorite = false;
        QString content;
        QString format;
        bool solo = true;
        bool individual = false;
        bool printable = false;
        bool categorized = false;
        QStringList tracks;
    };

    static Shown shownOf(const PrintModel &print);
    static QList<int> rolesThatDiffer(const Shown &before, const Shown &after);
    void follow();
    void startOver();

    RecordHolder<ExportDataModel> &m_exportData;
    QList<Shown> m_rows;
    QSet<quint64> m_unfolded;
};

} // namespace velto
