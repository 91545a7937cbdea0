/*
 * Keeps the import tracks with their name fields, selection and edited row, and sorts, numbers and
 * restyles them. Row state lives beside the list under the track's key, so it follows a track
 * through reordering and is pruned when tracks leave. Sorts turn tracks into numeric keys, compute
 * a permutation of positions and hand it to reorder. A category sort also leaves a remembered
 * order behind: later edits mark single tracks unsorted, so an equal sort places just those, while
 * changes to the whole list forget the order. The casing steps derive a track's name from its
 * field text, not from the name itself.
 */
#include "state/instrument_notifier.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/utils/text_utils.h"
#include "core/utils/name_index.h"
#include "core/utils/natural_order.h"

#include <QSet>
#include <algorithm>
#include <charconv>
#include <numeric>
#include <tuple>
#include <vector>

namespace velto {

namespace {

// The group of a text (a type or category) by the text ignoring case: each
// text met is lowered and looked up once, later tracks with the same text
// find it by itself.
class GroupsByText {
public:
    // Each text's group, by its lower case.
    explicit GroupsByText(QHash<QString, qsizetype> groupOfLower)
        : m_groupOfLower(std::move(groupOfLower))
    {
    }

    // The group of the text, or `otherwise` when none has it.
    qsizetype of(const QString &text, qsizetype otherwise) const
    {
        // The cache is keyed by the exact text, so "Kick" and "kick" take one entry each but lead
        // to the same group.
        auto seen = m_seen.constFind(text);
        if (seen == m_seen.constEnd()) {
            const auto it = m_groupOfLower.constFind(text.toLower());
            // A miss is remembered as -1 instead of `otherwise`, so a cached text still gives the
            // right answer when a later call passes another fallback.
            seen = m_seen.insert(text, it != m_groupOfLower.constEnd() ? *it : -1);
        }
        return *seen >= 0 ? *seen : otherwise;
    }

private:
    QHash<QString, qsizetype> m_groupOfLower;
    // Filled by the const of(), so even read-only use changes the object: two threads must not
    // share one.
    mutable QHash<QString, qsizetype> m_seen;
};

// The groups of the category order: the listed categories in order (a name
// listed twice, ignoring case, keeps its first place; "Others" after them
// unless listed), then the tracks of a category not listed, then the
// "pending" ones.
class CategoryGroups {
public:
    explicit CategoryGroups(const QStringList &categoryNames)
        : CategoryGroups(listedGroups(categoryNames))
    {
    }

    qsizetype count() const { return m_listed + 2; }
    qsizetype of(const Instrument &track) const { return m_groups.of(track.type, m_listed); }

private:
    // The size is read for m_listed before the hash is moved into withPending. This relies on
    // m_listed being declared before m_groups, because members are initialised in declaration
    // order.
    explicit CategoryGroups(QHash<QString, qsizetype> groupOf)
        : m_listed(groupOf.size()), m_groups(withPending(std::move(groupOf)))
    {
    }
    static QHash<QString, qsizetype> listedGroups(const QStringList &categoryNames)
    {
        QStringList names = categoryNames;
        // This test is case-sensitive, but a listed "others" does no harm: the appended "Others"
        // has the same lower case and is dropped in the loop below.
        if (!names.contains(QStringLiteral("Others")))
            names.append(QStringLiteral("Others"));
        QHash<QString, qsizetype> groupOf;
        for (const auto &name : names) {
            const QString lower = name.toLower();
            // Numbering by the hash's size instead of the list position leaves no gaps after a
            // repeated name: "Drums", "drums", "Bass" give drums 0, bass 1 and others 2.
            if (!groupOf.contains(lower))
                groupOf.insert(lower, groupOf.size());
        }
        return groupOf;
    }
    // "pending" unless listed: after the categories not listed.
    static GroupsByText withPending(QHash<QString, qsizetype> groupOf)
    {
        // The +1 leaves the number equal to the size free for categories not listed. With "Drums"
        // and "Bass" listed, the groups are drums 0, bass 1, others 2, not listed 3 and pending 4.
        if (!groupOf.contains(QStringLiteral("pending")))
            groupOf.insert(QStringLiteral("pending"), groupOf.size() + 1);
        return GroupsByText(std::move(groupOf));
    }

    // The number of distinct listed names, "Others" included, which is also the group of a track
    // whose category is not listed.
    qsizetype m_listed;
    GroupsByText m_groups;
};

// The order of a whole-list sort: by group, then by the natural order of
// the names, then by position. Each name is compared with others once, as
// one of the list's distinct names; the tracks are then ordered by numbers.
std::vector<qsizetype> groupedNaturalOrder(const std::vector<qsizetype> &groupOf, const std::vector<int> &nameIds,
                                           const NameIndex &names)
{
    // Indexed by name id, not by track: tracks with equal names share an id and so get the same
    // place.
    const std::vector<int> places = names.naturalPlaces();
    struct Key {
        qsizetype group;
        int place;
        qsizetype position;
    };
    std::vector<Key> keys(groupOf.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = {groupOf[i], places[size_t(nameIds[i])], qsizetype(i)};
    // The position as last key makes any two keys differ, so the unstable std::sort gives the
    // result a stable sort would.
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return std::tie(a.group, a.place, a.position) < std::tie(b.group, b.place, b.position);
    });
    std::vector<qsizetype> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].position;
    return order;
}

// The id of each track's name.
std::vector<int> nameIdsOf(const InstrumentList &tracks, NameIndex &names)
{
    // Views avoid copying the names; they point into `tracks`, which must stay unchanged until
    // addAll returns. The ids come back in track order.
    std::vector<QStringView> views;
    views.reserve(size_t(tracks.size()));
    for (const Instrument &t : tracks)
        views.push_back(t.name);
    return names.addAll(views);
}

// "<name> <n>", in one allocation.
QString numbered(QStringView name, int n)
{
    // Room for any 32-bit int, at most 11 characters with the sign. to_chars writes no terminator,
    // so the length is taken from the end pointer.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    QString out;
    out.reserve(name.size() + 1 + (end - digits));
    out.append(name);
    out.append(QLatin1Char(' '));
    out.append(QLatin1StringView(digits, end - digits));
    return out;
}

// Changes the first character alone: "bass guitar" becomes "Bass guitar".
QString capitalised(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

// `order` must hold every position of m_tracks exactly once, because tracks are moved out of the
// list: a repeated position would yield a moved-from track, and a missing one would lose its
// track.
void InstrumentNotifier::reorder(const std::vector<qsizetype> &order)
{
    // Only the part of the list that changes is moved.
    qsizetype first = 0;
    // Leading and trailing tracks already in place are skipped. For {0, 2, 1, 3}, first becomes 1
    // and end 3. As the order is a permutation, the positions between them refer only to that same
    // range.
    qsizetype end = qsizetype(order.size());
    while (first < end && order[size_t(first)] == first)
        ++first;
    while (end > first && order[size_t(end) - 1] == end - 1)
        --end;
    if (first == end)
        return;
    // The buffer keeps its memory between calls: fresh memory for a large
    // list costs more than the sort itself.
    m_reorderBuffer.clear();
    m_reorderBuffer.reserve(end - first);
    // The tracks go through the buffer because a direct move within the list could overwrite one
    // that is still to be read.
    for (qsizetype k = first; k < end; ++k)
        m_reorderBuffer.append(std::move(m_tracks[order[size_t(k)]]));
    // When the whole list changes, swapping the two lists saves the second round of moves. The old
    // list's storage then serves as the buffer for the next call.
    if (first == 0 && end == m_tracks.size())
        m_tracks.swap(m_reorderBuffer);
    else
        std::move(m_reorderBuffer.begin(), m_reorderBuffer.end(), m_tracks.begin() + first);
    // Drops the moved-from tracks, so the buffer holds nothing between calls.
    m_reorderBuffer.clear();
}

InstrumentNotifier::InstrumentNotifier(QObject *parent)
    : StateHolder(parent)
{
}

// --- name fields ---------------------------------------------------------

QString InstrumentNotifier::nameText(const Instrument &track) const
{
    // The fallback applies only when the key has no entry. A field the user has emptied has one,
    // so it gives the empty text.
    return m_nameTexts.value(track.key(), track.name);
}

void InstrumentNotifier::setNameText(const Instrument &track, const QString &text)
{
    m_nameTexts.insert(track.key(), text);
    // The name itself is unchanged here, but the next category sort derives it from this text, so
    // the track has to be visited again.
    markUnsorted(track.key());
}

void InstrumentNotifier::rename(Instrument &track, const QString &name)
{
    // Sets name and field together. Going through setNameText also marks the track unsorted while
    // an order is remembered.
    track.name = name;
    setNameText(track, name);
}

void InstrumentNotifier::adopt(const Instrument &track)
{
    // A name field starts with the track's name.
    if (!m_nameTexts.contains(track.key()))
        m_nameTexts.insert(track.key(), track.name);
}

// Call after tracks have left m_tracks. Keys left in m_order.unsorted need no pruning:
// placeUnsorted looks up listed tracks in that set, so a stale key matches nothing.
void InstrumentNotifier::pruneRowState()
{
    QSet<quint64> keys;
    keys.reserve(m_tracks.size());
    for (const auto &t : m_tracks)
        keys.insert(t.key());
    m_nameTexts.removeIf([&](const auto &it) { return !keys.contains(it.key()); });
    m_selected.intersect(keys);
    if (m_editing && !keys.contains(*m_editing))
        m_editing.reset();
}

// --- track list ----------------------------------------------------------

void InstrumentNotifier::setInstruments(InstrumentList tracks)
{
    // The new list may come in any order and naming style, so the next category sort has to treat
    // it as a whole.
    forgetOrder();
    m_tracks = std::move(tracks);
    pruneRowState();
    // Tracks whose key was already known keep the text typed in their field, since adopt fills in
    // missing entries only.
    for (const auto &t : m_tracks)
        adopt(t);
    notify();
}

void InstrumentNotifier::addInstrument(const Instrument &track)
{
    m_tracks.append(track);
    adopt(track);
    // The track is appended wherever its category belongs; the mark lets the next category sort
    // move it into place.
    markUnsorted(track.key());
    logDebug(QStringLiteral("Added instrument: %1").arg(track.name));
    notify();
}

void InstrumentNotifier::removeInstrument(const QString &filePath)
{
    // A track without a file matches no path and stays. The remembered order survives the removal,
    // because the remaining tracks keep their relative order.
    m_tracks.removeIf([&](const Instrument &t) { return t.file && fileDisplayPath(*t.file) == filePath; });
    pruneRowState();
    notify();
}

qsizetype InstrumentNotifier::indexOfTrack(quint64 key) const
{
    for (qsizetype i = 0; i < m_tracks.size(); ++i)
        if (m_tracks[i].key() == key)
            return i;
    return -1;
}

const Instrument *InstrumentNotifier::track(quint64 key) const
{
    const qsizetype i = indexOfTrack(key);
    return i < 0 ? nullptr : &m_tracks[i];
}

// The name field keeps its text. A later category sort or setCasingStyle takes the name from that
// field, so a new name meant to last belongs in renameTrack.
void InstrumentNotifier::updateInstrument(const Instrument &track)
{
    for (auto &t : m_tracks) {
        if (t.key() == track.key()) {
            t = track;
            markUnsorted(track.key());
            notify();
            return;
        }
    }
}

void InstrumentNotifier::updateInstruments(const InstrumentList &tracks)
{
    if (tracks.isEmpty())
        return;
    // As updateInstrument one by one: the last of a key given wins, and it
    // replaces the first track listed with that key.
    QHash<quint64, const Instrument *> byKey;
    // Holds pointers into `tracks` instead of copies, which is enough because the map does not
    // outlive the call.
    byKey.reserve(tracks.size());
    for (const Instrument &track : tracks)
        byKey.insert(track.key(), &track);
    bool changed = false;
    for (auto &t : m_tracks) {
        const auto it = byKey.constFind(t.key());
        if (it == byKey.constEnd())
            continue;
        t = **it;
        // Erasing the used entry leaves a second listed track with the same key untouched. It must
        // come after the copy, which reads through the iterator.
        byKey.erase(it);
        markUnsorted(t.key());
        changed = true;
    }
    if (changed)
        notify();
}

bool InstrumentNotifier::renameTrack(quint64 key, const QString &name)
{
    const qsizetype i = indexOfTrack(key);
    if (i < 0)
        return false;
    rename(m_tracks[i], name);
    notify();
    return true;
}

void InstrumentNotifier::setSamples(quint64 key, QList<double> samples)
{
    const qsizetype i = indexOfTrack(key);
    if (i < 0)
        return;
    // No unsorted mark is needed, as samples play no part in the order or the name.
    m_tracks[i].samples = std::move(samples);
    notify();
}

QList<quint64> InstrumentNotifier::selectedKeys() const
{
    QList<quint64> keys;
    if (m_selected.isEmpty())
        return keys;
    keys.reserve(m_selected.size());
    // The set has no order of its own, so the tracks are walked to get the keys in list order.
    for (const auto &t : m_tracks)
        if (m_selected.contains(t.key()))
            keys.append(t.key());
    return keys;
}

// Does not notify: callers gather the results over several rows and notify once.
bool InstrumentNotifier::select(const Instrument &track, bool selected)
{
    if (!selected)
        return m_selected.remove(track.key());
    if (m_selected.contains(track.key()))
        return false;
    m_selected.insert(track.key());
    return true;
}

void InstrumentNotifier::clickTrack(int index, Qt::KeyboardModifiers modifiers)
{
    if (index < 0 || index >= m_tracks.size())
        return;
    bool changed = false;
    if (modifiers & Qt::ShiftModifier) {
        // The anchor is the topmost selected row, not the last one clicked. With rows 2 and 5
        // selected, a Shift click on row 4 selects 2 to 4 and leaves 5 selected; one on row 0
        // selects 0 to 2.
        const auto first = std::find_if(m_tracks.cbegin(), m_tracks.cend(),
                                        [this](const Instrument &t) { return isSelected(t.key()); });
        if (first == m_tracks.cend())
            return;
        const int from = int(first - m_tracks.cbegin());
        // select stands before `|| changed` so that it runs for each row. The other way round,
        // short-circuiting would skip the rows after the first change.
        for (int i = std::min(from, index); i <= std::max(from, index); ++i)
            changed = select(m_tracks[i], true) || changed;
    } else if (modifiers & Qt::ControlModifier) {
        // On macOS, Qt reports the Command key as ControlModifier.
        changed = select(m_tracks[index], !isSelected(m_tracks[index].key()));
    } else {
        // A plain click on a selected row unselects it even when others were selected: with rows 1
        // and 3 selected, a click on 3 leaves none.
        const bool wasSelected = isSelected(m_tracks[index].key());
        for (int i = 0; i < m_tracks.size(); ++i)
            if (i != index)
                changed = select(m_tracks[i], false) || changed;
        changed = select(m_tracks[index], !wasSelected) || changed;
    }
    if (changed)
        notify();
}

void InstrumentNotifier::setTrackSelected(int index, bool selected)
{
    if (index < 0 || index >= m_tracks.size())
        return;
    if (select(m_tracks[index], selected))
        notify();
}

void InstrumentNotifier::setAllSelected(bool selected)
{
    bool changed = false;
    if (!selected) {
        // Read before the clear, which would otherwise hide whether anything was selected.
        changed = !m_selected.isEmpty();
        m_selected.clear();
    } else {
        for (const Instrument &track : m_tracks)
            changed = select(track, true) || changed;
    }
    if (changed)
        notify();
}

void InstrumentNotifier::clearSelectionAndEditing()
{
    const bool changed = !m_selected.isEmpty() || m_editing;
    m_selected.clear();
    m_editing.reset();
    if (changed)
        notify();
}

int InstrumentNotifier::editingRow() const
{
    // The position is looked up on each call, because the edited track is kept by key and sorting
    // can move it.
    return m_editing ? int(indexOfTrack(*m_editing)) : -1;
}

void InstrumentNotifier::editTrackName(int index)
{
    if (index < 0 || index >= m_tracks.size()) {
        stopEditing();
        return;
    }
    // Storing the key instead of the index keeps the editing on the same track when the list is
    // reordered.
    const quint64 key = m_tracks[index].key();
    if (m_editing == key)
        return;
    m_editing = key;
    notify();
}

void InstrumentNotifier::stopEditing()
{
    if (!m_editing)
        return;
    m_editing.reset();
    notify();
}

void InstrumentNotifier::removeSelectedInstruments()
{
    // The predicate reads the selection, so m_selected must stay intact until the removal is done;
    // pruneRowState then drops the removed keys.
    m_tracks.removeIf([this](const Instrument &t) { return isSelected(t.key()); });
    pruneRowState();
    notify();
}

void InstrumentNotifier::clearInstruments()
{
    forgetOrder();
    m_tracks.clear();
    m_nameTexts.clear();
    m_selected.clear();
    m_editing.reset();
    notify();
}

void InstrumentNotifier::changeRenamingStyleToInstruments()
{
    // Each name may change, so no track can be relied on to be in order. With the order forgotten,
    // the marks set through rename do nothing.
    forgetOrder();
    // Formats the current name and overwrites the field with the result, whereas setCasingStyle
    // formats the field's text and leaves the field alone.
    for (auto &t : m_tracks)
        rename(t, t.name.isEmpty() ? t.name : formatTrackName(t.name, m_settings.renamingStyle));
    notify();
}

void InstrumentNotifier::reColorInstruments(const QList<QPair<QString, quint32>> &colorsByCategory)
{
    // A category given twice ends up with its last colour.
    QHash<QString, quint32> colors;
    for (const auto &[category, color] : colorsByCategory)
        colors.insert(category, color);
    for (auto &t : m_tracks) {
        // The lookup is case-sensitive after the first letter: type "drums" finds "Drums", but
        // "DRUMS" does not.
        auto it = colors.constFind(capitalised(t.type));
        if (it != colors.constEnd())
            t.color = *it;
    }
    notify();
}

QString InstrumentNotifier::getInstrumentClass(const InstrumentClassList &categories, const Instrument &track)
{
    if (!track.instrumentType)
        return QStringLiteral("Others");
    const QString &wanted = *track.instrumentType;
    auto same = [&](const QString &text) { return text.compare(wanted, Qt::CaseInsensitive) == 0; };
    for (const auto &category : categories) {
        // A category without member types is passed over completely, even when its own id equals
        // the wanted type.
        if (category.types.isEmpty())
            continue;
        // Categories are tried in order and the first match decides, so a type held by two
        // categories belongs to the earlier one.
        if (same(category.id))
            return category.getName();
        for (const auto &type : category.types)
            if (same(type.id) || same(type.name))
                return category.getName();
    }
    return QStringLiteral("Others");
}

// --- whole-list algorithms -------------------------------------------------

void InstrumentNotifier::sortInstrumentByInstrumentTypes(const InstrumentTypeList &types)
{
    if (types.isEmpty() || m_tracks.isEmpty())
        return;

    // Group index of each type id, ignoring case; a repeated id keeps its
    // first place so that its tracks are placed once. Untyped tracks last.
    QHash<QString, qsizetype> groupOfLower;
    groupOfLower.reserve(types.size());
    for (const auto &type : types) {
        const QString id = type.id.toLower();
        if (!groupOfLower.contains(id))
            groupOfLower.insert(id, groupOfLower.size());
    }
    // One past the last group: types "kick", "snare", "Kick" give groups 0 and 1, and untyped is
    // 2. It has to be read before the hash is moved away on the next line.
    const qsizetype untyped = groupOfLower.size();
    const GroupsByText groups(std::move(groupOfLower));
    const InstrumentList &tracks = m_tracks;
    std::vector<qsizetype> groupOf(size_t(tracks.size()));
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const auto &type = tracks[i].instrumentType;
        // A track whose type is not in the list shares the last group with tracks that have no
        // type.
        groupOf[size_t(i)] = type ? groups.of(*type, untyped) : untyped;
    }
    NameIndex names(tracks.size());
    const std::vector<int> nameIds = nameIdsOf(tracks, names);
    const std::vector<qsizetype> order = groupedNaturalOrder(groupOf, nameIds, names);
    reorder(order);
    // This order is by type, so a remembered category order no longer holds. Forgetting it before
    // the renames below also spares them the unsorted marks.
    forgetOrder();

    // Number repeated names by the names as they were before numbering.
    std::vector<int> seen(size_t(names.size()), 0);
    for (qsizetype k = 0; k < m_tracks.size(); ++k) {
        // nameIds still follows the positions before the sort, so order[k] leads from the track
        // now at k to its old name. The count runs over the whole list, not per type: "Bass" in
        // two groups still gives "Bass" and "Bass 2".
        const int n = ++seen[size_t(nameIds[size_t(order[size_t(k)])])];
        if (n > 1) {
            Instrument &t = m_tracks[k];
            rename(t, numbered(t.name, n));
        }
    }
    notify();
}

void InstrumentNotifier::sortInstrumentsByListOfStrings(const QStringList &categoryNames)
{
    if (categoryNames.isEmpty() || m_tracks.isEmpty())
        return;

    // The cheap path comes first. When it returns true, the tracks are already placed and cased;
    // otherwise the whole list is sorted and the order recorded.
    if (!placeUnsorted(categoryNames)) {
        const CategoryGroups groups(categoryNames);
        const InstrumentList &tracks = m_tracks;
        std::vector<qsizetype> groupOf(size_t(tracks.size()));
        for (qsizetype i = 0; i < tracks.size(); ++i)
            groupOf[size_t(i)] = groups.of(tracks[i]);
        NameIndex names(tracks.size());
        const std::vector<int> nameIds = nameIdsOf(tracks, names);
        reorder(groupedNaturalOrder(groupOf, nameIds, names));

        m_order.valid = true;
        m_order.categoryNames = categoryNames;
        m_order.renamingStyle = m_settings.renamingStyle;
        // Cleared before caseAndRemember, which adds the tracks whose new name may have put them
        // out of order.
        m_order.unsorted.clear();
        std::vector<qsizetype> all(size_t(m_tracks.size()));
        // After a whole sort each position needs casing, so the list 0, 1, 2 and so on is passed.
        std::iota(all.begin(), all.end(), qsizetype(0));
        caseAndRemember(all);
    }
    // As setCasingStyle, then the sort itself.
    notify();
    notify();
}

void InstrumentNotifier::markUnsorted(quint64 key)
{
    // Without a valid order the next category sort covers the whole list, so there is nothing to
    // keep track of.
    if (m_order.valid)
        m_order.unsorted.insert(key);
}

bool InstrumentNotifier::placeUnsorted(const QStringList &categoryNames)
{
    // The names must match exactly, in order and case, because another sequence would give other
    // group numbers.
    if (!m_order.valid || m_order.categoryNames != categoryNames ||
        m_order.renamingStyle != m_settings.renamingStyle)
        return false;

    // The ordered rest keeps its order; a whole-list stable sort orders by
    // category, then name, then position, so each unsorted track goes in
    // front of the first ordered track that comes after it by those three.
    std::vector<qsizetype> kept;
    std::vector<qsizetype> moved;
    kept.reserve(size_t(m_tracks.size()));
    // Both lists receive ascending positions. For `kept` that is the remembered order the binary
    // search relies on; for `moved` it gives the tie-break of the stable sort.
    for (qsizetype i = 0; i < m_tracks.size(); ++i)
        (m_order.unsorted.contains(m_tracks[i].key()) ? moved : kept).push_back(i);
    // Emptied once the split is done, so that the marks caseAndRemember sets at the end are those
    // for the next sort.
    m_order.unsorted.clear();
    if (moved.empty())
        return true;

    const CategoryGroups groupOf(categoryNames);
    const InstrumentList &tracks = m_tracks;
    std::vector<std::pair<qsizetype, qsizetype>> movedByGroup; // {group, position}
    movedByGroup.reserve(moved.size());
    for (qsizetype i : moved)
        movedByGroup.emplace_back(groupOf.of(tracks[i]), i);
    // Stability supplies the third key: tracks of equal group and name stay in ascending position.
    std::stable_sort(movedByGroup.begin(), movedByGroup.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return naturalLess(tracks[a.second].name, tracks[b.second].name);
    });

    std::vector<qsizetype> order;
    order.reserve(size_t(m_tracks.size()));
    std::vector<qsizetype> placedAt;
    placedAt.reserve(moved.size());
    size_t taken = 0; // ordered tracks already in `order`
    auto next = kept.begin();
    for (const auto &[group, position] : movedByGroup) {
        const QString &name = tracks[position].name;
        // True for ordered tracks that belong before the moved one. Equal names are decided by
        // position, as in the whole-list sort. The search can start at the previous result because
        // the moved tracks are visited in ascending order.
        next = std::partition_point(next, kept.end(), [&](qsizetype k) {
            const qsizetype g = groupOf.of(tracks[k]);
            if (g != group)
                return g < group;
            const int byName = naturalCompare(tracks[k].name, name);
            return byName != 0 ? byName < 0 : k < position;
        });
        // For Kick, Snare (group 0) and Sub (group 1) at 0 to 2 and a new Rim (group 0) at 3, the
        // search stops at Snare. Kick is copied, then Rim, then the rest, giving the order {0, 3,
        // 1, 2} with Rim placed at 1.
        const size_t upTo = size_t(next - kept.begin());
        order.insert(order.end(), kept.begin() + qsizetype(taken), kept.begin() + qsizetype(upTo));
        taken = upTo;
        // The size before the push is the track's position in the finished order, which
        // caseAndRemember needs once the tracks have moved.
        placedAt.push_back(qsizetype(order.size()));
        order.push_back(position);
    }
    order.insert(order.end(), kept.begin() + qsizetype(taken), kept.end());
    reorder(order);
    // Just the placed tracks are cased; the others already carry the naming style by the rule of
    // CategoryOrder.
    caseAndRemember(placedAt);
    return true;
}

// The positions refer to the list after reorder. Names are assigned directly, not through rename,
// so the text in the field stays as typed.
void InstrumentNotifier::caseAndRemember(const std::vector<qsizetype> &positions)
{
    for (qsizetype i : positions) {
        Instrument &t = m_tracks[i];
        const QString text = nameText(t);
        QString cased = text.isEmpty() ? QString() : formatTrackName(text, m_settings.renamingStyle);
        // A name the style changed may now be out of order: it is placed
        // again by the next sort, as a whole-list sort would do.
        if (cased != t.name)
            m_order.unsorted.insert(t.key());
        // Moved last, since the comparison above needs the old name.
        t.name = std::move(cased);
    }
}

void InstrumentNotifier::setCasingStyle()
{
    forgetOrder();
    for (auto &t : m_tracks) {
        // Starting from the typed text instead of the current name means that a change of style
        // does not build on the result of the previous one.
        const QString text = nameText(t);
        t.name = text.isEmpty() ? QString() : formatTrackName(text, m_settings.renamingStyle);
    }
    notify();
}

void InstrumentNotifier::checkDuplicates(bool isRenaming)
{
    forgetOrder();
    // How many tracks carry each name right now, by the name's id; kept up
    // to date as names change, so each track's count is that of the whole
    // list at its turn.
    NameIndex names(m_tracks.size());
    // Holds the current name id of each track by position; renameCounted keeps it in step with the
    // names.
    std::vector<int> nameIds = nameIdsOf(m_tracks, names);
    std::vector<int> count(size_t(names.size()), 0);
    for (const int id : nameIds)
        ++count[size_t(id)];
    // Moves one track from its old name's count to the new name's. A name not met before gets a
    // new id beyond the end of `count`, hence the resize before counting it.
    auto renameCounted = [&](qsizetype i, const QString &name) {
        int &id = nameIds[size_t(i)];
        --count[size_t(id)];
        id = names.add(name);
        if (size_t(id) >= count.size())
            count.resize(size_t(id) + 1, 0);
        ++count[size_t(id)];
        rename(m_tracks[i], name);
    };

    for (qsizetype i = 0; i < m_tracks.size(); ++i) {
        Instrument &t = m_tracks[i];
        // Includes the track itself, so 1 means unique. For "Kick", "Kick", "Kick 2", the first
        // becomes "Kick 2", the second is then alone and stays, and the third now finds two and
        // becomes "Kick 2 2".
        const int n = count[size_t(nameIds[size_t(i)])];
        // The name is read from the index, where the names lie close together.
        if (n > 1)
            renameCounted(i, numbered(names.name(nameIds[size_t(i)]), n));
        else
            setNameText(t, t.name);
        // Runs after the numbering and replaces its result. The counts follow, so later tracks
        // with the old name find one fewer. A track without a file gets an empty name.
        if (t.type.isEmpty() || (!isRenaming && t.type == QStringLiteral("others"))) {
            QString fileName = t.file ? fileDisplayName(*t.file) : QString();
            fileName.remove(QStringLiteral(".wav"));
            renameCounted(i, fileName);
        }
    }
    notify();
}

QString InstrumentNotifier::getStereoMonoSettings() const
{
    bool m = false;
    bool l = false;
    bool r = false;
    for (const auto &row : m_settings.stereoMono) {
        // Rows with the value "1" are passed over, so the flags record listed titles whose value
        // is something else.
        if (json::stringOr(row, "value") == QStringLiteral("1"))
            continue;
        const QString title = json::stringOr(row, "title");
        if (title == QStringLiteral("Stereo file, mono content"))
            m = true;
        else if (title == QStringLiteral("Stereo file, hard-panned L"))
            l = true;
        else if (title == QStringLiteral("Stereo file, hard-panned R"))
            r = true;
    }
    if (m && l && r)
        return QStringLiteral("all");
    // Reached when at least one flag is missing. The mono row takes precedence: together with just
    // one of the panned rows it gives "fake_stereo", while either or both panned rows without it
    // give "panning".
    if (m)
        return QStringLiteral("fake_stereo");
    if (l || r)
        return QStringLiteral("panning");
    return QStringLiteral("none");
}

// --- settings --------------------------------------------------------------

void InstrumentNotifier::restoreSettings() { store(m_settings, m_settings.restored()); }

void InstrumentNotifier::setCrossFade(bool)
{
    notify();
}

} // namespace velto
