/*
 * Converts one queued import to JSON and back, handing its tracks to the instrument list
 * functions. Reading fills a local object and returns it only at the end, so a failure leaves no
 * half-filled import behind.
 */
#include "core/models/multi_track_import_data.h"

#include "core/models/record_json.h"

namespace velto {

Json MultiTrackImportData::toJson() const
{
    Json j = Json::object();
    j["path"] = path;
    j["file_name"] = fileName;
    j["name"] = name;
    j["tracks"] = instrumentsToJson(tracks);
    j["strip_silence"] = stripSilence;
    j["routing"] = routing;
    j["move_tracks"] = moveTracks;
    return j;
}

MultiTrackImportData MultiTrackImportData::fromJson(const Json &j)
{
    field::object(j, "MultiTrackImportData");
    MultiTrackImportData d;
    d.path = field::text(j, "path");
    d.fileName = field::text(j, "file_name");
    d.name = field::text(j, "name");
    const Json *tracks = field::find(j, "tracks");
    // find gives a null pointer for a missing key, so that test comes first. An empty list passes
    // and gives an import without tracks.
    if (!tracks || !tracks->is_array())
        field::typeError("tracks", "a list");
    d.tracks = instrumentsFromJson(*tracks);
    d.stripSilence = field::flag(j, "strip_silence", false);
    d.routing = field::flag(j, "routing", false);
    d.moveTracks = field::flag(j, "move_tracks", false);
    return d;
}

} // namespace velto
