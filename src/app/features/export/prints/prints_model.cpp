/*
 * Mirrors the export data's prints as rows of ready-made display values and tells the views what
 * changed. Each change signal from the export data runs a comparison that first deletes the rows
 * of vanished prints, then moves and inserts rows into the prints' order, and last refreshes
 * values; each stage relies on the one before. Unfolding is kept apart in a set of keys and is not
 * written to the export data. The model holds a reference to the export data, which must outlive
 * it.
 */
#include "features/export/prints/prints_model.h"

#include "core/logging/log.h"
#include "features/export/prints/print_texts.h"

#include <QHash>

namespace velto {

PrintsModel::PrintsModel(RecordHolder<ExportDataModel> &exportData, QObject *parent)
    : QAbstractListModel(parent), m_exportData(exportData)
{
    for (const PrintModel &p : m_exportData->prints())
        m_rows << shownOf(p);
    connect(&m_exportData, &StateHolder::changed, this, &PrintsModel::follow);
}

int PrintsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PrintsModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, so the row access below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Shown &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.name;
    case Qt::CheckStateRole:
        return int(row.selected ? Qt::Checked : Qt::Unchecked);
    case KeyRole:
        return QVariant::fromValue(row.key);
    case FavoriteRole:
        return row.favorite;
    case ContentRole:
        return row.content;
    case FormatRole:
        return row.format;
    case SoloRole:
        return row.solo;
    case IndividualRole:
        return row.individual;
    case PrintableRole:
        return row.printable;
    case CategorizedRole:
        return row.categorized;
    case TracksRole:
        return row.tracks;
    case UnfoldedRole:
        return m_unfolded.contains(row.key);
    default:
        return {};
    }
}

QHash<int, QByteArray> PrintsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({{Qt::CheckStateRole, "checkState"},
                  {KeyRole, "key"},
                  {FavoriteRole, "favorite"},
                  {ContentRole, "content"},
                  {FormatRole, "format"},
                  {SoloRole, "solo"},
                  {IndividualRole, "individual"},
                  {PrintableRole, "printable"},
                  {CategorizedRole, "categorized"},
                  {TracksRole, "tracks"},
                  {UnfoldedRole, "unfolded"}});
    return names;
}

quint64 PrintsModel::keyAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].key : 0;
}

int PrintsModel::rowOf(quint64 key) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key)
            return i;
    return -1;
}

bool PrintsModel::isUnfolded(int row) const
{
    return row >= 0 && row < m_rows.size() && m_unfolded.contains(m_rows[row].key);
}

void PrintsModel::setUnfolded(int row, bool unfolded)
{
    if (row < 0 || row >= m_rows.size() || isUnfolded(row) == unfolded)
        return;
    if (unfolded)
        m_unfolded.insert(m_rows[row].key);
    else
        m_unfolded.remove(m_rows[row].key);
    emit dataChanged(index(row), index(row), {UnfoldedRole});
}

PrintsModel::Shown PrintsModel::shownOf(const PrintModel &print)
{
    Shown shown;
    shown.key = print.key();
    shown.name = print.name;
    shown.selected = print.selected;
    shown.favorite = print.favorite;
    shown.content = printContentText(print);
    shown.format = channelText(print.format.channel);
    shown.solo = print.isSetSoloExport;
    shown.individual = print.format.individualTracks;
    for (const ExportCategory &c : print.categories())
        shown.categorized = shown.categorized || c.selected;
    for (const TrackModel &t : print.tracks)
        if (t.selected)
            shown.tracks << t.name;
    // Printable means the name list has an entry, so the names must be collected first.
    shown.printable = !shown.tracks.isEmpty();
    return shown;
}

// The keys are not compared, because the caller passes two states of the same print. A field added
// to the shown values needs a test here, or a change in it alone is neither stored nor reported.
QList<int> PrintsModel::rolesThatDiffer(const Shown &before, const Shown &after)
{
    QList<int> roles;
    if (before.name != after.name)
        roles << Qt::DisplayRole << Qt::EditRole;
    if (before.selected != after.selected)
        roles << Qt::CheckStateRole;
    if (before.favorite != after.favorite)
        roles << FavoriteRole;
    if (before.content != after.content)
        roles << ContentRole;
    if (before.format != after.format)
        roles << FormatRole;
    if (before.solo != after.solo)
        roles << SoloRole;
    if (before.individual != after.individual)
        roles << IndividualRole;
    if (before.printable != after.printable)
        roles << PrintableRole;
    if (before.categorized != after.categorized)
        roles << CategorizedRole;
    if (before.tracks != after.tracks)
        roles << TracksRole;
    return roles;
}

// Rows A B C D against prints D A E C: B is removed, D moves from row 2 to row 0, E is inserted at
// row 2, and A and C need no step of their own.
void PrintsModel::follow()
{
    const NotifyingList<PrintModel> &prints = m_exportData->prints();
    // Duplicate keys are looked for before any row is touched, so the reset never starts from
    // half-updated rows.
    QHash<quint64, qsizetype> wanted;
    wanted.reserve(prints.size());
    for (qsizetype i = 0; i < prints.size(); ++i) {
        if (wanted.contains(prints[i].key())) {
            // Two prints that are one to the rows: nothing can say which row
            // is which, so the rows start over.
            logDebug(QStringLiteral("Prints table: two prints share the key ") + QString::number(prints[i].key()),
                     LogLevel::error);
            startOver();
            return;
        }
        wanted.insert(prints[i].key(), i);
    }

    // Rows whose print is gone, in runs from the end.
    for (int last = int(m_rows.size()) - 1; last >= 0;) {
        if (wanted.contains(m_rows[last].key)) {
            --last;
            continue;
        }
        // Neighbouring gone rows form one run. Working upwards leaves the numbers of the rows
        // still to be checked unchanged.
        int first = last;
        while (first > 0 && !wanted.contains(m_rows[first - 1].key))
            --first;
        beginRemoveRows({}, first, last);
        // A print that later returns with this key starts folded.
        for (int i = first; i <= last; ++i)
            m_unfolded.remove(m_rows[i].key);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // Then the rows in the prints' order: a print that has a row further
    // down moves up to its place, new prints come in as runs.
    QSet<quint64> present;
    // Taken once after the removals, so every key in it has a print. Rows inserted below need not
    // be added, as no print key occurs twice.
    for (const Shown &row : std::as_const(m_rows))
        present.insert(row.key);
    for (qsizetype i = 0; i < prints.size(); ++i) {
        const quint64 key = prints[i].key();
        if (i < m_rows.size() && m_rows[i].key == key)
            continue;
        if (present.contains(key)) {
            // Rows before i already match their prints, and row i was just compared, so the wanted
            // row lies further down and the search needs no bound.
            int from = int(i) + 1;
            while (m_rows[from].key != key)
                ++from;
            beginMoveRows({}, from, from, {}, int(i));
            m_rows.move(from, i);
            endMoveRows();
            continue;
        }
        qsizetype last = i;
        // The run ends at the first print that already has a row, so neighbouring new prints give
        // one insert signal.
        while (last + 1 < prints.size() && !present.contains(prints[last + 1].key()))
            ++last;
        beginInsertRows({}, int(i), int(last));
        for (qsizetype k = i; k <= last; ++k)
            m_rows.insert(k, shownOf(prints[k]));
        endInsertRows();
        i = last;
    }

    // What the remaining rows show.
    for (qsizetype i = 0; i < prints.size(); ++i) {
        // Row i now belongs to print i. Rows just inserted compare equal and send nothing.
        Shown now = shownOf(prints[i]);
        const QList<int> roles = rolesThatDiffer(m_rows[i], now);
        if (roles.isEmpty())
            continue;
        // Stored before the signal, because views read data() while handling it.
        m_rows[i] = std::move(now);
        emit dataChanged(index(int(i)), index(int(i)), roles);
    }
}

void PrintsModel::startOver()
{
    beginResetModel();
    m_rows.clear();
    QSet<quint64> keys;
    for (const PrintModel &p : m_exportData->prints()) {
        m_rows << shownOf(p);
        keys.insert(p.key());
    }
    // Prints still present keep their unfolded state through the reset; prints sharing a key share
    // it too.
    m_unfolded.intersect(keys);
    endResetModel();
}

} // namespace velto
