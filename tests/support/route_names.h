#pragma once

#include "core/models/route_output.h"
#include "core/models/track_model.h"

#include <QString>
#include <QStringList>

namespace velto::test {

// An output of the given type ("out" or "bus") by its name.
inline RouteOutput out(const char *name) { return RouteOutput(QString::fromUtf8(name), QStringLiteral("out")); }
inline RouteOutput bus(const char *name) { return RouteOutput(QString::fromUtf8(name), QStringLiteral("bus")); }

// The names of tracks or of outputs, in order.
inline QStringList names(const TrackList &tracks)
{
    QStringList out;
    for (const auto &t : tracks)
        out.append(t.name);
    return out;
}
inline QStringList names(const RouteOutputList &outputs)
{
    QStringList out;
    for (const auto &r : outputs)
        out.append(r.name);
    return out;
}

} // namespace velto::test
