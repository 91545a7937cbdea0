/*
 * Gives tracks an output by going through the categories in order, and builds the short text that
 * describes a track's format. The routing pass resolves each category's route name once with
 * categoryDestination, then applies the result to that category's tracks. Changes go through the
 * InstrumentNotifier one track at a time, so its list is both the input and the result.
 */
#include "features/routing/automatic_routing.h"

#include "core/logging/log.h"
#include "core/utils/json.h"
#include "core/utils/text_utils.h"
#include "state/instrument_notifier.h"

#include <QRegularExpression>

namespace velto {

std::optional<RouteOutput> categoryDestination(const QString &route, const RouteOutputList &destinations)
{
    for (const RouteOutput &destination : destinations)
        if (destination.getDisplayName() == route)
            return destination;
    if (route.isEmpty())
        return std::nullopt;
    // The route may carry more text after the number: "Bus 3-4" gives 3 and looks for "Bus 3",
    // while "Bus 12a" does not match at all.
    static const QRegularExpression busRule(QStringLiteral("^Bus (\\d+)\\b"));
    const QRegularExpressionMatch match = busRule.match(route);
    if (!match.hasMatch())
        return std::nullopt;
    const QString wanted = QStringLiteral("Bus ") + match.captured(1);
    for (const RouteOutput &destination : destinations) {
        const QString shown = destination.getDisplayName();
        if (shown == wanted || shown.startsWith(wanted + u' '))
            return destination;
    }
    return std::nullopt;
}

void routeTracksByCategory(InstrumentNotifier &instruments, const InstrumentClassList &categories,
                           const RouteOutputList &destinations)
{
    if (destinations.isEmpty())
        return;
    const RouteOutput &first = destinations.first();
    for (const InstrumentClass &category : categories) {
        const std::optional<RouteOutput> resolved = categoryDestination(category.route, destinations);
        const qsizetype count = instruments.tracks().size();
        // The list is read afresh on each turn, and the second bound keeps the index valid should
        // an update shorten it.
        for (qsizetype i = 0; i < count && i < instruments.tracks().size(); ++i) {
            // A copy: changes reach the notifier only through updateInstrument below.
            Instrument track = instruments.tracks().at(i);
            bool assigned = false;
            const bool belongs = track.instrumentType && category.matchesInstrumentType(*track.instrumentType);
            // An existing outputRoute is no obstacle here, so a track given the fallback during an
            // earlier category still gets its own category's destination later.
            if (belongs && resolved && !track.routeSet) {
                track.outputRoute = *resolved;
                assigned = true;
            }
            if (!track.outputRoute) {
                track.outputRoute = first;
                assigned = true;
                logDebug(QStringLiteral("Routing: no bus matched \"") + category.route + QStringLiteral("\" for ") +
                         track.name + QStringLiteral(" \u2014 falling back to ") + first.getDisplayName());
            }
            if (assigned)
                instruments.updateInstrument(track);
        }
    }
}

QString audioMetaLine(const Instrument &track, const FactsContext &context)
{
    if (isSilentTrack(track))
        return QStringLiteral("Empty audio file");
    QStringList parts{channelsText(track, true)};
    const auto [rate, depth] = processedFormat(track, context);
    for (const QString &part : {rate.text, depth.text})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral("  \u00B7  "));
}

} // namespace velto
