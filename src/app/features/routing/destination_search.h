#pragma once

// The search and the entries of the destination menus.

#include "core/models/route_output.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <optional>

namespace velto {

// The pattern of a query: none when the query is blank. Otherwise the query
// lower-cased, without its white space, each character taken literally and
// joined by "\s*", matched without regard to letter case: "bus1" finds
// "Bus 1" and "Bus 12", "ut1" finds "Out 1-2", "o1" neither.
std::optional<QRegularExpression> destinationSearchPattern(const QString &query);
// Whether the pattern occurs in the destination's display name.
bool destinationMatches(const QRegularExpression &pattern, const RouteOutput &destination);

// One row of a menu: the destination and its tag ("Output", "Bus" or
// empty).
struct RouteEntry {
    RouteOutput destination;
    QString tag;
};

enum class RouteSegment { outputs = 0, buses = 1 };

// The import menu's rows: while searching the matching outputs (tagged
// "Output") then the matching buses (tagged "Bus"); otherwise the outputs
// or the buses of the segment, untagged. Each group in the natural order
// of the display names ("Bus 3 Drums" before "Bus 30 FX").
QList<RouteEntry> routingMenuEntries(const QString &query, RouteSegment segment, const RouteOutputList &destinations);
// The export menu's rows: the matching destinations in the natural order
// of their display names, untagged, each display name once.
QList<RouteEntry> exportMenuEntries(const QString &query, const RouteOutputList &destinations);
// The destinations as a list offers them: each display name once, the first
// one read kept (Pro Tools lists "Out 1-2" as an output and again as the bus
// feeding it).
RouteOutputList distinctByDisplayName(const RouteOutputList &routes);

// The text of an empty import menu: "No matches" while searching, else "No
// outputs found" or "No buses found".
QString routingEmptyText(const QString &query, RouteSegment segment);

// The highlighted index kept within the rows: the last one when past it, 0
// without rows.
int clampHighlight(int index, int count);

// The scroll offset that shows row `index` (rows of `rowHeight`) in a view
// of `viewHeight` scrolled to `offset`, kept within 0..`maxOffset`.
int offsetShowingRow(int index, int rowHeight, int offset, int viewHeight, int maxOffset);

} // namespace velto
