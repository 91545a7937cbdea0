#pragma once

// One routing destination of the DAW session: an output ("out") or a bus
// ("bus"), as the import routing and the export categories use it.

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <optional>

namespace velto {

class RouteOutput {
public:
    RouteOutput() = default;
    RouteOutput(QString name, std::optional<QString> type);

    QString name;                 // as the DAW shows it, markers included
    std::optional<QString> type;  // "out" or "bus"

    // The name without every "Active. "/"Inactive. " marker (any character
    // in place of the full stop) and then without one leading blank.
    // Destinations named by text are compared by this name.
    QString getDisplayName() const;

    // Keys "name", "type" ("type" may be null).
    Json toJson() const;
    // A missing name reads as empty text; throws RecordFormatError on a
    // value of the wrong type.
    static RouteOutput fromJson(const Json &j);

    RouteOutput copyWith() const { return *this; }

    bool operator==(const RouteOutput &) const = default;
};

using RouteOutputList = QList<RouteOutput>;

// Display name of a destination name (see RouteOutput::getDisplayName).
QString routeDisplayName(const QString &name);

// Whether one of the destinations is displayed under that name.
bool holdsDestination(const RouteOutputList &destinations, const QString &displayName);
// A destination the session does not have: `destinations` (the session's,
// as read) is known, that is not empty, and none of them is displayed as
// `route`.
bool missingFromSession(const RouteOutput &route, const RouteOutputList &destinations);

// Reads an optional destination: missing (absent or null) gives none.
std::optional<RouteOutput> optionalRouteFromJson(const Json &obj, const char *key);
Json optionalRouteToJson(const std::optional<RouteOutput> &route);

Json routeOutputsToJson(const RouteOutputList &routes);
RouteOutputList routeOutputsFromJson(const Json &list);

} // namespace velto
