#pragma once

// How a print's categories and tracks follow the session: the categories
// and tracks a print lacks are added, a category takes the colour of the
// tracks its routing source reaches, and selecting a category selects
// those tracks (the cascade). Categories in a print are the print's own
// copies: selecting one never changes the export category list or another
// print.

#include "core/models/daw.h"
#include "core/models/export_category.h"
#include "core/models/export_local_data.h"
#include "core/models/print_model.h"
#include "core/models/route_output.h"
#include "core/models/track_model.h"

namespace velto {

class StateContainer;

// The colour of a category whose routing source reaches no track, or
// tracks of different colours.
inline constexpr quint32 kMixedCategoryColor = 0xFFFF6B3D;

// Appends a copy of every export category the print has none of the same
// name of (in the export categories' order), then every session track the
// print has no track of the same id of, unselected and exportable. Logs
// what it does at debug level.
void mergeSessionIntoPrint(PrintModel &print, const ExportLocalData &exportCategories, const TrackList &sessionTracks);

// The colour a category takes from the tracks its routing source reaches
// in the session (the Pro Tools walk): their common colour, or
// kMixedCategoryColor when they differ or there are none. None when the
// category has no routing source (it keeps its colour).
std::optional<quint32> categoryColorFromTracks(const ExportCategory &category, const TrackList &sessionTracks);
// Colours every category of the print that has a routing source.
void colorCategoriesFromTracks(PrintModel &print, const TrackList &sessionTracks);

// Every track of the print whose name is the name of a track the
// category's routing source reaches takes the category's selection. The
// Logic Pro walk is added on Logic Pro. A category without a routing
// source changes nothing.
void cascadeCategoryToTracks(PrintModel &print, const ExportCategory &category, const TrackList &sessionTracks,
                             Daw currentDaw);

// True when one of the export outputs has the display name of the
// category's routing source.
bool categoryMatchesOutputs(const ExportCategory &category, const RouteOutputList &exportOutputs);

// The two steps above on a print, with the shared state's export
// categories and session tracks (the export screen runs them on every
// favourite print at start).
void setCategoriesFromTracksExternal(StateContainer &state, PrintModel &print);
void setCategoriesColorBasedOnTracksExternal(StateContainer &state, PrintModel &print);

} // namespace velto
