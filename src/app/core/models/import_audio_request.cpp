/*
 * Builds the JSON forms of an import call and its reply, each outer object collecting the forms of
 * its list entries first. The keys are fixed text that differs from the member names, so renaming
 * a member leaves the JSON unchanged.
 */
#include "core/models/import_audio_request.h"

namespace velto {

namespace {
// None becomes null, while an empty text stays a text.
Json optionalText(const std::optional<QString> &v) { return v ? Json(*v) : Json(nullptr); }
} // namespace

Json TrackImportData::toJson() const
{
    Json j = Json::object();
    j["path"] = path;
    j["file_name"] = fileName;
    j["name"] = name;
    return j;
}

Json ImportAudioRequest::toJson() const
{
    Json files = Json::array();
    for (const auto &t : trackPaths)
        files.push_back(t.toJson());
    Json j = Json::object();
    j["track_paths"] = std::move(files);
    j["output_route"] = optionalText(outputRoute);
    j["keep_filename"] = keepFilename;
    j["select_track"] = selectTrack;
    // Written as a digit, "1" for noRename, whereas the audio operation below goes out by its
    // name.
    j["rename_option"] = renameOptionDigit(renameOption);
    j["audio_operation"] = enumName(audioOperation);
    j["color"] = color;
    return j;
}

Json RenamedTrack::toJson() const
{
    Json j = Json::object();
    j["old"] = oldName;
    j["new"] = newName;
    return j;
}

Json ImportAudioResponse::toJson() const
{
    Json list = Json::array();
    for (const auto &r : renamed)
        list.push_back(r.toJson());
    Json j = Json::object();
    j["renamed"] = std::move(list);
    j["success"] = success;
    j["error"] = optionalText(error);
    return j;
}

} // namespace velto
