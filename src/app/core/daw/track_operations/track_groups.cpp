/*
 * Picks a category's tracks as ascending list positions, ready for groupBy to split further; only
 * an is_silence value of exactly "True" drops a track.
 */
#include "core/daw/track_operations/track_groups.h"

#include "core/utils/json.h"

namespace velto {

QList<qsizetype> tracksOfCategory(const InstrumentList &tracks, const QString &category)
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const Instrument &t = tracks[i];
        if (t.type.compare(category, Qt::CaseInsensitive) == 0 &&
            json::stringOr(t.info, "is_silence") != QLatin1String("True"))
            positions.append(i);
    }
    return positions;
}

} // namespace velto
