/*
 * Converts the bounce folder choice to JSON and back; both values are written, so the custom path
 * survives while the session folder is in use.
 */
#include "core/models/location_model.h"

#include "core/models/record_json.h"

namespace velto {

Json LocationModel::toJson() const
{
    Json j = Json::object();
    j["isSessionFolder"] = isSessionFolder;
    j["customDirectory"] = customDirectory;
    return j;
}

LocationModel LocationModel::fromJson(const Json &j)
{
    field::object(j, "LocationModel");
    return LocationModel(field::flag(j, "isSessionFolder", true), field::text(j, "customDirectory"));
}

} // namespace velto
