/*
 * Models a routing destination and compares destinations by display name, that is, with the state
 * markers taken out. Both lookups rest on routeDisplayName, so a route still matches when only its
 * marker has changed. The JSON helpers build on toJson and fromJson, and a missing type survives
 * the round trip as null.
 */
#include "core/models/route_output.h"

#include "core/models/record_json.h"

#include <QRegularExpression>
#include <algorithm>

namespace velto {

RouteOutput::RouteOutput(QString name, std::optional<QString> type)
    : name(std::move(name)), type(std::move(type))
{
}

QString routeDisplayName(const QString &name)
{
    // Matching is case-sensitive, so the "active" inside "Inactive" is not taken for the first
    // alternative. "Inactive. Bus 1" becomes "Bus 1", and " Active. Bus 1" first becomes " Bus 1",
    // then loses its blank below.
    static const QRegularExpression marker(QStringLiteral("Active. |Inactive. "));
    QString shown = name;
    shown.remove(marker);
    if (shown.startsWith(QLatin1Char(' ')))
        shown.remove(0, 1);
    return shown;
}

QString RouteOutput::getDisplayName() const { return routeDisplayName(name); }

bool holdsDestination(const RouteOutputList &destinations, const QString &displayName)
{
    // Only the destinations are stripped here, so displayName must already be a display name; text
    // with a marker would not match.
    return std::any_of(destinations.begin(), destinations.end(),
                       [&](const RouteOutput &d) { return d.getDisplayName() == displayName; });
}

bool missingFromSession(const RouteOutput &route, const RouteOutputList &destinations)
{
    // The empty check is needed because holdsDestination is false for an empty list, which would
    // report each route as missing before any destinations were read.
    return !destinations.isEmpty() && !holdsDestination(destinations, route.getDisplayName());
}

Json RouteOutput::toJson() const
{
    Json j = Json::object();
    j["name"] = name;
    j["type"] = type ? Json(*type) : Json(nullptr);
    return j;
}

RouteOutput RouteOutput::fromJson(const Json &j)
{
    field::object(j, "RouteOutput");
    return RouteOutput(field::text(j, "name"), field::optionalText(j, "type"));
}

std::optional<RouteOutput> optionalRouteFromJson(const Json &obj, const char *key)
{
    const Json *v = field::find(obj, key);
    if (!v)
        return std::nullopt;
    // A value that is present but not a map throws here instead of reading as no route.
    return RouteOutput::fromJson(*v);
}

Json optionalRouteToJson(const std::optional<RouteOutput> &route)
{
    return route ? route->toJson() : Json(nullptr);
}

Json routeOutputsToJson(const RouteOutputList &routes)
{
    Json out = Json::array();
    for (const auto &r : routes)
        out.push_back(r.toJson());
    return out;
}

RouteOutputList routeOutputsFromJson(const Json &list)
{
    RouteOutputList out;
    // A null list gives no routes, while one malformed element throws and no partial list is
    // returned.
    for (const auto &e : field::listValue(list, "routeOutputs"))
        out.push_back(RouteOutput::fromJson(e));
    return out;
}

} // namespace velto
