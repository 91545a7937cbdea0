#pragma once

#include "core/models/daw.h"
#include "core/models/export_data_model.h"
#include "core/models/print_model.h"

#include <QList>
#include <QString>
#include <optional>

namespace velto {

class PreferenceStore;

// The favourite prints, stored as a JSON list of prints (the preference
// "favoritePrints", or the "favoritePrints" of an export preset), rebuilt
// against the tracks of the open session.

struct FavoritePrintsRebuild {
    // The new favourite prints, in stored order (index, selection and
    // tracks to be set when they join the model).
    PrintList prints;
    // Positions in the session tracks that the prints' categories reach;
    // they become selected.
    QList<qsizetype> selectedSessionTracks;
};

// The most track copies the favourite prints of one stored text may make,
// all prints together (a track reached by two categories of a print counts
// twice).
inline constexpr qsizetype kFavoritePrintTracksLimit = 100'000;

// Builds the favourite prints from their stored text. Each print takes the
// session tracks its selected categories route from (the Pro Tools walk, and
// the Logic Pro walk too while `currentDaw` is Logic Pro); a selected
// category whose tracks all share one colour takes that colour. A category
// without a routing source gives no tracks. Throws when the text is not a
// list of prints, or when its prints would reach more than
// kFavoritePrintTracksLimit tracks, before anything changes.
FavoritePrintsRebuild rebuildFavoritePrints(const QString &storedText, const TrackList &sessionTracks,
                                            Daw currentDaw);

// Replaces the favourite prints of the model with the rebuilt ones and
// selects the session tracks they reach.
void applyFavoritePrints(ExportDataModel &model, const FavoritePrintsRebuild &rebuild);

// Puts the prints rebuilt from the stored text (an export preset's
// "favoritePrints") into the model. Text that does not decode is logged and
// changes nothing.
void getFavoritePrintsFrom(Daw currentDaw, ExportDataModel &model, const QString &storedText);
// The same with the preference "favoritePrints" of the store. Nothing
// stored: nothing changes.
void getFavoritePrintsLocal(Daw currentDaw, ExportDataModel &model, const PreferenceStore &store);

} // namespace velto
