#pragma once

#include "core/config/preference_keys.h"
#include "core/models/route_output.h"
#include "state/state_holder.h"

namespace velto {

// The routing switches and the DAW's routing destinations: outputs and buses
// for import routing, and the sources offered for prints.
class RouteOutputNotifier : public StateHolder {
    Q_OBJECT
public:
    using StateHolder::StateHolder;

    // The routing switch of the top bar.
    bool routing() const { return m_routing; }
    // Move imported tracks into the routing folder of their destination.
    bool moveTracks() const { return m_moveTracks; }
    const RouteOutputList &outputs() const { return m_outputs; }
    const RouteOutputList &exportOutputs() const { return m_exportOutputs; }

    void setRoutingActive(bool value);
    void setMoveTracksToFolder(bool value);
    // Appends unless an output of the same name is present (then nobody is
    // notified).
    void addRouteOutput(const RouteOutput &output);
    void addAllRouteOutputs(const RouteOutputList &outputs);
    // Empties the import destinations in place; notifies nobody.
    void clearOutputs() { m_outputs.clear(); }
    // Puts these in place of the import destinations; notifies nobody.
    void replaceOutputsQuietly(const RouteOutputList &outputs) { m_outputs = outputs; }
    // Appends unless a source of the same name and type is present.
    void addRouteExport(const RouteOutput &output);
    void setRouteOutputsExport(const RouteOutputList &outputs);

    // The outputs of type "out", in order.
    RouteOutputList getRouteOutputs() const;
    // The outputs of type "bus", in order.
    RouteOutputList getRouteBuses() const;
    RouteOutputList getRouteExports() const { return m_exportOutputs; }
    // Empties the export sources in place; notifies nobody.
    void clearExportOutputs() { m_exportOutputs.clear(); }
    // False when the first output shows as "missing value" (the DAW had no
    // outputs to give); false as well when there are no outputs at all.
    bool hasOuts() const;

private:
    RouteOutputList ofType(const QString &type) const;

    bool m_routing = prefs::initial(prefs::isRoutingActive);
    bool m_moveTracks = prefs::initial(prefs::moveTracks);
    RouteOutputList m_outputs;
    RouteOutputList m_exportOutputs;
};

} // namespace velto
