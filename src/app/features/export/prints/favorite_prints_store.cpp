/*
 * Gathers the prints marked as favourite, in list order, into a JSON array and overwrites one
 * preference with it; with no favourites the array is empty.
 */
#include "features/export/prints/favorite_prints_store.h"

#include "core/config/preference_keys.h"

namespace velto {

Json favoritePrintsJson(const ExportDataModel &data)
{
    Json list = Json::array();
    for (const PrintModel &p : data.prints())
        if (p.favorite)
            list.push_back(p.toJson());
    return list;
}

void writeFavoritePrints(const ExportDataModel &data, PreferenceStore &store)
{
    prefs::writeJson(prefs::favoritePrints, favoritePrintsJson(data), store);
}

} // namespace velto
