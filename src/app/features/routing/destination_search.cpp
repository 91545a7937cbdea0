#include "features/routing/destination_search.h"

#include <QSet>
#include <algorithm>

namespace velto {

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
        for (const QString &type : {out, bus})
            for (const RouteOutput &destination : destinations)
                if (destination.type == type && destinationMatches(*pattern, destination))
                    entries.append({destination, type == out ? QStringLiteral("Output") : QStringLiteral("Bus")});
        return entries;
    }
    const QString wanted = segment == RouteSegment::outputs ? out : bus;
    for (const RouteOutput &destination : destinations)
        if (destination.type == wanted)
            entries.append({destination, QString()});
    return entries;
}

QList<RouteEntry> exportMenuEntries(const QString &query, const RouteOutputList &destinations)
{
    QList<RouteEntry> entries;
    const auto pattern = destinationSearchPattern(query);
    for (const RouteOutput &destination : distinctByDisplayName(destinations))
        if (!pattern || destinationMatches(*pattern, destination))
            entries.append({destination, QString()});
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
    if (count <= 0)
        return 0;
    return std::clamp(index, 0, count - 1);
}

int offsetShowingRow(int index, int rowHeight, int offset, int viewHeight, int maxOffset)
{
    const int top = index * rowHeight;
    int next = offset;
    if (top < offset)
        next = top;
    else if (top + rowHeight > offset + viewHeight)
        next = top + rowHeight - viewHeight;
    return std::clamp(next, 0, std::max(0, maxOffset));
}

} // namespace velto
