#pragma once

// How the import batches of both DAWs split the track list: the tracks of a
// category, then groups of them by a key (destination, instrument type,
// source folder), always by position in the list.

#include "core/models/instrument.h"

#include <QHash>
#include <QList>
#include <QString>

namespace velto {

// Tracks sharing one key, by their positions in the track list.
struct TrackGroup {
    QString key;
    QList<qsizetype> positions;
};

// The tracks at `positions` grouped by `keyOf(track)`: groups in the order
// their key first occurs, list order inside.
template <typename KeyOf>
QList<TrackGroup> groupBy(const InstrumentList &tracks, const QList<qsizetype> &positions, KeyOf keyOf)
{
    QList<TrackGroup> groups;
    QHash<QString, qsizetype> index;
    for (qsizetype p : positions) {
        const QString key = keyOf(tracks[p]);
        auto it = index.constFind(key);
        if (it == index.cend()) {
            it = index.insert(key, groups.size());
            groups.append(TrackGroup{key, {}});
        }
        groups[*it].positions.append(p);
    }
    return groups;
}

// The positions of the category's tracks (its name matched ignoring letter
// case), silent files left out.
QList<qsizetype> tracksOfCategory(const InstrumentList &tracks, const QString &category);

} // namespace velto
