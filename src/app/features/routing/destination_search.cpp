/*
 * Turns a search query and a list of destinations into the rows of a menu, and works out which row
 * can be highlighted and how far the list scrolls. Both entry builders make a pattern from the
 * query, filter the destinations in the order given and then sort the rows by display name. A
 * blank query gives no pattern, and that is how browsing is told from searching. The functions
 * keep no state between calls.
 */
#include "features/routing/destination_search.h"

#include "core/utils/natural_order.h"

#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

namespace velto {

namespace {

// Menu rows from `from` on in the natural order of their display names
// ("Bus 3 Drums" before "Bus 30 FX"); rows of one name keep their order.
void sortDestinationRowsFrom(QList<RouteEntry> &entries, qsizetype from)
{
    // The names are sorted with the rows' positions, and the rows then put
    // in that order (moving the rows themselves in the sort trips GCC 12's
    // maybe-uninitialized check on their optional type).
    std::vector<std::pair<QString, qsizetype>> names;
    for (qsizetype i = from; i < entries.size(); ++i)
        names.emplace_back(entries[i].destination.getDisplayName(), i);
    std::stable_sort(names.begin(), names.end(),
                     [](const auto &a, const auto &b) { return naturalLess(a.first, b.first); });
    // Rows before `from` are copied over untouched, so a group sorted earlier stays ahead: with
    // two outputs placed and `from` at 2, only the buses from row 2 on are reordered.
    QList<RouteEntry> sorted = entries.mid(0, from);
    for (const auto &name : names)
        sorted.append(entries[name.second]);
    entries = std::move(sorted);
}

} // namespace

RouteOutputList distinctByDisplayName(const RouteOutputList &routes)
{
    RouteOutputList out;
    QSet<QString> seen;
    for (const RouteOutput &route : routes) {
        const QString name = route.getDisplayName();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        out.push_back(route);
    }
    return out;
}

std::optional<QRegularExpression> destinationSearchPattern(const QString &query)
{
    if (query.trimmed().isEmpty())
        return std::nullopt;
    QString compact = query.toLower();
    compact.remove(QRegularExpression(QStringLiteral("\\s+")));
    QStringList parts;
    // Each character is escaped before the joining, so a typed "." finds a dot and nothing else,
    // while the "\s*" between the parts stays active: "b1" becomes "b\s*1".
    for (const QChar c : compact)
        parts.append(QRegularExpression::escape(QString(c)));
    return QRegularExpression(parts.join(QStringLiteral("\\s*")), QRegularExpression::CaseInsensitiveOption);
}

bool destinationMatches(const QRegularExpression &pattern, const RouteOutput &destination)
{
    return pattern.match(destination.getDisplayName()).hasMatch();
}

QList<RouteEntry> routingMenuEntries(const QString &query, RouteSegment segment, const RouteOutputList &destinations)
{
    QList<RouteEntry> entries;
    const auto pattern = destinationSearchPattern(query);
    const QString out = QStringLiteral("out");
    const QString bus = QStringLiteral("bus");
    if (pattern) {
        for (const QString &type : {out, bus}) {
            // Marks where this type's rows begin, so that sorting the buses leaves the outputs
            // above them alone. The segment plays no part while searching.
            const qsizetype start = entries.size();
            for (const RouteOutput &destination : destinations)
                if (destination.type == type && destinationMatches(*pattern, destination))
                    entries.append({destination, type == out ? QStringLiteral("Output") : QStringLiteral("Bus")});
            sortDestinationRowsFrom(entries, start);
        }
        return entries;
    }
    const QString wanted = segment == RouteSegment::outputs ? out : bus;
    for (const RouteOutput &destination : destinations)
        if (destination.type == wanted)
            entries.append({destination, QString()});
    sortDestinationRowsFrom(entries, 0);
    return entries;
}

QList<RouteEntry> exportMenuEntries(const QString &query, const RouteOutputList &destinations)
{
    QList<RouteEntry> entries;
    const auto pattern = destinationSearchPattern(query);
    for (const RouteOutput &destination : distinctByDisplayName(destinations))
        if (!pattern || destinationMatches(*pattern, destination))
            entries.append({destination, QString()});
    sortDestinationRowsFrom(entries, 0);
    return entries;
}

QString routingEmptyText(const QString &query, RouteSegment segment)
{
    if (destinationSearchPattern(query))
        return QStringLiteral("No matches");
    if (segment == RouteSegment::outputs)
        return QStringLiteral("No outputs found");
    return QStringLiteral("No ") + QStringLiteral("buses") + QStringLiteral(" found");
}

int clampHighlight(int index, int count)
{
    // Without rows the upper bound below would be -1, under the lower bound, which std::clamp does
    // not allow.
    if (count <= 0)
        return 0;
    return std::clamp(index, 0, count - 1);
}

int offsetShowingRow(int index, int rowHeight, int offset, int viewHeight, int maxOffset)
{
    // A row above the view is brought to its top edge, one below it to its bottom edge, and one in
    // full view leaves the offset alone. With rows of 34 in a view of 240 at offset 0, row 7 spans
    // 238 to 272, so the offset becomes 32.
    const int top = index * rowHeight;
    int next = offset;
    if (top < offset)
        next = top;
    else if (top + rowHeight > offset + viewHeight)
        next = top + rowHeight - viewHeight;
    return std::clamp(next, 0, std::max(0, maxOffset));
}

} // namespace velto
