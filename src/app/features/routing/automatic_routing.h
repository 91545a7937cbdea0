#pragma once

// Destinations taken from the instrument categories, and the meta line of
// a routed track.

#include "core/models/instrument.h"
#include "features/import/processing/track_facts.h"
#include "core/models/instrument_class.h"
#include "core/models/route_output.h"

#include <optional>

namespace velto {

class InstrumentNotifier;

// The destination a category's route names: the first whose display name
// equals it; else, for a route "Bus N..." (the word, a blank, digits, a word
// boundary), the first displayed as "Bus N" or starting with "Bus N "
// (so "Bus 3" never reaches "Bus 30"); else none.
std::optional<RouteOutput> categoryDestination(const QString &route, const RouteOutputList &destinations);

// One pass over the categories in order and their tracks: a track of a
// category whose destination resolves takes it (unless the user picked its
// destination); a track still without one takes the first destination. Each
// assignment is written back with updateInstrument. Nothing happens
// without categories or destinations.
void routeTracksByCategory(InstrumentNotifier &instruments, const InstrumentClassList &categories,
                           const RouteOutputList &destinations);

// "Empty audio file" for a silent file; otherwise the format the track will
// have in the session, as its track tile shows it: the channels ("Mono" for a
// mono file or one the stereo-to-mono step converts, else "Stereo"), the
// sample rate in kHz and the bit depth (the session's when the import
// converts to it), as far as known, joined by "  ·  ".
QString audioMetaLine(const Instrument &track, const FactsContext &context);

} // namespace velto
