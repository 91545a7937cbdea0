/*
 * Gives each distinct name a number, counted up from 0 in the order of first adding. The texts
 * stand end to end in one string, and an open-addressing hash table of ids finds them again. Both
 * add and addAll go through addHashed, which keeps the table at most half full; slotOf relies on
 * that to end its search.
 */
#include "core/utils/name_index.h"

#include "core/utils/natural_order.h"

#include <QHashFunctions>

#include <algorithm>
#include <numeric>

namespace velto {

namespace {

// The count is a power of two, so that a mask can replace the modulo, and at least twice the
// names: 100 names get 256 slots.
size_t slotCountFor(qsizetype names)
{
    size_t count = 16;
    while (count < size_t(std::max<qsizetype>(names, 1)) * 2)
        count *= 2;
    return count;
}

// Names hashed this far ahead of the one being added have their slot
// fetched from memory meanwhile: a large table is mostly out of the cache.
constexpr size_t kLookAhead = 8;

} // namespace

NameIndex::NameIndex(qsizetype expected)
    : m_slots(slotCountFor(expected))
{
    m_offsets.reserve(size_t(std::max<qsizetype>(expected, 0)) + 1);
}

quint32 NameIndex::hashOf(QStringView name)
{
    const size_t h = qHash(name);
    return quint32(h ^ (quint64(h) >> 32));
}

size_t NameIndex::slotOf(QStringView name, quint32 hash) const
{
    const size_t mask = m_slots.size() - 1;
    // Steps on from the hash's own slot, wrapping at the end (15 to 0 with 16 slots), until the
    // name or a free slot turns up. Comparing hashes first spares most text comparisons.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot &s = m_slots[slot];
        if (s.id < 0 || (s.hash == hash && this->name(s.id) == name))
            return slot;
    }
}

int NameIndex::find(QStringView name) const
{
    return m_slots[slotOf(name, hashOf(name))].id;
}

int NameIndex::add(QStringView name)
{
    return addHashed(name, hashOf(name));
}

int NameIndex::addHashed(QStringView name, quint32 hash)
{
    const size_t slot = slotOf(name, hash);
    if (m_slots[slot].id >= 0)
        return m_slots[slot].id;
    const int id = size();
    m_text.append(name);
    m_offsets.push_back(m_text.size());
    m_slots[slot] = {hash, id};
    // With 16 slots the ninth name doubles the table. Slot numbers found before this no longer
    // hold afterwards; ids do.
    if (size_t(size()) * 2 > m_slots.size())
        growTable();
    return id;
}

std::vector<int> NameIndex::addAll(const std::vector<QStringView> &names)
{
    qsizetype text = m_text.size();
    for (const QStringView name : names)
        text += name.size();
    m_text.reserve(text);
    std::vector<quint32> hashes(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        hashes[i] = hashOf(names[i]);
    std::vector<int> ids(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (i + kLookAhead < names.size())
            __builtin_prefetch(&m_slots[hashes[i + kLookAhead] & (m_slots.size() - 1)]);
        ids[i] = addHashed(names[i], hashes[i]);
    }
    return ids;
}

void NameIndex::growTable()
{
    // The hashes kept in the slots place the ids again without reading a text.
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &s : old) {
        if (s.id < 0)
            continue;
        // The ids stand for distinct names, so the first free slot will do and nothing is
        // compared.
        size_t slot = s.hash & mask;
        while (m_slots[slot].id >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = s;
    }
}

std::vector<int> NameIndex::naturalPlaces() const
{
    std::vector<int> byName(static_cast<size_t>(size()));
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(), [this](int a, int b) { return naturalLess(name(a), name(b)); });
    std::vector<int> places(byName.size());
    int place = 0;
    // Names that compare equal share a place and leave no gap: sorted a, b, b, c in natural order
    // get 0, 1, 1, 2. The result is indexed by id.
    for (size_t i = 0; i < byName.size(); ++i) {
        if (i > 0 && naturalCompare(name(byName[i - 1]), name(byName[i])) != 0)
            ++place;
        places[size_t(byName[i])] = place;
    }
    return places;
}

} // namespace velto
