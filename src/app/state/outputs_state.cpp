#include "state/outputs_state.h"

#include <QPointer>

#include "core/daw/logic/logic_process.h"
#include "core/daw/logic/logic_track_reading.h"
#include "core/daw/outputs/outputs_reading.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/models/export_data_model.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/utility_states.h"

#include <functional>

namespace velto {

namespace {
bool usesProTools(const UtilityStates &utility) { return utility.currentDaw() == Daw::protools; }

// Pro Tools only: empties the export routes, then adds those the reading
// returns. The reading starts after the routes are emptied.
QCoro::Task<void> fillExportRoutes(UtilityStates &utility, RouteOutputNotifier &routing,
                                   std::function<QCoro::Task<RouteOutputList>()> read)
{
    if (!usesProTools(utility))
        co_return;
    const QPointer<RouteOutputNotifier> alive(&routing);
    routing.setRouteOutputsExport({});
    const RouteOutputList outputs = co_await read();
    // The holders went while the DAW was read (with the program's state).
    if (!alive)
        co_return;
    for (const RouteOutput &route : outputs)
        routing.addRouteExport(route);
}
} // namespace

QCoro::Task<void> getOutputs(EnginePresenter &presenter, UtilityStates &utility, RouteOutputNotifier &routing,
                             InstrumentNotifier &instruments, QString localServer,
                             ProToolsEnglishWarning &englishWarning, ProcessRunner &runner, LogicProcess logic)
{
    const bool proTools = usesProTools(utility);
    bool destinationNeeded = false;
    for (const Instrument &track : instruments.tracks())
        destinationNeeded = destinationNeeded || !track.outputRoute;
    // The Pro Tools list is read anew: no destination of an earlier reading
    // is offered while this one runs.
    if (proTools)
        routing.clearOutputs();
    const QPointer<RouteOutputNotifier> alive(&routing);
    const OutputsReading reading =
        co_await velto::getOutputs(presenter, proTools, destinationNeeded, localServer, englishWarning, runner, logic);
    // The holders went while the DAW was read (with the program's state).
    if (!alive)
        co_return;
    if (reading.replace)
        routing.clearOutputs();
    for (const RouteOutput &route : reading.outputs)
        routing.addRouteOutput(route);
    if (!proTools || reading.failed || routing.outputs().isEmpty())
        co_return;
    // Tracks without a destination get the first one.
    InstrumentList routed;
    for (const Instrument &track : std::as_const(instruments).tracks()) {
        if (track.outputRoute)
            continue;
        routed.append(track);
        routed.last().outputRoute = routing.outputs().first();
    }
    instruments.updateInstruments(routed);
}

QCoro::Task<void> getOutputsExport(EnginePresenter *presenter, UtilityStates &utility, RouteOutputNotifier &routing,
                                   ProToolsEnglishWarning *englishWarning, ProcessRunner &runner)
{
    return fillExportRoutes(utility, routing,
                            [presenter, englishWarning, &runner] { return velto::getOutputsExport(presenter, englishWarning, runner); });
}

QCoro::Task<void> getOutputsExportSettings(EnginePresenter &presenter, UtilityStates &utility,
                                           RouteOutputNotifier &routing, ProToolsEnglishWarning &englishWarning, ProcessRunner &runner)
{
    if (!usesProTools(utility))
        co_return;
    routing.setRouteOutputsExport({});
    // Added as read: a failed bus reading keeps the outputs.
    co_await velto::getOutputsExportSettings(presenter,
                                             [&routing](RouteOutput route) { routing.addRouteExport(route); },
                                             englishWarning, runner);
}

void applyLogicExportTracks(RouteOutputNotifier &routing, ExportDataModel &exportData, const TrackList &tracks,
                            int sampleRate)
{
    routing.clearOutputs();
    exportData.sessionTracks = tracks;
    exportData.notifyListeners();
    exportData.setSampleRate(sampleRate);
    for (const RouteOutput &route : logicExportDestinations(tracks))
        routing.addRouteExport(route);
}

QCoro::Task<void> getOutputsLogicExport(RouteOutputNotifier &routing, ExportDataModel &exportData,
                                        QString localServer, LogicProcess logic)
{
    routing.clearOutputs();
    // The export data lives in a holder of the same state as `routing`.
    const QPointer<RouteOutputNotifier> alive(&routing);
    const TrackList tracks = co_await getAllLogicTracks(localServer, logic);
    const int sampleRate = co_await getLogicDefaultSampleRate(logic);
    if (!alive)
        co_return;
    applyLogicExportTracks(routing, exportData, tracks, sampleRate);
    co_await focusVelto(logic.runner());
}

} // namespace velto
