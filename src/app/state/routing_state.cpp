#include "state/routing_state.h"

#include "state/engine_values.h"
#include "state/instrument_notifier.h"
#include "state/process_stopped.h"
#include "state/route_output_notifier.h"

namespace velto {

QCoro::Task<QList<RouteOutcome>> setRoutesNew(EngineServices &engine, const InstrumentNotifier &instruments,
                                              const RouteOutputNotifier &routing)
{
    QList<RoutingTrack> tracks;
    for (const Instrument &track : tracksAsNamed(instruments))
        tracks.append(RoutingTrack{track.name, track.outputRoute});
    ProToolsRouting router(engine);
    co_return co_await velto::setRoutesNew(tracks, routing.outputs(), processStopToken(), router);
}

} // namespace velto
