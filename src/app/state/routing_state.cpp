/*
 * Turns the import track list into pairs of name and destination and passes them, with the known
 * outputs and the stop token, to the Pro Tools routing code.
 */
#include "state/routing_state.h"

#include "state/engine_values.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"

namespace velto {

QCoro::Task<QList<RouteOutcome>> setRoutesNew(EngineServices &engine, const InstrumentNotifier &instruments,
                                              const RouteOutputNotifier &routing, StopToken stop)
{
    QList<RoutingTrack> tracks;
    for (const Instrument &track : tracksAsNamed(instruments))
        tracks.append(RoutingTrack{track.name, track.outputRoute});
    // The router and the track list are coroutine locals, so they stay alive while the awaited run
    // is suspended.
    ProToolsRouting router(engine);
    co_return co_await velto::setRoutesNew(tracks, routing.outputs(), std::move(stop), router);
}

} // namespace velto
