#pragma once

// Between the holders and the DAW engine: the values an engine operation
// reads, taken from the holders when it starts, and its results written
// back into them.

#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/track_operations/import_calls.h"
#include "core/daw/track_operations/logic_import_batch.h"
#include "core/models/import_settings.h"

namespace velto {

class InstrumentClassNotifier;
class InstrumentNotifier;
class RouteOutputNotifier;
class UtilityStates;

// The Pro Tools import settings of the holders.
ImportBatchSettings importBatchSettings(const InstrumentNotifier &settings, const RouteOutputNotifier &routing);
// The same of a settings value and the routing and move-tracks switches.
ImportBatchSettings importBatchSettings(const ImportSettings &settings, bool routing, bool moveTracks);
// The import list with each track named as its name field reads.
InstrumentList tracksAsNamed(const InstrumentNotifier &settings);
// Gives each track of the list that still has the key the new name, in its
// name field too; each renamed track is notified on its own.
void applyTrackRenames(InstrumentNotifier &settings, const QList<TrackRename> &renamed);
// Only the name fields: what makeInstrumentNamesUnique renamed.
void applyNameFields(InstrumentNotifier &settings, const QList<TrackRename> &renamed);
// Puts each track in place of the one with its key, notifying each.
void applyTrackUpdates(InstrumentNotifier &settings, const InstrumentList &tracks);

// Recolours the import list by the colour setting of the detected DAW
// (Logic Pro's when the detection said "logic", else Pro Tools').
void recolorImportList(InstrumentNotifier &settings, const InstrumentClassNotifier &categories,
                       const UtilityStates &utility);

LogicStripSettings logicStripSettings(const InstrumentNotifier &settings);
LogicStripSettings logicStripSettings(const ImportSettings &settings);
// Pro Tools' strip settings, each cut to a whole number.
StripSilenceSettings proToolsStripSettings(const InstrumentNotifier &settings);
StripSilenceSettings proToolsStripSettings(const ImportSettings &settings);
// The Logic Pro import settings of the holder.
LogicImportSettings logicImportSettings(const InstrumentNotifier &settings);
LogicImportSettings logicImportSettings(const ImportSettings &settings);

} // namespace velto
