#pragma once

// What one import works on, taken as values when it starts: the tracks, the
// import settings with the switches it runs with, the destinations the
// routing step may pick from and the categories the batch groups by. The
// import reads nothing else of the user's track list or switches, and
// changes neither.

#include "core/models/import_settings.h"
#include "core/models/instrument.h"
#include "core/models/instrument_class.h"
#include "core/models/route_output.h"

namespace velto {

class StateContainer;
class VeltoSessionImport;

struct ImportRequest {
    // Named as they go into the DAW.
    InstrumentList tracks;
    // The strip-silence switch is settings.isStripSilenceActive.
    ImportSettings settings;
    bool routing = false;
    bool moveTracks = false;
    RouteOutputList outputs;
    InstrumentClassList categories;
};

// The import of the tracks in the import list as their name fields read,
// with the holders' settings and switches.
ImportRequest currentImportRequest(StateContainer &state);
// The import of a queued session: copies of its tracks with the switches it
// was queued with; the other settings, the destinations and the categories
// as the holders have them now.
ImportRequest queuedImportRequest(const VeltoSessionImport &entry, StateContainer &state);

} // namespace velto
