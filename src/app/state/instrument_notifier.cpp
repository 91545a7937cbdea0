#include "state/instrument_notifier.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/utils/text_utils.h"
#include "core/utils/natural_order.h"

#include <QSet>
#include <algorithm>
#include <numeric>
#include <vector>

namespace velto {

namespace {

// The tracks' names in one contiguous buffer, so that sorting a large list
// reads little memory.
class NameTable {
public:
    explicit NameTable(const InstrumentList &tracks)
    {
        qsizetype total = 0;
        for (const auto &t : tracks)
            total += t.name.size();
        m_text.reserve(total);
        m_offsets.reserve(size_t(tracks.size()) + 1);
        for (const auto &t : tracks) {
            m_offsets.push_back(m_text.size());
            m_text.append(t.name);
        }
        m_offsets.push_back(m_text.size());
    }

    QStringView name(qsizetype i) const
    {
        return QStringView(m_text).mid(m_offsets[size_t(i)], m_offsets[size_t(i) + 1] - m_offsets[size_t(i)]);
    }

    // Sorts positions of the list by the natural order of their names.
    void sort(std::vector<qsizetype> &positions) const
    {
        std::stable_sort(positions.begin(), positions.end(),
                         [this](qsizetype a, qsizetype b) { return naturalLess(name(a), name(b)); });
    }

private:
    QString m_text;
    std::vector<qsizetype> m_offsets;
};

// The groups of the category order: the listed categories in order (a name
// listed twice, ignoring case, keeps its first place; "Others" after them
// unless listed), then the tracks of a category not listed, then the
// "pending" ones.
class CategoryGroups {
public:
    explicit CategoryGroups(const QStringList &categoryNames)
    {
        QStringList names = categoryNames;
        if (!names.contains(QStringLiteral("Others")))
            names.append(QStringLiteral("Others"));
        for (const auto &name : names) {
            const QString lower = name.toLower();
            if (!m_groupOf.contains(lower))
                m_groupOf.insert(lower, m_groupOf.size());
        }
    }

    qsizetype count() const { return m_groupOf.size() + 2; }

    qsizetype of(const Instrument &track) const
    {
        const QString type = track.type.toLower();
        const auto it = m_groupOf.constFind(type);
        if (it != m_groupOf.constEnd())
            return *it;
        return type == QStringLiteral("pending") ? m_groupOf.size() + 1 : m_groupOf.size();
    }

private:
    QHash<QString, qsizetype> m_groupOf;
};

QString capitalised(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

void InstrumentNotifier::reorder(const std::vector<std::vector<qsizetype>> &groups)
{
    // The buffer keeps its memory between calls: fresh memory for a large
    // list costs more than the sort itself.
    m_reorderBuffer.clear();
    m_reorderBuffer.reserve(m_tracks.size());
    for (const auto &group : groups)
        for (qsizetype i : group)
            m_reorderBuffer.append(std::move(m_tracks[i]));
    m_tracks.swap(m_reorderBuffer);
    m_reorderBuffer.clear();
}

InstrumentNotifier::InstrumentNotifier(QObject *parent)
    : StateHolder(parent)
{
}

// --- name fields ---------------------------------------------------------

QString InstrumentNotifier::nameText(const Instrument &track) const
{
    return m_nameTexts.value(track.key(), track.name);
}

void InstrumentNotifier::setNameText(const Instrument &track, const QString &text)
{
    m_nameTexts.insert(track.key(), text);
    markUnsorted(track.key());
}

void InstrumentNotifier::rename(Instrument &track, const QString &name)
{
    track.name = name;
    setNameText(track, name);
}

void InstrumentNotifier::adopt(const Instrument &track)
{
    // A name field starts with the track's name.
    if (!m_nameTexts.contains(track.key()))
        m_nameTexts.insert(track.key(), track.name);
}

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
    forgetOrder();
    m_tracks = std::move(tracks);
    pruneRowState();
    for (const auto &t : m_tracks)
        adopt(t);
    notify();
}

void InstrumentNotifier::addInstrument(const Instrument &track)
{
    m_tracks.append(track);
    adopt(track);
    markUnsorted(track.key());
    logDebug(QStringLiteral("Added instrument: %1").arg(track.name));
    notify();
}

void InstrumentNotifier::removeInstrument(const QString &filePath)
{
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
    byKey.reserve(tracks.size());
    for (const Instrument &track : tracks)
        byKey.insert(track.key(), &track);
    bool changed = false;
    for (auto &t : m_tracks) {
        const auto it = byKey.constFind(t.key());
        if (it == byKey.constEnd())
            continue;
        t = **it;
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
    m_tracks[i].samples = std::move(samples);
    notify();
}

QList<quint64> InstrumentNotifier::selectedKeys() const
{
    QList<quint64> keys;
    if (m_selected.isEmpty())
        return keys;
    keys.reserve(m_selected.size());
    for (const auto &t : m_tracks)
        if (m_selected.contains(t.key()))
            keys.append(t.key());
    return keys;
}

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
        const auto first = std::find_if(m_tracks.cbegin(), m_tracks.cend(),
                                        [this](const Instrument &t) { return isSelected(t.key()); });
        if (first == m_tracks.cend())
            return;
        const int from = int(first - m_tracks.cbegin());
        for (int i = std::min(from, index); i <= std::max(from, index); ++i)
            changed = select(m_tracks[i], true) || changed;
    } else if (modifiers & Qt::ControlModifier) {
        changed = select(m_tracks[index], !isSelected(m_tracks[index].key()));
    } else {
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
    return m_editing ? int(indexOfTrack(*m_editing)) : -1;
}

void InstrumentNotifier::editTrackName(int index)
{
    if (index < 0 || index >= m_tracks.size()) {
        stopEditing();
        return;
    }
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
    forgetOrder();
    for (auto &t : m_tracks)
        rename(t, t.name.isEmpty() ? t.name : formatTrackName(t.name, m_settings.renamingStyle));
    notify();
}

void InstrumentNotifier::reColorInstruments(const QList<QPair<QString, quint32>> &colorsByCategory)
{
    QHash<QString, quint32> colors;
    for (const auto &[category, color] : colorsByCategory)
        colors.insert(category, color);
    for (auto &t : m_tracks) {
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
        if (category.types.isEmpty())
            continue;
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
    // first place so that its tracks are placed once.
    QHash<QString, qsizetype> groupOf;
    groupOf.reserve(types.size());
    for (const auto &type : types) {
        const QString id = type.id.toLower();
        if (!groupOf.contains(id))
            groupOf.insert(id, groupOf.size());
    }
    std::vector<std::vector<qsizetype>> groups(size_t(groupOf.size()) + 1);
    auto &untyped = groups.back();
    const InstrumentList &tracks = m_tracks;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const auto &type = tracks[i].instrumentType;
        auto it = type ? groupOf.constFind(type->toLower()) : groupOf.constEnd();
        (it != groupOf.constEnd() ? groups[size_t(*it)] : untyped).push_back(i);
    }
    const NameTable names(tracks);
    for (auto &group : groups)
        names.sort(group);
    reorder(groups);
    forgetOrder();

    // Number repeated names by the names as they were before numbering.
    QHash<QString, int> seen;
    seen.reserve(m_tracks.size());
    for (auto &t : m_tracks) {
        const int n = ++seen[t.name];
        if (n > 1)
            rename(t, t.name + QLatin1Char(' ') + QString::number(n));
    }
    notify();
}

void InstrumentNotifier::sortInstrumentsByListOfStrings(const QStringList &categoryNames)
{
    if (categoryNames.isEmpty() || m_tracks.isEmpty())
        return;

    if (!placeUnsorted(categoryNames)) {
        const CategoryGroups groupOf(categoryNames);
        const InstrumentList &tracks = m_tracks;
        std::vector<qsizetype> sorted(size_t(tracks.size()));
        std::iota(sorted.begin(), sorted.end(), qsizetype(0));
        NameTable(tracks).sort(sorted);

        std::vector<std::vector<qsizetype>> groups(size_t(groupOf.count()));
        for (qsizetype i : sorted)
            groups[size_t(groupOf.of(tracks[i]))].push_back(i);
        reorder(groups);

        m_order.valid = true;
        m_order.categoryNames = categoryNames;
        m_order.renamingStyle = m_settings.renamingStyle;
        m_order.unsorted.clear();
        std::vector<qsizetype> all(size_t(m_tracks.size()));
        std::iota(all.begin(), all.end(), qsizetype(0));
        caseAndRemember(all);
    }
    // As setCasingStyle, then the sort itself.
    notify();
    notify();
}

void InstrumentNotifier::markUnsorted(quint64 key)
{
    if (m_order.valid)
        m_order.unsorted.insert(key);
}

bool InstrumentNotifier::placeUnsorted(const QStringList &categoryNames)
{
    if (!m_order.valid || m_order.categoryNames != categoryNames ||
        m_order.renamingStyle != m_settings.renamingStyle)
        return false;

    // The ordered rest keeps its order; a whole-list stable sort orders by
    // category, then name, then position, so each unsorted track goes in
    // front of the first ordered track that comes after it by those three.
    std::vector<qsizetype> kept;
    std::vector<qsizetype> moved;
    kept.reserve(size_t(m_tracks.size()));
    for (qsizetype i = 0; i < m_tracks.size(); ++i)
        (m_order.unsorted.contains(m_tracks[i].key()) ? moved : kept).push_back(i);
    m_order.unsorted.clear();
    if (moved.empty())
        return true;

    const CategoryGroups groupOf(categoryNames);
    const InstrumentList &tracks = m_tracks;
    std::vector<std::pair<qsizetype, qsizetype>> movedByGroup; // {group, position}
    movedByGroup.reserve(moved.size());
    for (qsizetype i : moved)
        movedByGroup.emplace_back(groupOf.of(tracks[i]), i);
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
        next = std::partition_point(next, kept.end(), [&](qsizetype k) {
            const qsizetype g = groupOf.of(tracks[k]);
            if (g != group)
                return g < group;
            const int byName = naturalCompare(tracks[k].name, name);
            return byName != 0 ? byName < 0 : k < position;
        });
        const size_t upTo = size_t(next - kept.begin());
        order.insert(order.end(), kept.begin() + qsizetype(taken), kept.begin() + qsizetype(upTo));
        taken = upTo;
        placedAt.push_back(qsizetype(order.size()));
        order.push_back(position);
    }
    order.insert(order.end(), kept.begin() + qsizetype(taken), kept.end());
    reorder({order});
    caseAndRemember(placedAt);
    return true;
}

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
        t.name = std::move(cased);
    }
}

void InstrumentNotifier::setCasingStyle()
{
    forgetOrder();
    for (auto &t : m_tracks) {
        const QString text = nameText(t);
        t.name = text.isEmpty() ? QString() : formatTrackName(text, m_settings.renamingStyle);
    }
    notify();
}

void InstrumentNotifier::checkDuplicates(bool isRenaming)
{
    forgetOrder();
    // How many tracks carry each name right now; kept up to date as names
    // change, so each track's count is that of the whole list at its turn.
    QHash<QString, int> count;
    count.reserve(m_tracks.size());
    for (const auto &t : m_tracks)
        ++count[t.name];
    auto renameCounted = [&](Instrument &t, const QString &name) {
        if (--count[t.name] == 0)
            count.remove(t.name);
        ++count[name];
        rename(t, name);
    };

    for (auto &t : m_tracks) {
        const int n = count.value(t.name);
        if (n > 1)
            renameCounted(t, t.name + QLatin1Char(' ') + QString::number(n));
        else
            setNameText(t, t.name);
        if (t.type.isEmpty() || (!isRenaming && t.type == QStringLiteral("others"))) {
            QString fileName = t.file ? fileDisplayName(*t.file) : QString();
            fileName.remove(QStringLiteral(".wav"));
            renameCounted(t, fileName);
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
