/*
 * Gathers what an import works on into one value, either from the current import list or from a
 * queued session. Both paths take the outputs and categories from the state holders, but a queued
 * session brings its own tracks and switches.
 */
#include "features/import/orchestrators/import_request.h"

#include "core/models/velto_session.h"
#include "state/engine_values.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"

namespace velto {

ImportRequest currentImportRequest(StateContainer &state)
{
    const auto &instruments = state.instrumentNotifierProvider();
    const auto &routing = state.routeOutputProvider();
    ImportRequest request;
    request.tracks = tracksAsNamed(instruments);
    request.settings = instruments.settings();
    request.routing = routing.routing();
    request.moveTracks = routing.moveTracks();
    request.outputs = routing.outputs();
    request.categories = state.instrumentClassProvider().categories();
    return request;
}

ImportRequest queuedImportRequest(const VeltoSessionImport &entry, StateContainer &state)
{
    ImportRequest request;
    // Deep copies keep later changes to the request's tracks, such as renames during the import,
    // out of the queued entry.
    for (const Instrument &track : entry.importData.tracks)
        request.tracks.append(track.deepCopy());
    request.settings = state.instrumentNotifierProvider().settings();
    // This has to follow the assignment of the whole settings, which would otherwise replace the
    // queued switch with the current one.
    request.settings.isStripSilenceActive = entry.importData.stripSilence;
    request.routing = entry.importData.routing;
    request.moveTracks = entry.importData.moveTracks;
    request.outputs = state.routeOutputProvider().outputs();
    request.categories = state.instrumentClassProvider().categories();
    return request;
}

} // namespace velto
