// The command methods of PtslClient: one per request the program sends to
// Pro Tools. Bodies keep their keys in the order written here.

#include "core/daw/ptsl/ptsl_client.h"

#include "core/daw/ptsl/ptsl_errors.h"
#include "core/daw/ptsl/ptsl_reply.h"
#include "core/logging/print_route.h"

#include <QSet>

namespace velto {

namespace {

// Shared by the track selection and track list requests, so they all send the same limit and
// offset.
Json pagination() { return Json{{"limit", 0}, {"offset", 0}}; }

// `flagKey` names the one extra field next to the track names. An empty `names` still yields an
// empty `track_names` list, not a missing key.
Json trackNamesBody(const QStringList &names, const char *flagKey, const Json &flag)
{
    Json body;
    body["track_names"] = names;
    body[flagKey] = flag;
    return body;
}

// A setting that is absent, or a `settings` that is not an object, becomes JSON null. The export
// body therefore keeps the key with a null value instead of dropping it.
Json settingOrNull(const Json &settings, const char *key)
{
    if (settings.is_object() && settings.contains(key))
        return settings.at(key);
    return nullptr;
}

// The reply's track entries; none when it has no list. An entry that is not
// a map is a PtslError, as in the repository's reading of the same list.
const Json &trackList(const Json &reply)
{
    // Static because the function returns a reference, which must stay valid after the call.
    // Otherwise the result points into `reply`, so the caller has to keep `reply` alive and
    // unchanged while using it.
    static const Json empty = Json::array();
    const auto list = reply.find("track_list");
    if (list == reply.end() || !list->is_array())
        return empty;
    // The whole list is checked before any of it is returned, so callers can use `value()` on each
    // entry; that call throws on anything but an object.
    for (const auto &entry : *list) {
        if (!entry.is_object())
            throw PtslError(QStringLiteral("PTSL track entry is not a map: ") + json::dump(entry));
    }
    return *list;
}

// A value that is missing, null or of another type reads as an empty string, so callers test
// `isEmpty()` rather than catch a type error.
QString text(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

QString nameOf(const Json &track) { return text(track.value("name", Json())); }

} // namespace

// Replaces the current selection with this one track and returns the decoded reply. It goes
// through `sendRequest` rather than `checked` because the body has to be decoded ahead of the
// error check.
QCoro::Task<Json> PtslClient::selectTrack(QString trackName)
{
    Json body;
    body["track_names"] = QStringList{trackName};
    body["selection_mode"] = "SM_Replace";
    body["pagination_request"] = pagination();
    PtslRequest request = makeEnvelope(PtslCommand::SelectTracksByName, body);
    const PtslResponse response = co_await sendRequest(std::move(request));
    // The body is read before the error check.
    Json reply = decodeObject(response);
    // Reached only when the body was a JSON object. A refusal that comes with an empty or
    // unreadable body surfaces as the decoding error instead.
    throwIfFatalError(response);
    co_return reply;
}

// Unlike `selectTrack`, this does not decode the reply body, so an empty body is no failure here.
QCoro::Task<void> PtslClient::selectTracks(QStringList trackNames)
{
    Json body;
    body["track_names"] = trackNames;
    body["selection_mode"] = "SM_Replace";
    body["pagination_request"] = pagination();
    co_await checked(PtslCommand::SelectTracksByName, body);
}

QCoro::Task<void> PtslClient::selectAllClipsOnTrack(QString trackName)
{
    printText(QStringLiteral("selecting all clips on track ") + trackName);
    // Changes the track selection as a side effect. If it throws, the clip command below is not
    // sent.
    co_await selectTrack(trackName);
    Json body;
    body["track_name"] = trackName;
    PtslRequest request = makeEnvelope(PtslCommand::SelectAllClipsOnTrack, body);
    const PtslResponse response = co_await sendRequest(std::move(request));
    // Printed before the error check so that the body of a refused command reaches the log too.
    printText(QStringLiteral("response: ") + QString::fromStdString(response.bodyJson));
    throwIfFatalError(response);
}

// Sends a single filter, which `inverted` turns round: "Selected" with true asks for the tracks
// that are not selected. The parameters are taken by value because the coroutine still needs them
// after the caller's temporaries are gone.
QCoro::Task<Json> PtslClient::getTrackList(QString filter, bool inverted)
{
    Json body;
    body["track_filter_list"] = Json::array({Json{{"filter", filter}, {"is_inverted", inverted}}});
    body["is_filter_list_additive"] = true;
    body["pagination_request"] = pagination();
    const PtslResponse response = co_await checked(PtslCommand::GetTrackList, body);
    co_return decodeObject(response);
}

QCoro::Task<Json> PtslClient::getSelectedTracks()
{
    return getTrackList(QStringLiteral("Selected"), false);
}

QCoro::Task<Json> PtslClient::getAllTracks() { return getTrackList(QStringLiteral("All"), false); }

QCoro::Task<Json> PtslClient::getTracks() { return getTrackList(QStringLiteral("Selected"), true); }

// Drops selected tracks whose direct parent folder is selected as well. With "Drums" (a folder),
// "Kick" (parent "Drums") and "Bass" (no parent) selected, the reply keeps "Drums" and "Bass".
QCoro::Task<Json> PtslClient::getSelectedTracksExcludingTheOnesInRoutingFolders()
{
    requireSession();
    Json reply = co_await getSelectedTracks();
    // `tracks` refers into `reply`, so `reply` must not change until the second loop is done; the
    // kept entries are gathered in a separate array for that reason.
    const Json &tracks = trackList(reply);
    // All names are collected before any track is judged, since a folder may be listed after the
    // tracks inside it.
    QSet<QString> selectedNames;
    for (const auto &track : tracks)
        selectedNames.insert(nameOf(track));
    Json kept = Json::array();
    for (const auto &track : tracks) {
        const QString parent = text(track.value("parent_folder_name", Json()));
        printText(QStringLiteral("parent folder: ") + parent);
        // A track inside a selected folder is bounced with its folder.
        if (parent.isEmpty() || !selectedNames.contains(parent))
            kept.push_back(track);
    }
    // This ends the life of the list `tracks` refers to; do not use it below. The other fields of
    // the reply stay as they came.
    reply["track_list"] = std::move(kept);
    co_return reply;
}

// Finds the routing folders among all tracks, then opens or closes them with one command.
QCoro::Task<void> PtslClient::setOpenStateRoutingFolders(bool enabled)
{
    requireSession();
    const Json reply = co_await getAllTracks();
    QStringList folders;
    for (const auto &track : trackList(reply)) {
        // A track without a type compares as null and is passed over.
        if (track.value("type", Json()) == "TT_RoutingFolder")
            folders << nameOf(track);
    }
    printText(QStringLiteral("routing folders: ") + folders.join(QStringLiteral(", ")));
    // Sent even when no folder was found, with an empty name list.
    co_await checked(PtslCommand::SetTrackOpenState, trackNamesBody(folders, "enabled", enabled));
}

// A refusal throws from `checked`. False is returned only when the reply itself carries a false
// `success`.
QCoro::Task<bool> PtslClient::renameTargetTrack(QString currentName, QString newName)
{
    Json body;
    body["current_name"] = currentName;
    body["new_name"] = newName;
    const PtslResponse response = co_await checked(PtslCommand::RenameTargetTrack, body);
    // An empty or blank body counts as success and must be caught here, because `decodeObject`
    // would throw on it.
    if (QString::fromStdString(response.bodyJson).trimmed().isEmpty())
        co_return true;
    const Json reply = decodeObject(response);
    co_return json::boolOr(reply, "success", true);
}

QCoro::Task<void> PtslClient::renameTargetClip(QString clipName, QString newName, bool renameFile)
{
    Json body;
    body["clip_name"] = clipName;
    body["new_name"] = newName;
    body["rename_file"] = renameFile;
    co_await checked(PtslCommand::RenameTargetClip, body);
}

// Appends the lowest free number, starting at 1: if "Mix" and "Mix 1" exist, "Mix" gives "Mix 2".
// The name is only compared with the tracks listed at this moment and nothing reserves it, so use
// it before other tracks are added.
QCoro::Task<QString> PtslClient::generateUniqueTrackName(QString desiredName)
{
    const Json reply = co_await getAllTracks();
    QSet<QString> taken;
    for (const auto &track : trackList(reply)) {
        const QString name = nameOf(track);
        if (!name.isEmpty())
            taken.insert(name);
    }
    if (!taken.contains(desiredName))
        co_return desiredName;
    // Needs no upper limit: `taken` is finite, so some candidate is free.
    for (int n = 1;; ++n) {
        const QString candidate = desiredName + u' ' + QString::number(n);
        if (!taken.contains(candidate))
            co_return candidate;
    }
}

QCoro::Task<void> PtslClient::setTrackMuteState(bool enabled, QStringList trackNames)
{
    co_await checked(PtslCommand::SetTrackMuteState, trackNamesBody(trackNames, "enabled", enabled));
}

QCoro::Task<void> PtslClient::setTrackSoloState(bool enabled, QStringList trackNames)
{
    co_await checked(PtslCommand::SetTrackSoloState, trackNamesBody(trackNames, "enabled", enabled));
}

// Creating, selecting and clearing all use `kMemoryLocation`, so the three commands must keep
// sharing that number to act on the same location.
QCoro::Task<void> PtslClient::createMemoryLocation()
{
    Json body;
    body["number"] = kMemoryLocation;
    body["name"] = "trackconfig";
    body["time_properties"] = "TP_Selection";
    body["reference"] = "MLR_FollowTrackTimebase";
    Json general;
    general["zoom_settings"] = true;
    general["pre_post_roll_times"] = true;
    general["track_visibility"] = false;
    general["track_heights"] = true;
    general["group_enables"] = false;
    general["window_configuration"] = true;
    general["window_configuration_index"] = 1;
    general["venue_snapshot_index"] = 1;
    body["general_properties"] = std::move(general);
    body["comments"] = "";
    body["color_index"] = 1;
    body["location"] = "MLC_Track";
    body["track_name"] = "";
    co_await checked(PtslCommand::CreateMemoryLocation, body);
}

QCoro::Task<void> PtslClient::selectMemoryLocation()
{
    Json body;
    body["number"] = kMemoryLocation;
    co_await checked(PtslCommand::SelectMemoryLocation, body);
}

QCoro::Task<void> PtslClient::clearMemoryLocation()
{
    Json body;
    // This command takes a list of numbers, so the single location is sent as `[999]`.
    body["location_list"] = Json::array({kMemoryLocation});
    co_await checked(PtslCommand::ClearMemoryLocation, body);
}

// Puts the files on new tracks at the session start. The result is Pro Tools' own reply when that
// is a JSON object, otherwise a success object built here.
QCoro::Task<Json> PtslClient::importAudioAsTrack(QStringList audioFiles, QString audioOperation)
{
    requireSession();
    // Checked before anything is sent, but after the session check, so a client that is not
    // registered reports that first.
    if (audioFiles.isEmpty())
        throw InvalidArgumentError(QStringLiteral("audioFiles cannot be empty"));

    Json locationData;
    locationData["location_type"] = "Start";
    locationData["location_value"] = "00:00:00.000";
    locationData["location_options"] = "MinSecs";
    Json audioData;
    audioData["file_list"] = audioFiles;
    audioData["audio_operations"] = audioOperation;
    audioData["destination"] = "MD_NewTrack";
    audioData["location"] = "ML_SessionStart";
    audioData["location_data"] = std::move(locationData);
    Json body;
    body["import_type"] = "Audio";
    body["audio_data"] = std::move(audioData);

    printText(QStringLiteral("Import request: ") + json::dump(body));
    PtslRequest request = makeEnvelope(PtslCommand::Import, body);
    const PtslResponse response = co_await sendRequest(std::move(request));
    // Import takes warnings as a refusal too.
    if (hasErrorJson(response))
        throw PtslError(QStringLiteral("Import failed: ")
                        + QString::fromStdString(response.errorJson.value_or(std::string())));

    // From here on the import has been accepted. The body is therefore not passed to
    // `decodeObject`, which would turn an unreadable reply into a failure.
    const std::string &replyText = response.bodyJson;
    if (replyText.empty()) {
        Json done;
        done["success"] = true;
        done["message"] = "Import completed successfully";
        done["imported_files"] = audioFiles;
        co_return done;
    }
    // Only an object is handed on as it is. Plain text, or valid JSON such as `[1]`, falls through
    // and is kept under `raw_response`.
    if (auto reply = json::tryParse(replyText); reply && reply->is_object())
        co_return std::move(*reply);
    Json done;
    done["success"] = true;
    done["message"] = "Import completed successfully (no response data)";
    done["imported_files"] = audioFiles;
    done["raw_response"] = json::textValue(replyText);
    co_return done;
}

// Reads one field of a reply, or one level deeper with `innerKey`: `{"session_path": {"path":
// "/a"}}` with "session_path" and "path" gives "/a". A missing field gives null, not an error.
QCoro::Task<Json> PtslClient::sessionValue(PtslCommand command, const char *key,
                                           const char *innerKey)
{
    const PtslResponse response = co_await checked(command, std::nullopt);
    const Json reply = decodeObject(response);
    Json value = reply.value(key, Json());
    // The type test is needed because `value()` throws on a non-object.
    if (innerKey)
        value = value.is_object() ? value.value(innerKey, Json()) : Json();
    co_return value;
}

// Makes four requests one after another. If one of them throws, the values already read are lost
// with it; a field merely missing from a reply becomes null.
QCoro::Task<Json> PtslClient::getSessionInfo()
{
    Json info;
    info["session_name"] = co_await sessionValue(PtslCommand::GetSessionName, "session_name");
    info["session_path"] = co_await sessionValue(PtslCommand::GetSessionPath, "session_path", "path");
    info["sample_rate"] = co_await sessionValue(PtslCommand::GetSessionSampleRate, "sample_rate");
    info["bit_depth"] = co_await sessionValue(PtslCommand::GetSessionBitDepth, "current_setting");
    co_return info;
}

QCoro::Task<void> PtslClient::openSession(QString sessionPath)
{
    Json body;
    body["session_path"] = sessionPath;
    body["behavior_options"] = Json::object();
    // Opening gets 120 seconds instead of the default 30.
    co_await checked(PtslCommand::OpenSession, body, kOpenSessionTimeoutMs);
}

// Asks Pro Tools to save the session as it closes, so unsaved changes are written.
QCoro::Task<void> PtslClient::closeSession()
{
    PtslRequest request = makeEnvelope(PtslCommand::CloseSession, Json{{"save_on_close", true}});
    const PtslResponse response = co_await sendRequest(std::move(request));
    printText(QStringLiteral("close response: ") + QString::fromStdString(response.bodyJson));
    throwIfFatalError(response);
}

QCoro::Task<Json> PtslClient::getSelectionTimeline()
{
    Json body;
    // Asks for positions in samples.
    body["location_type"] = "TLType_Samples";
    const PtslResponse response = co_await checked(PtslCommand::GetTimelineSelection, body);
    co_return decodeObject(response);
}

// `selection` must be an object holding real booleans. Only JSON true becomes "TB_True"; a missing
// flag, and even the string "TB_True", becomes "TB_False".
QCoro::Task<void> PtslClient::setTimelineToSelection(Json selection)
{
    // `selection` is the caller's copy: its flags stay booleans, so the same
    // selection can be applied again and sends the same texts.
    for (const char *flag : {"pre_roll_enabled", "post_roll_enabled"})
        selection[flag] = selection.value(flag, Json()) == Json(true) ? "TB_True" : "TB_False";
    co_await checked(PtslCommand::SetTimelineSelection, selection);
}

// A missing registration or a failing timeline command throws, while failures of the export
// requests themselves are reported in the outcome. With two mix sources, up to six requests are
// sent before it gives up.
QCoro::Task<ExportMixOutcome> PtslClient::exportMix(QString fileName, Json mixSourceList,
                                                    Json settings, QString offlineBounce,
                                                    std::optional<Json> timelineSelection)
{
    printText(QStringLiteral("exporting mix with name ") + fileName);
    printText(QStringLiteral("timeline selection: ")
              + (timelineSelection ? json::dump(*timelineSelection) : QStringLiteral("null")));
    requireSession();
    // Null is kept out because `setTimelineToSelection` needs an object. This runs outside the
    // `try` below, so a refusal here ends the export before any bounce is requested.
    if (timelineSelection && !timelineSelection->is_null() && !timelineSelection->empty())
        co_await setTimelineToSelection(*timelineSelection);

    ExportMixOutcome outcome; // refused until Pro Tools takes one
    // With no list the loop does not run, and the outcome stays refused with an empty error.
    if (!mixSourceList.is_array())
        mixSourceList = Json::array();
    for (auto &entry : mixSourceList) {
        printText(json::dump(entry));
        for (const char *sourceType : {"Output", "Bus", "PhysicalOutput"}) {
            // `entry` is a reference into `mixSourceList`, so this changes the list that is copied
            // into the body below. Each request carries the whole list, not just this entry.
            entry["source_type"] = sourceType;

            // Built anew for each attempt, because the parts are moved into the body.
            Json location;
            location["file_destination"] = settingOrNull(settings, "file_destination");
            location["directory"] = settingOrNull(settings, "location_directory");
            location["import_after_bounce"] = settingOrNull(settings, "import_after_bounce");
            Json audio;
            audio["export_format"] = settingOrNull(settings, "export_format");
            audio["bit_depth"] = settingOrNull(settings, "bit_depth");
            audio["sample_rate"] = settingOrNull(settings, "sample_rate");
            audio["pad_to_frame_boundary"] = "TB_False";
            audio["delivery_format"] = "EM_DF_SingleFile";
            Json body;
            body["file_name"] = fileName;
            body["file_type"] = settingOrNull(settings, "audio_format");
            body["location_info"] = std::move(location);
            body["audio_info"] = std::move(audio);
            body["video_info"] = Json{{"include_video", "TB_False"}};
            const Json encoding = settingOrNull(settings, "audio_encoding_options");
            // Unlike the other settings, which are sent as null when absent, this key is left out
            // altogether.
            if (!encoding.is_null())
                body["audio_encoding_options"] = encoding;
            body["offline_bounce"] = offlineBounce;
            body["mix_source_list"] = mixSourceList;

            try {
                PtslRequest request = makeEnvelope(PtslCommand::ExportMix, body);
                printText(QStringLiteral("Sending export mix request for ") + fileName);
                // Waits up to an hour, against 30 seconds for ordinary commands.
                const PtslResponse response = co_await sendRequest(std::move(request), kExportMixTimeoutMs);
                printText(QStringLiteral("Export mix response: ")
                          + QString::fromStdString(response.bodyJson));
                if (!hasErrorJson(response)) {
                    outcome.status = ExportMixOutcome::Status::accepted;
                    outcome.sourceType = QString::fromLatin1(sourceType);
                    // Removes the text left by source types refused earlier, so an accepted
                    // outcome carries no error.
                    outcome.error.clear();
                    co_return outcome;
                }
                // Any error JSON, warnings included, refuses this source type.
                outcome.error = QString::fromStdString(response.errorJson.value_or(std::string()));
                printText(outcome.error);
            } catch (const TimeoutError &e) {
                // Pro Tools may still be bouncing: asking again would start
                // a second bounce.
                printText(QStringLiteral("ExportMix timed out, not retrying source: ") + e.message());
                outcome.status = ExportMixOutcome::Status::timedOut;
                outcome.error = e.message();
                co_return outcome;
            } catch (const std::exception &e) {
                // Any other failure, a broken connection included, counts as a refusal of this
                // source type, and the loop goes on to the next. This handler must stay after the
                // one for time-outs, which would otherwise never stop the loop.
                outcome.error = errorText(e);
                printText(outcome.error);
            }
        }
    }
    // Nothing was accepted; `error` holds the text of the last attempt only.
    co_return outcome;
}

} // namespace velto
