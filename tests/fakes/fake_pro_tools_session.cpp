/*
 * Plays the part of an open Pro Tools session in memory: a command name and a JSON body go in, a
 * JSON reply or an error reply comes out. handle() parses the body and passes it to dispatch(),
 * which reads or changes `state` itself or through one of the larger command methods. A command is
 * turned down by throwing, from however deep a helper, and handle() is where that becomes error
 * JSON, so checks belong before the first change to the state. OpenSession swaps `state` as a
 * whole against the copies in knownSessions, and the toJson/fromJson pairs carry the same data to
 * and from text. Nothing here takes a lock, so the caller must let one call finish before the
 * next.
 */
#include "fakes/fake_pro_tools_session.h"

#include "fakes/audio_file_facts.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

namespace velto::test {

namespace {

// Ends the running command by throwing what handle() catches. Being noreturn, it can close a
// function or a branch that would otherwise have to return a value. The last member, false, marks
// a real error rather than a warning.
[[noreturn]] void refuse(const std::string &message, const std::string &type = "PT_InvalidParameter")
{
    throw FakeCommandError{message, type, false};
}

// Returns a reference into `body`, so the body must outlive the result; the one handle() parses
// lives until dispatch() is done. A key that is present with the value null passes, and its type
// is for the caller to check.
const Json &require(const Json &body, const char *key)
{
    if (!body.is_object() || !body.contains(key))
        refuse(std::string("missing field: ") + key);
    return body.at(key);
}

std::string requireString(const Json &body, const char *key)
{
    const Json &v = require(body, key);
    if (!v.is_string())
        refuse(std::string("field is not a string: ") + key);
    return v.get<std::string>();
}

// An empty list passes; a command that needs at least one name has to check that itself, as
// import() does.
std::vector<std::string> requireNames(const Json &body, const char *key)
{
    const Json &v = require(body, key);
    if (!v.is_array())
        refuse(std::string("field is not a list: ") + key);
    std::vector<std::string> names;
    for (const auto &n : v) {
        if (!n.is_string())
            refuse(std::string("list holds a non-text entry: ") + key);
        names.push_back(n.get<std::string>());
    }
    return names;
}

// Takes the text forms "TB_True" and "TB_False" only; a JSON true or false is refused as not being
// a string.
bool requireTriState(const Json &body, const char *key)
{
    const std::string v = requireString(body, key);
    if (v != "TB_True" && v != "TB_False")
        refuse(std::string("not a triple-state value for ") + key + ": " + v);
    return v == "TB_True";
}

std::string attributeState(bool set) { return set ? "SetExplicitly" : "None"; }

// "/a/Kick.01.wav" gives "Kick.01": only the last extension goes. Without a slash find_last_of
// returns npos, and npos + 1 wraps to 0, so the whole text is taken as the file name.
std::string baseName(const std::string &path)
{
    std::string file = path.substr(path.find_last_of('/') + 1);
    const auto dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// "SR_96000" -> 96000; 0 for anything else.
int sampleRateOf(const Json &value)
{
    if (!value.is_string() || value.get<std::string>().rfind("SR_", 0) != 0)
        return 0;
    // std::stoi throws when no digits follow the prefix, or too many for an int; both count as an
    // unknown rate.
    try {
        return std::stoi(value.get<std::string>().substr(3));
    } catch (const std::exception &) {
        return 0;
    }
}

// "Bit16" -> 16, "Bit24" -> 24, "Bit32Float" -> 32 (float); 0 for anything else.
int bitDepthOf(const Json &value, bool *isFloat = nullptr)
{
    static const std::map<std::string, int> depths{{"Bit16", 16}, {"Bit24", 24}, {"Bit32Float", 32}};
    if (!value.is_string())
        return 0;
    const auto it = depths.find(value.get<std::string>());
    // A value that is not text has already returned above and leaves *isFloat untouched, so the
    // caller must initialise the flag.
    if (isFloat)
        *isFloat = value == "Bit32Float";
    return it == depths.end() ? 0 : it->second;
}

// Least significant byte first, as RIFF wants it: 0x1234 in 2 bytes becomes 34 12. Bits above the
// given width are dropped.
void putLe(std::string &out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Most significant byte first, as AIFF wants it: 0x1234 in 2 bytes becomes 12 34.
void putBe(std::string &out, uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
}

// An AIFF sample rate: an 80-bit extended float.
void putExtended(std::string &out, uint32_t value)
{
    // The format keeps its leading 1 bit in the mantissa, so the value is shifted up until bit 63
    // is set and the exponent drops by one for each shift. 48000 (0xBB80) takes 48 shifts:
    // exponent 16383 + 63 - 48 = 16398, written as 40 0E, then BB 80 and six zero bytes.
    uint64_t mantissa = value;
    int exponent = 16383 + 63;
    // Zero has no bit that could ever reach the top, so the loop below would not end; it is
    // written as ten zero bytes instead.
    if (mantissa == 0) {
        out.append(10, '\0');
        return;
    }
    while (!(mantissa & (uint64_t(1) << 63))) {
        mantissa <<= 1;
        --exponent;
    }
    putBe(out, uint64_t(exponent), 2);
    putBe(out, mantissa, 8);
}

} // namespace

// Builds everything that comes before the samples of a WAV or AIFF file, with size fields that
// count `dataBytes` of sound to follow. Rate and depth come from the request's audio_info and fall
// back, each on its own, to the session's. An empty result means that no header can be made: the
// rate or depth is unknown, or the type is another one, such as EM_MP3.
std::string fakeBounceHeader(const std::string &fileType, const Json &audioInfo, const std::string &sessionRate,
                             const std::string &sessionDepth, size_t dataBytes)
{
    // Json::value() throws on anything but an object, and exportMix() passes null when the request
    // has no audio_info.
    const Json info = audioInfo.is_object() ? audioInfo : Json::object();
    int rate = sampleRateOf(info.value("sample_rate", Json()));
    if (rate == 0)
        rate = sampleRateOf(Json(sessionRate));
    bool isFloat = false;
    int depth = bitDepthOf(info.value("bit_depth", Json()), &isFloat);
    if (depth == 0)
        depth = bitDepthOf(Json(sessionDepth), &isFloat);
    if (rate == 0 || depth == 0)
        return {};
    // Everything but EF_Mono, a missing export_format included, counts as stereo.
    const int channels = info.value("export_format", Json()) == "EF_Mono" ? 1 : 2;
    const int blockAlign = channels * depth / 8;
    std::string out;
    if (fileType == "EM_WAV") {
        // The float form of the format chunk ends with a 2-byte extension size, written as 0
        // below; the PCM form stops at 16 bytes.
        const int formatBytes = isFloat ? 18 : 16;
        out += "RIFF";
        // The RIFF size leaves out its own 8-byte chunk head. For PCM the header is 44 bytes, so
        // with 4052 data bytes the file has 4096 and this field holds 4 + 24 + 8 + 4052 = 4088.
        putLe(out, 4 + (8 + formatBytes) + 8 + dataBytes, 4);
        out += "WAVEfmt ";
        putLe(out, formatBytes, 4);
        putLe(out, isFloat ? 3 : 1, 2);
        putLe(out, channels, 2);
        putLe(out, rate, 4);
        putLe(out, uint64_t(rate) * blockAlign, 4);
        putLe(out, blockAlign, 2);
        putLe(out, depth, 2);
        if (isFloat)
            putLe(out, 0, 2);
        out += "data";
        putLe(out, dataBytes, 4);
    } else if (fileType == "EM_AIFF") {
        out += "FORM";
        // Counts all that follows this field: the form type, the COMM chunk of 8 + 18 bytes, and
        // the SSND chunk with its 8-byte head, its 8 bytes of offset and block size, and the data.
        // The whole header is 54 bytes, so the field is 46 + dataBytes.
        putBe(out, 4 + (8 + 18) + (8 + 8) + dataBytes, 4);
        out += "AIFFCOMM";
        putBe(out, 18, 4);
        putBe(out, channels, 2);
        // AIFF counts sample frames here, not bytes; a frame holds one sample for each channel.
        putBe(out, dataBytes / blockAlign, 4);
        putBe(out, depth, 2);
        putExtended(out, uint32_t(rate));
        out += "SSND";
        // The 8 covers the offset and block size fields written as zeros below, which belong to
        // the chunk's content.
        putBe(out, 8 + dataBytes, 4);
        putBe(out, 0, 4);
        putBe(out, 0, 4);
    }
    return out;
}

Json FakeBounce::toJson() const
{
    return Json{{"path", path},   {"source_type", sourceType}, {"offline", offline},
                {"request", body}, {"soloed", soloed},         {"muted", muted},
                {"mix_changed_while_recording", mixChangedWhileRecording}};
}

Json fakeErrorJson(const std::string &message, bool warning, const std::string &type)
{
    Json entry;
    entry["command_error_type"] = type;
    entry["command_error_message"] = message;
    entry["is_warning"] = warning;
    return Json{{"errors", Json::array({entry})}};
}

// `format` is left out while it is empty, so a track whose channel format is not known shows no
// such key.
Json FakeTrack::toJson() const
{
    Json j{{"id", id},         {"name", name},         {"type", type},
                {"parent", parent}, {"color", color},       {"inactive", inactive},
                {"hidden", hidden}, {"online", online},     {"selected", selected},
                {"muted", muted},   {"soloed", soloed},     {"open", open},
                {"clips", clips},   {"input", input},       {"output", output},
                {"palette", palette}};
    if (!format.empty())
        j["format"] = format;
    return j;
}

// A missing key keeps the default, which lets a session be described with just the fields that
// matter. A key holding the wrong type throws a Json exception.
FakeTrack FakeTrack::fromJson(const Json &j)
{
    FakeTrack t;
    t.id = j.value("id", "");
    t.name = j.value("name", "");
    t.type = j.value("type", t.type);
    t.parent = j.value("parent", "");
    t.color = j.value("color", t.color);
    t.inactive = j.value("inactive", false);
    t.hidden = j.value("hidden", false);
    t.online = j.value("online", false);
    t.selected = j.value("selected", false);
    t.muted = j.value("muted", false);
    t.soloed = j.value("soloed", false);
    t.open = j.value("open", false);
    t.clips = j.value("clips", std::vector<std::string>{});
    t.input = j.value("input", "");
    t.output = j.value("output", "");
    t.palette = j.value("palette", "");
    t.format = j.value("format", "");
    return t;
}

// Finds the first track of that name, or returns nullptr. The pointer goes into the `tracks`
// vector, so adding or removing a track can leave it dangling; look the track up again afterwards.
FakeTrack *FakeSessionState::track(const std::string &name)
{
    auto it = std::find_if(tracks.begin(), tracks.end(), [&](const auto &t) { return t.name == name; });
    return it == tracks.end() ? nullptr : &*it;
}

const FakeTrack *FakeSessionState::track(const std::string &name) const
{
    // Casting const away is sound here because the other overload only searches, and the result is
    // handed out as const again.
    return const_cast<FakeSessionState *>(this)->track(name);
}

std::vector<std::string> FakeSessionState::selectedNames() const
{
    std::vector<std::string> names;
    for (const auto &t : tracks)
        if (t.selected)
            names.push_back(t.name);
    return names;
}

bool FakeSessionState::windowOpen(const std::string &kind) const
{
    return std::find(windows.begin(), windows.end(), kind) != windows.end();
}

// Keeps each kind in the list at most once: opening an open window or closing a closed one changes
// nothing. A newly opened window goes to the end.
void FakeSessionState::setWindowOpen(const std::string &kind, bool open)
{
    const auto at = std::find(windows.begin(), windows.end(), kind);
    if (open && at == windows.end())
        windows.push_back(kind);
    else if (!open && at != windows.end())
        windows.erase(at);
}

// The result ends in a slash, because exportMix() appends the file name directly. With
// EM_FD_SessionFolder and a session at "/S/Song/Song.ptx" it is "/S/Song/Bounced Files/";
// otherwise the request has to name a directory that is not empty. No folder is created here.
std::string FakeSessionState::bounceFolder(const Json &locationInfo) const
{
    if (locationInfo.value("file_destination", Json()) == "EM_FD_SessionFolder")
        return std::filesystem::path(path).parent_path().string() + "/Bounced Files/";
    const Json dir = locationInfo.value("directory", Json());
    if (!dir.is_string() || dir.get<std::string>().empty())
        refuse("no directory for the bounce");
    std::string folder = dir.get<std::string>();
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

Json FakeSessionState::toJson() const
{
    Json j;
    j["open"] = open;
    j["name"] = name;
    j["path"] = path;
    j["sample_rate"] = sampleRate;
    j["bit_depth"] = bitDepth;
    j["tracks"] = Json::array();
    for (const auto &t : tracks)
        j["tracks"].push_back(t.toJson());
    j["hardware_outputs"] = hardwareOutputs;
    j["buses"] = buses;
    // Object keys in JSON are text, so the numbers are written as strings here and turned back
    // with std::stoi in fromJson().
    j["memory_locations"] = Json::object();
    for (const auto &[number, body] : memoryLocations)
        j["memory_locations"][std::to_string(number)] = body;
    j["track_height"] = trackHeight;
    j["windows"] = windows;
    if (!openError.empty())
        j["open_error"] = openError;
    if (exportErrors > 0)
        j["export_errors"] = exportErrors;
    if (!landsOn.empty())
        j["lands_on"] = landsOn;
    j["timeline_selection"] = timelineSelection;
    // What ExportMix was asked for and wrote (read back by nobody: the
    // session file loads without it).
    j["bounces"] = Json::array();
    for (const auto &b : bounces)
        j["bounces"].push_back(b.toJson());
    return j;
}

FakeSessionState FakeSessionState::fromJson(const Json &j)
{
    FakeSessionState s;
    s.open = j.value("open", true);
    s.name = j.value("name", s.name);
    s.path = j.value("path", s.path);
    s.sampleRate = j.value("sample_rate", s.sampleRate);
    s.bitDepth = j.value("bit_depth", s.bitDepth);
    for (const auto &t : j.value("tracks", Json::array()))
        s.tracks.push_back(FakeTrack::fromJson(t));
    s.hardwareOutputs = j.value("hardware_outputs", std::vector<std::string>{});
    s.buses = j.value("buses", std::vector<std::string>{});
    // Needs a name of its own: items() only refers to the object, so calling it on the temporary
    // that value() returns would leave the loop reading a destroyed one.
    const Json locations = j.value("memory_locations", Json::object());
    for (const auto &[number, body] : locations.items())
        s.memoryLocations[std::stoi(number)] = body;
    s.trackHeight = j.value("track_height", s.trackHeight);
    s.windows = j.value("windows", s.windows);
    s.openError = j.value("open_error", std::string());
    s.exportErrors = j.value("export_errors", 0);
    s.landsOn = j.value("lands_on", std::string());
    s.timelineSelection = j.value("timeline_selection", s.timelineSelection);
    return s;
}

// Turns every refusal into a reply, so neither a FakeCommandError nor a Json exception leaves this
// method. A command that returns null answers with an empty body and no error. The Json exceptions
// come from fields of the wrong type that a command reads without checking first, for instance a
// memory location number sent as text.
FakeAnswer FakeProToolsSession::handle(const std::string &command, const std::string &bodyText)
{
    try {
        Json body = Json::object();
        if (!bodyText.empty()) {
            // With exceptions switched off, parse() returns a discarded value for bad text, which
            // allows an error message that quotes the body. An empty body never gets here and
            // counts as an empty object, so required fields are then reported as missing.
            body = Json::parse(bodyText, nullptr, false);
            if (body.is_discarded())
                refuse("request body is not JSON: " + bodyText);
        }
        const Json reply = dispatch(command, body);
        return {reply.is_null() ? std::string() : reply.dump(), std::nullopt};
    } catch (const FakeCommandError &e) {
        return {std::string(), fakeErrorJson(e.message, e.warning, e.type).dump()};
    } catch (const Json::exception &e) {
        return {std::string(), fakeErrorJson(std::string("malformed request: ") + e.what()).dump()};
    }
}

Json FakeProToolsSession::dispatch(const std::string &command, const Json &body)
{
    if (command == "OpenSession") {
        const std::string path = requireString(body, "session_path");
        require(body, "behavior_options");
        // The session left stays on disk as the commands left it, to be
        // opened again later.
        if (!state.path.empty() && state.path != path)
            knownSessions[state.path] = state;
        // Looked up after the session being left was stored, since that may have added an entry to
        // knownSessions.
        auto known = knownSessions.find(path);
        // A refused open leaves Pro Tools as it was: on the session it had,
        // or on none after a CloseSession.
        if (known != knownSessions.end() && !known->second.openError.empty())
            refuse(known->second.openError, "PT_FileNotFound");
        // Opening this path ends up in another session, the one that landsOn names. The
        // redirection is followed once: the other entry's own openError and landsOn are not looked
        // at. If the other path is not known, a blank session is made for it.
        if (known != knownSessions.end() && !known->second.landsOn.empty()) {
            const std::string elsewhere = known->second.landsOn;
            known = knownSessions.find(elsewhere);
            if (known == knownSessions.end()) {
                state = FakeSessionState{};
                state.path = elsewhere;
                state.name = baseName(elsewhere);
                state.open = true;
                return nullptr;
            }
        }
        if (known != knownSessions.end()) {
            state = known->second;
        } else {
            state = FakeSessionState{};
            state.path = path;
            state.name = baseName(path);
        }
        // A copy stored after CloseSession carries open = false, so the flag has to be set again
        // here.
        state.open = true;
        return nullptr;
    }
    // OpenSession is handled above because it is the one command that works without an open
    // session. Everything below may rely on `state` being open.
    if (!state.open)
        refuse("No open session", "PT_NoOpenedSession");

    if (command == "CloseSession") {
        // Only the flags change on closing. Path and tracks stay in `state`, so that a later
        // OpenSession can still file the closed session under its path.
        state.savedOnClose = require(body, "save_on_close") == Json(true);
        state.open = false;
        return nullptr;
    }
    if (command == "GetSessionName")
        return Json{{"session_name", state.name}};
    if (command == "GetSessionPath") {
        Json sessionPath;
        sessionPath["info"] = Json{{"is_online", true}};
        sessionPath["path"] = state.path;
        return Json{{"session_path", sessionPath}};
    }
    if (command == "GetSessionSampleRate")
        return Json{{"sample_rate", state.sampleRate}};
    if (command == "GetSessionBitDepth")
        return Json{{"current_setting", state.bitDepth}};
    if (command == "GetTrackList")
        return getTrackList(body);
    if (command == "SelectTracksByName")
        return selectTracks(body);
    // Checks that the track exists and keeps no record of the clip selection.
    if (command == "SelectAllClipsOnTrack") {
        if (!state.track(requireString(body, "track_name")))
            refuse("Track not found: " + requireString(body, "track_name"));
        return nullptr;
    }
    if (command == "SetTrackOpenState") {
        setTrackFlag(body, &FakeTrack::open);
        return nullptr;
    }
    if (command == "SetTrackMuteState") {
        setTrackFlag(body, &FakeTrack::muted);
        return nullptr;
    }
    if (command == "SetTrackSoloState") {
        setTrackFlag(body, &FakeTrack::soloed);
        return nullptr;
    }
    if (command == "CreateMemoryLocation") {
        const int number = require(body, "number").get<int>();
        if (state.memoryLocations.count(number))
            refuse("memory location " + std::to_string(number) + " is already used");
        state.memoryLocations[number] = body;
        // The whole request is stored as the location. If it asks for track heights, the height of
        // this moment is stored beside it, and SelectMemoryLocation sets it again; locations
        // without that key leave the height alone.
        const Json general = body.value("general_properties", Json::object());
        if (general.value("track_heights", false))
            state.memoryLocations[number]["kept_track_height"] = state.trackHeight;
        return nullptr;
    }
    if (command == "SelectMemoryLocation") {
        const int number = require(body, "number").get<int>();
        if (!state.memoryLocations.count(number))
            refuse("memory location " + std::to_string(number) + " does not exist");
        state.recalledMemoryLocation = number;
        const Json &kept = state.memoryLocations[number];
        if (kept.contains("kept_track_height"))
            state.trackHeight = kept["kept_track_height"].get<int>();
        return nullptr;
    }
    if (command == "ClearMemoryLocation") {
        const Json &list = require(body, "location_list");
        // One number that exists is enough for success: with location 3 in use, [3, 99] clears 3
        // and ignores 99, while [99] alone is refused.
        int cleared = 0;
        for (const auto &n : list)
            cleared += static_cast<int>(state.memoryLocations.erase(n.get<int>()));
        if (cleared == 0)
            refuse("no such memory location");
        return nullptr;
    }
    if (command == "RenameTargetTrack") {
        const std::string current = requireString(body, "current_name");
        const std::string wanted = requireString(body, "new_name");
        FakeTrack *t = state.track(current);
        if (!t)
            refuse("Track not found: " + current);
        // Names identify tracks throughout, so a rename must not create a second track of the same
        // name. Renaming a track to the name it already has is let through.
        if (current != wanted && state.track(wanted))
            refuse("Track name already in use: " + wanted);
        // Tracks refer to their folder by name, so the children of a renamed folder have to follow
        // or they would point to a parent that is gone.
        for (auto &child : state.tracks)
            if (child.parent == current)
                child.parent = wanted;
        state.track(current)->name = wanted;
        return nullptr;
    }
    if (command == "RenameTargetClip") {
        const std::string clip = requireString(body, "clip_name");
        const std::string wanted = requireString(body, "new_name");
        require(body, "rename_file");
        // The clip is renamed at the first place it is found, in track order; a clip of the same
        // name on a later track keeps its name.
        for (auto &t : state.tracks) {
            auto it = std::find(t.clips.begin(), t.clips.end(), clip);
            if (it != t.clips.end()) {
                *it = wanted;
                return nullptr;
            }
        }
        refuse("Clip not found: " + clip);
    }
    if (command == "Import")
        return import(body);
    if (command == "GetTimelineSelection") {
        requireString(body, "location_type");
        return state.timelineSelection;
    }
    if (command == "SetTimelineSelection") {
        setTimelineSelection(body);
        return nullptr;
    }
    if (command == "ExportMix")
        return exportMix(body);
    // Reached only by a command that no branch above took. As refuse() does not return, no reply
    // value is needed here.
    refuse("Command not supported by the fake: " + command, "PT_UnsupportedCommand");
}

// Inactive, hidden and selected are reported as the texts of attributeState(), the other
// attributes as plain booleans; a reader of the list has to expect both forms.
Json FakeProToolsSession::trackEntry(const FakeTrack &t) const
{
    Json attributes;
    attributes["is_inactive"] = attributeState(t.inactive);
    attributes["is_hidden"] = attributeState(t.hidden);
    attributes["is_selected"] = attributeState(t.selected);
    attributes["is_muted"] = t.muted;
    attributes["is_soloed"] = t.soloed;
    attributes["is_online"] = t.online;
    Json entry;
    entry["name"] = t.name;
    entry["type"] = t.type;
    entry["id"] = t.id;
    entry["parent_folder_name"] = t.parent;
    entry["color"] = t.color;
    entry["track_attributes"] = attributes;
    return entry;
}

Json FakeProToolsSession::getTrackList(const Json &body) const
{
    const Json &filters = require(body, "track_filter_list");
    const bool additive = require(body, "is_filter_list_additive").get<bool>();
    require(body, "pagination_request");
    if (!filters.is_array() || filters.empty())
        refuse("track_filter_list must not be empty");

    // The final comparison flips the result for an inverted filter: "Muted" with is_inverted
    // matches the tracks that are not muted.
    auto matches = [&](const FakeTrack &t, const Json &f) {
        const std::string name = f.at("filter").get<std::string>();
        bool hit = false;
        if (name == "All")
            hit = true;
        else if (name == "Selected")
            hit = t.selected;
        else if (name == "Muted")
            hit = t.muted;
        else if (name == "Soloed")
            hit = t.soloed;
        else if (name == "Hidden")
            hit = t.hidden;
        else if (name == "Inactive")
            hit = t.inactive;
        else
            refuse("unknown track filter: " + name);
        return hit != f.value("is_inverted", false);
    };

    Json list = Json::array();
    for (const auto &t : state.tracks) {
        // Additive filters are joined by "or" and so start from false, the others by "and" and
        // start from true. With the filters Selected and Muted, a track that is selected but not
        // muted is listed in the additive case and left out in the other.
        bool keep = !additive;
        for (const auto &f : filters)
            keep = additive ? (keep || matches(t, f)) : (keep && matches(t, f));
        if (keep)
            list.push_back(trackEntry(t));
    }
    const auto total = list.size();
    return Json{{"track_list", std::move(list)},
                {"pagination_response", Json{{"total", total}, {"limit", 0}, {"offset", 0}}}};
}

Json FakeProToolsSession::selectTracks(const Json &body)
{
    const auto names = requireNames(body, "track_names");
    const std::string mode = requireString(body, "selection_mode");
    require(body, "pagination_request");
    // All names are checked before a flag is touched, so one unknown name leaves the selection as
    // it was.
    for (const auto &n : names)
        if (!state.track(n))
            refuse("Track not found: " + n);
    const std::set<std::string> wanted(names.begin(), names.end());
    for (auto &t : state.tracks) {
        const bool named = wanted.count(t.name) > 0;
        if (mode == "SM_Replace")
            t.selected = named;
        else if (mode == "SM_Add")
            t.selected = t.selected || named;
        else if (mode == "SM_Subtract")
            t.selected = t.selected && !named;
        else
            refuse("unknown selection mode: " + mode);
    }
    // The reply lists the whole selection as it now stands, not just the tracks named in the
    // request.
    Json list = Json::array();
    for (const auto &t : state.tracks)
        if (t.selected)
            list.push_back(trackEntry(t));
    return Json{{"track_list", std::move(list)}};
}

// One body for the open, mute and solo commands; the member pointer says which flag to write. The
// names are checked in a loop of their own, so a request with an unknown track changes none of the
// others.
void FakeProToolsSession::setTrackFlag(const Json &body, bool FakeTrack::*flag)
{
    const auto names = requireNames(body, "track_names");
    const Json &enabled = require(body, "enabled");
    if (!enabled.is_boolean())
        refuse("enabled is not a boolean");
    for (const auto &n : names)
        if (!state.track(n))
            refuse("Track not found: " + n);
    for (const auto &n : names)
        state.track(n)->*flag = enabled.get<bool>();
}

// Takes the first free number, so a gap is filled: with "Kick" and "Kick.2" present the result is
// "Kick.1". It only looks at the tracks there now, so the caller must add the new track before
// asking for the next name.
std::string FakeProToolsSession::uniqueImportName(const std::string &base) const
{
    if (!state.track(base))
        return base;
    for (int n = 1;; ++n) {
        const std::string candidate = base + "." + std::to_string(n);
        if (!state.track(candidate))
            return candidate;
    }
}

std::string FakeProToolsSession::nextTrackId()
{
    // The counter belongs to the session object, not to `state`, so it runs on when OpenSession
    // swaps the state and does not hand out the same id twice.
    return "fake-track-" + std::to_string(m_nextId++);
}

// Adds one track per file, in the order of the list. Every check on the request comes first, so a
// refused import leaves tracks and selection alone.
Json FakeProToolsSession::import(const Json &body)
{
    if (requireString(body, "import_type") != "Audio")
        refuse("only audio imports are supported");
    const Json &audio = require(body, "audio_data");
    const auto files = requireNames(audio, "file_list");
    const std::string operation = requireString(audio, "audio_operations");
    if (operation != "AddAudio" && operation != "CopyAudio" && operation != "ConvertAudio")
        refuse("unknown audio operation: " + operation);
    if (requireString(audio, "destination") != "MD_NewTrack")
        refuse("only imports to new tracks are supported");
    if (files.empty())
        refuse("file_list is empty");

    // New tracks land in the selected routing folder, or in the folder that
    // holds the first selected track, and end up as the selection.
    std::string folder;
    for (const auto &t : state.tracks)
        if (t.selected && t.type == "TT_RoutingFolder") {
            folder = t.name;
            break;
        }
    if (folder.empty())
        for (const auto &t : state.tracks)
            if (t.selected) {
                folder = t.parent;
                break;
            }
    // Must come after the folder was worked out, which depends on the old selection.
    for (auto &t : state.tracks)
        t.selected = false;
    for (const auto &file : files) {
        std::string base = baseName(file);
        if (operation == "ConvertAudio")
            std::replace_if(base.begin(), base.end(), [](char c) { return c == '"' || c == '?'; }, '_');
        FakeTrack t;
        t.id = nextTrackId();
        // The track gets the unique name while its clip keeps the plain one. Importing
        // "/a/Kick.wav" and "/b/Kick.wav" together gives the tracks "Kick" and "Kick.1", both
        // holding a clip "Kick", since the first is already in the list when the second is named.
        t.name = uniqueImportName(base);
        t.parent = folder;
        t.selected = true;
        t.clips = {base};
        // An audio track takes the channels of its file.
        if (const auto facts = readAudioFileFacts(QString::fromStdString(file)))
            t.format = facts->channels == 1 ? "TF_Mono" : facts->channels == 2 ? "TF_Stereo" : "TF_Multichannel";
        state.tracks.push_back(t);
    }
    return nullptr;
}

void FakeProToolsSession::setTimelineSelection(const Json &body)
{
    // Changes are gathered in a copy, so a bad roll value refuses the request without half of it
    // applied. Keys that are not sent keep their old values.
    Json next = state.timelineSelection;
    for (const auto &[key, value] : body.items()) {
        // These two arrive as "TB_True" or "TB_False" but are stored as booleans, which is how
        // GetTimelineSelection then returns them.
        if (key == "pre_roll_enabled" || key == "post_roll_enabled")
            next[key] = requireTriState(body, key.c_str());
        else
            next[key] = value;
    }
    state.timelineSelection = next;
}

Json FakeProToolsSession::exportMix(const Json &body)
{
    const std::string fileName = requireString(body, "file_name");
    const std::string fileType = requireString(body, "file_type");
    const Json &sources = require(body, "mix_source_list");
    const bool offline = requireTriState(body, "offline_bounce");
    if (fileName.empty())
        refuse("file_name is empty");
    if (!sources.is_array() || sources.empty())
        refuse("mix_source_list is empty");
    static const std::map<std::string, std::string> extensions{
        {"EM_WAV", ".wav"}, {"EM_AIFF", ".aiff"}, {"EM_MP3", ".mp3"}};
    const auto ext = extensions.find(fileType);
    if (ext == extensions.end())
        refuse("unknown file_type: " + fileType);
    // A countdown of failures to come: at 2, the next two exports that reach this point are
    // refused and the third goes on. Requests already turned down by the checks above do not use
    // one up.
    if (state.exportErrors > 0) {
        --state.exportErrors;
        refuse("The bounce could not be written", "PT_UnknownError");
    }
    // The first source alone decides whether the export is refused and what is recorded as
    // source_type; the complete list stays available in the recorded body.
    const std::string sourceType = sources.at(0).value("source_type", "");
    if (std::find(refusedExportSources.begin(), refusedExportSources.end(), sourceType)
        != refusedExportSources.end())
        refuse("mix source " + sourceType + " is not available", "PT_InvalidParameter");

    const std::string folder = state.bounceFolder(require(body, "location_info"));
    const std::string path = folder + fileName + ext->second;
    if (writeBounceFiles) {
        // Served on a gRPC thread: plain standard-library file access, no Qt object.
        std::error_code error;
        // The error code is not looked at, because a folder that could not be made shows up when
        // opening the file fails just below.
        std::filesystem::create_directories(folder, error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            refuse("cannot write " + path, "PT_FileError");
        const size_t bytes = static_cast<size_t>(std::max(bounceBytes, 0));
        // Made once with no data just to learn its length, then again with the real data size, so
        // that header and data together come to exactly `bytes`. At 4096 bytes a PCM WAV gets 44
        // of header and 4052 of data. If the header would leave no room for data, or the type has
        // none, the file is filler bytes only, and 0 gives an empty file.
        std::string header = fakeBounceHeader(fileType, body.value("audio_info", Json()), state.sampleRate,
                                              state.bitDepth, 0);
        if (!header.empty() && header.size() < bytes)
            header = fakeBounceHeader(fileType, body.value("audio_info", Json()), state.sampleRate, state.bitDepth,
                                      bytes - header.size());
        else
            header.clear();
        out << header << std::string(bytes - header.size(), '\x01');
    }
    // Recorded only once the file was written, so a refused export leaves no entry; with
    // writeBounceFiles off the entry is made all the same. The solo and mute names are copied as
    // they are now, and later changes do not alter them.
    FakeBounce bounce{path, sourceType, offline ? "TB_True" : "TB_False", body};
    for (const auto &t : state.tracks) {
        if (t.soloed)
            bounce.soloed.push_back(t.name);
        if (t.muted)
            bounce.muted.push_back(t.name);
    }
    state.bounces.push_back(std::move(bounce));
    return nullptr;
}

} // namespace velto::test
