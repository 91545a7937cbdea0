#pragma once

#include "core/models/export_data_model.h"
#include "core/utils/json.h"

namespace velto {

class PreferenceStore;

// The stored favourite prints: the JSON list of every print of `prints`
// whose `favorite` is set, in list order.
Json favoritePrintsJson(const ExportDataModel &data);
// Rewrites the preference "favoritePrints" of the store with that list.
void writeFavoritePrints(const ExportDataModel &data, PreferenceStore &store);

} // namespace velto
