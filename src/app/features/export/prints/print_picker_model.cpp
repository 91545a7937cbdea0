/*
 * Serves a print's categories and tracks as a two-level tree. The rows are a cached list of keys
 * and positions, while names, colours and ticks are read from the print each time a view asks. A
 * filter change or a refresh reads new rows and compares their keys with the cached ones, to
 * choose between a data change and a full reset. Between an edit of the print and the next refresh
 * a cached position can be stale, so each lookup checks that the expected item is still there.
 */
#include "features/export/prints/print_picker_model.h"

#include <QColor>

namespace velto {

namespace {

// Section rows carry this as their internal id; a child carries its
// section's number plus one.
constexpr quintptr kSectionId = 0;

// The key of the `seen`-th meeting (from 0) of `base` in one list.
QString pickerRowKey(const QString &base, int seen)
{
    // For the base "a" the keys run "a", then "a" + U+001F + "2", then "a" + U+001F + "3". The
    // control character keeps a numbered key apart from an ordinary name that happens to end in a
    // digit.
    return seen == 0 ? base : base + QChar(0x1F) + QString::number(seen + 1);
}

} // namespace

// Calls `print` at once, so it must already be able to return a print here. No reset is signalled,
// as no view can be attached yet.
PrintPickerModel::PrintPickerModel(std::function<const PrintModel &()> print,
                                   std::function<bool(const ExportCategory &)> matched, QObject *parent)
    : QAbstractItemModel(parent), m_print(std::move(print)), m_matched(std::move(matched))
{
    m_rows[categoriesSection] = readRows(categoriesSection);
    m_rows[tracksSection] = readRows(tracksSection);
}

// Row order follows the print. Each row stores the item's position in the full list, which differs
// from its row number as soon as a filter hides something before it.
QList<PrintPickerModel::Row> PrintPickerModel::readRows(Section section) const
{
    QList<Row> rows;
    QHash<QString, int> seen;
    const PrintModel &print = m_print();
    if (section == categoriesSection) {
        for (qsizetype i = 0; i < print.categories().size(); ++i) {
            const QString &name = print.categories()[i].categoryName;
            // `seen[name]` starts at 0 for a new name, and the post-increment passes the count
            // before this meeting.
            rows.append({pickerRowKey(name, seen[name]++), name, i});
        }
        return rows;
    }
    const QString lowered = m_query.toLower();
    for (qsizetype i = 0; i < print.tracks.size(); ++i) {
        const TrackModel &track = print.tracks[i];
        // Hidden tracks count too, so a key stays the same whatever is shown.
        const QString key = pickerRowKey(track.id, seen[track.id]++);
        if (!m_query.isEmpty() && !track.name.toLower().contains(lowered))
            continue;
        if (m_exportableOnly && !track.exportable)
            continue;
        rows.append({key, track.id, i});
    }
    return rows;
}

void PrintPickerModel::setTrackFilter(const QString &query, bool exportableOnly)
{
    m_query = query;
    m_exportableOnly = exportableOnly;
    refresh();
}

// The new rows are read in full before the cached ones are touched, so both can be compared. Only
// the keys and their order decide: a reset makes views drop their indexes, selection and
// expansion, so it is kept for when the rows really differ.
void PrintPickerModel::refresh()
{
    QList<Row> next[2] = {readRows(categoriesSection), readRows(tracksSection)};
    bool sameRows = true;
    for (int s = 0; s < 2 && sameRows; ++s) {
        if (next[s].size() != m_rows[s].size()) {
            sameRows = false;
            break;
        }
        for (qsizetype r = 0; r < next[s].size(); ++r)
            if (next[s][r].key != m_rows[s][r].key) {
                sameRows = false;
                break;
            }
    }
    if (!sameRows) {
        // Both lists are swapped inside one reset, so a view never sees new categories beside old
        // tracks.
        beginResetModel();
        m_rows[0] = std::move(next[0]);
        m_rows[1] = std::move(next[1]);
        endResetModel();
        return;
    }
    for (int s = 0; s < 2; ++s) {
        // The positions may have moved under the same keys (a track removed
        // before them while hidden).
        m_rows[s] = std::move(next[s]);
        // The section row is announced too, since its own tick is worked out from the items and
        // may have flipped.
        const QModelIndex section = sectionIndex(Section(s));
        emit dataChanged(section, section);
        // An empty section has no last row to name; size minus one would give row -1.
        if (!m_rows[s].isEmpty())
            emit dataChanged(index(0, 0, section), index(int(m_rows[s].size()) - 1, 0, section));
    }
}

QModelIndex PrintPickerModel::sectionIndex(Section section) const
{
    return createIndex(int(section), 0, kSectionId);
}

QModelIndex PrintPickerModel::indexOfKey(Section section, const QString &key) const
{
    const QList<Row> &rows = m_rows[section];
    // A child's internal id is its section plus one: 1 under categories, 2 under tracks. This must
    // agree with what `index` and `parent` use.
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (rows[r].key == key)
            return createIndex(int(r), 0, quintptr(section) + 1);
    return {};
}

// Rows whose track is no longer at the cached position are left out, so the positions returned can
// index the print's list as it is now.
QList<qsizetype> PrintPickerModel::visibleTrackPositions() const
{
    QList<qsizetype> out;
    for (const Row &row : m_rows[tracksSection])
        if (trackOf(row))
            out << row.position;
    return out;
}

// Categories are read straight from the print, tracks through the rows on show. A filter can
// therefore change the tracks tick without any selection changing: with one of three tracks
// unselected, hiding that one makes the section checked.
bool PrintPickerModel::sectionChecked(Section section) const
{
    if (section == categoriesSection) {
        for (const ExportCategory &c : m_print().categories())
            if (!c.selected)
                return false;
        return true;
    }
    const QList<qsizetype> visible = visibleTrackPositions();
    if (visible.isEmpty())
        return false;
    const TrackList &tracks = m_print().tracks;
    for (qsizetype i : visible)
        if (!tracks[i].selected)
            return false;
    return true;
}

// The id is compared as well as the bounds, because removing an earlier track puts another one at
// the cached position. The pointer leads into the print's own list, so use it at once and do not
// keep it across an edit.
const TrackModel *PrintPickerModel::trackOf(const Row &row) const
{
    const TrackList &tracks = m_print().tracks;
    if (row.position < 0 || row.position >= tracks.size() || tracks[row.position].id != row.base)
        return nullptr;
    return &tracks[row.position];
}

// Works like `trackOf`, with the name as identity: a renamed category is not found until the next
// refresh.
const ExportCategory *PrintPickerModel::categoryOf(const Row &row) const
{
    const auto &categories = m_print().categories();
    if (row.position < 0 || row.position >= categories.size() || categories[row.position].categoryName != row.base)
        return nullptr;
    return &categories[row.position];
}

QModelIndex PrintPickerModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < 2 ? createIndex(row, 0, kSectionId) : QModelIndex();
    // Only section rows have children; a parent that is itself a child gets an invalid index.
    if (parent.internalId() != kSectionId || row >= m_rows[parent.row()].size())
        return {};
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex PrintPickerModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kSectionId)
        return {};
    // Undoes the plus one of the child id: id 2 leads back to row 1, the tracks section.
    return createIndex(int(child.internalId() - 1), 0, kSectionId);
}

int PrintPickerModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return 2;
    if (parent.internalId() != kSectionId)
        return 0;
    return int(m_rows[parent.row()].size());
}

int PrintPickerModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant PrintPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == kSectionId) {
        const auto section = Section(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return section == categoriesSection ? QStringLiteral("Categories") : QStringLiteral("Tracks");
        case Qt::CheckStateRole:
            return sectionChecked(section) ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
        }
    }
    const auto section = Section(index.internalId() - 1);
    if (index.row() >= m_rows[section].size())
        return {};
    const Row &row = m_rows[section][index.row()];
    // Key and position come from the cached row before the print is consulted, so they are
    // answered even when the item behind the row has moved.
    if (role == KeyRole)
        return row.key;
    if (role == PositionRole)
        return QVariant::fromValue(row.position);
    QString name;
    quint32 color = 0;
    bool selected = false;
    bool matched = true;
    if (section == categoriesSection) {
        const ExportCategory *category = categoryOf(row);
        if (!category)
            return {};
        name = category->categoryName;
        color = category->color;
        selected = category->selected;
        // Without a `matched` function a category counts as unmatched.
        matched = m_matched && m_matched(*category);
    } else {
        const TrackModel *track = trackOf(row);
        if (!track)
            return {};
        name = track->name;
        color = track->color;
        selected = track->selected;
    }
    switch (role) {
    case Qt::DisplayRole:
        return name;
    case Qt::DecorationRole:
        // The number is read as ARGB, and `fromRgba` keeps its alpha part.
        return QColor::fromRgba(color);
    case Qt::CheckStateRole:
        return selected ? Qt::Checked : Qt::Unchecked;
    case MatchedRole:
        return matched;
    default:
        return {};
    }
}

Qt::ItemFlags PrintPickerModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The flag only offers a tick box. `setData` is not overridden, and the base one refuses, so
    // the selection has to be changed in the print itself.
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

QHash<int, QByteArray> PrintPickerModel::roleNames() const
{
    // Starts from Qt's standard names, so roles such as display keep theirs.
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(PositionRole, "position");
    names.insert(MatchedRole, "matched");
    return names;
}

} // namespace velto
