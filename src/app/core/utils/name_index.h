#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace velto {

// The distinct names of a list, each numbered (its id) in the order it was
// first added, with their text in one buffer. Two names are the same when
// their code units are (case and blanks count; an empty and a null text
// are the same). Adding or finding a name costs one hash of it: a list
// operation counts or orders its names by id, in arrays, instead of
// hashing or comparing the texts over and over.
class NameIndex {
public:
    // Room for about `expected` names before the table grows.
    explicit NameIndex(qsizetype expected = 0);

    // The id of the name, added as the next id when it is new. The name
    // must not be a text of this index.
    int add(QStringView name);
    // The ids of the names, in order, as add() gives them; a long list is
    // added faster this way.
    std::vector<int> addAll(const std::vector<QStringView> &names);
    // The id of the name, or -1 when it was never added.
    int find(QStringView name) const;
    // The text of an id; good until the next add().
    QStringView name(int id) const
    {
        return QStringView(m_text).mid(m_offsets[size_t(id)], m_offsets[size_t(id) + 1] - m_offsets[size_t(id)]);
    }
    int size() const { return int(m_offsets.size()) - 1; }

    // The place of each id's name in natural order (see naturalCompare):
    // places run from 0, and names equal in that order ("Kick 7" and
    // "Kick 007") share a place. Sorting by place orders the names as a
    // sort by naturalLess would.
    std::vector<int> naturalPlaces() const;

private:
    // A slot of the table: the id of a name with (part of) its hash, so
    // that a search reads a text only when the hash matches.
    struct Slot {
        quint32 hash = 0;
        int id = -1;
    };
    static quint32 hashOf(QStringView name);
    // The slot of the name: the one holding its id, or the empty one where
    // it would go.
    size_t slotOf(QStringView name, quint32 hash) const;
    int addHashed(QStringView name, quint32 hash);
    void growTable();

    QString m_text;
    std::vector<qsizetype> m_offsets{0}; // id -> start of its text; one more for the end
    std::vector<Slot> m_slots;           // open addressing, at most half of them used
};

} // namespace velto
