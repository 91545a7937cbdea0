/*
 * Keeps two routing switches and two lists of routing destinations, and tells listeners through
 * changed() after a write. The switches and the whole-list setters announce even an equal value,
 * while the two appending methods stay silent on a duplicate. The getters by type filter the
 * import list afresh on each call.
 */
#include "state/route_output_notifier.h"

namespace velto {

void RouteOutputNotifier::setRoutingActive(bool value)
{
    store(m_routing, value);
}

void RouteOutputNotifier::setMoveTracksToFolder(bool value)
{
    store(m_moveTracks, value);
}

void RouteOutputNotifier::addRouteOutput(const RouteOutput &output)
{
    // The name alone decides here, so a bus named like an output already listed is dropped; the
    // export list compares the type as well.
    for (const auto &present : m_outputs)
        if (present.name == output.name)
            return;
    m_outputs.append(output);
    notify();
}

void RouteOutputNotifier::addAllRouteOutputs(const RouteOutputList &outputs)
{
    store(m_outputs, outputs);
}

void RouteOutputNotifier::addRouteExport(const RouteOutput &output)
{
    for (const auto &present : m_exportOutputs)
        if (present.name == output.name && present.type == output.type)
            return;
    m_exportOutputs.append(output);
    notify();
}

void RouteOutputNotifier::setRouteOutputsExport(const RouteOutputList &outputs)
{
    store(m_exportOutputs, outputs);
}

RouteOutputList RouteOutputNotifier::ofType(const QString &type) const
{
    RouteOutputList out;
    for (const auto &output : m_outputs)
        if (output.type == type)
            out.append(output);
    return out;
}

RouteOutputList RouteOutputNotifier::getRouteOutputs() const
{
    return ofType(QStringLiteral("out"));
}

RouteOutputList RouteOutputNotifier::getRouteBuses() const
{
    return ofType(QStringLiteral("bus"));
}

bool RouteOutputNotifier::hasOuts() const
{
    // first() needs a non-empty list; only that one entry is looked at, whatever its type.
    if (m_outputs.isEmpty())
        return false;
    return m_outputs.first().getDisplayName() != QStringLiteral("missing value");
}

} // namespace velto
