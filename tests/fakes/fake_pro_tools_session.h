#pragma once

// The in-memory Pro Tools session behind the fake PTSL server: tracks,
// memory locations, timeline selection and bounces, and the answers Pro
// Tools gives to the commands the program sends. Plain data, no locking:
// FakeProTools serialises access.

#include "core/utils/json.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {

struct FakeTrack {
    std::string id{};
    std::string name;
    std::string type = "TT_Audio"; // "TT_RoutingFolder", "TT_Aux", "TT_Audio", ...
    std::string parent{};            // routing folder name; empty at top level
    std::string color = "#ff4a90d9";
    bool inactive = false;
    bool hidden = false;
    bool online = false;
    bool selected = false;
    bool muted = false;
    bool soloed = false;
    bool open = false; // folders only
    std::string input{};   // routing folders: the bus that feeds them
    std::string output{};  // what the track's output selector shows
    std::string palette{}; // the Color Palette cell last applied, "ROW_COLUMN"
    std::vector<std::string> clips{};
    std::string format{}; // "TF_Mono", "TF_Stereo": an imported track's, from its file

    Json toJson() const;
    static FakeTrack fromJson(const Json &j);
};

// A track holding one clip named as the track.
inline FakeTrack fakeTrack(std::string id, std::string name, std::string type = "TT_Audio", std::string parent = {})
{
    FakeTrack t;
    t.id = std::move(id);
    t.name = std::move(name);
    t.type = std::move(type);
    t.parent = std::move(parent);
    t.clips = {t.name};
    return t;
}

struct FakeBounce {
    std::string path;  // file written
    std::string sourceType;
    std::string offline;
    Json body;         // the request body
    // A real-time bounce whose tracks' solo or mute changed while it grew:
    // the file recorded the wrong mix.
    bool mixChangedWhileRecording = false;
    // The tracks soloed and muted when the bounce started: what it holds.
    std::vector<std::string> soloed{};
    std::vector<std::string> muted{};

    Json toJson() const;
};

// The start of an audio file as ExportMix writes it for the request's
// "file_type" and "audio_info" (rate, depth, mono or interleaved; the
// session's rate and depth where the request names none), announcing
// `dataBytes` bytes of samples: a WAV or an AIFF header, nothing for MP3.
std::string fakeBounceHeader(const std::string &fileType, const Json &audioInfo, const std::string &sessionRate,
                             const std::string &sessionDepth, size_t dataBytes);

struct FakeSessionState {
    bool open = true;
    std::string name = "Fake Session";
    std::string path = "/tmp/Fake Session/Fake Session.ptx";
    std::string sampleRate = "SR_48000";
    std::string bitDepth = "Bit24";
    std::vector<FakeTrack> tracks;
    // The I/O Setup: hardware outputs and buses, by name.
    std::vector<std::string> hardwareOutputs;
    std::vector<std::string> buses;
    std::map<int, Json> memoryLocations; // number -> the create body
    std::optional<int> recalledMemoryLocation;
    // The height of the tracks in the Edit window, in the steps the track
    // height script counts ("track_height"); a memory location that keeps
    // track heights keeps this one and puts it back when recalled.
    int trackHeight = 4;
    // The windows of Pro Tools that are open, by kind: "Edit", "Mix",
    // "Strip Silence" ("windows").
    std::vector<std::string> windows{"Edit"};
    bool windowOpen(const std::string &kind) const;
    void setWindowOpen(const std::string &kind, bool open);
    // A session on disk that Pro Tools cannot open: OpenSession of its path
    // is refused with this text ("open_error"; empty: it opens).
    std::string openError;
    // The next this many ExportMix requests in this session are refused
    // with a real error ("export_errors"; each source type asked counts).
    int exportErrors = 0;
    // A session on disk whose open lands on another one: OpenSession of its
    // path answers as a success, but Pro Tools shows the session at this
    // path ("lands_on"; empty: it opens itself), as when a same-named
    // session elsewhere was picked up from a recent list.
    std::string landsOn;
    Json timelineSelection = Json{{"in_time", "0"}, {"out_time", "0"},
                                  {"pre_roll_enabled", false}, {"post_roll_enabled", false}};
    std::vector<FakeBounce> bounces;
    bool savedOnClose = false;

    FakeTrack *track(const std::string &name);
    const FakeTrack *track(const std::string &name) const;
    std::vector<std::string> selectedNames() const;
    // Where ExportMix writes for the given "location_info" (with "/").
    std::string bounceFolder(const Json &locationInfo) const;

    Json toJson() const;
    static FakeSessionState fromJson(const Json &j);
};

// A refusal, answered as Pro Tools' error JSON.
struct FakeCommandError {
    std::string message;
    std::string type = "PT_InvalidParameter";
    bool warning = false;
};

// The error JSON Pro Tools sends: {"errors": [{...}]}.
Json fakeErrorJson(const std::string &message, bool warning = false,
                   const std::string &type = "PT_InvalidParameter");

struct FakeAnswer {
    std::string body; // the reply body text ("" when the command returns nothing)
    std::optional<std::string> errorJson;
};

class FakeProToolsSession {
public:
    FakeSessionState state;
    std::vector<std::string> refusedExportSources; // e.g. "Output"
    // What ExportMix writes: this many bytes at once (0: an empty file), or
    // no file at all while the bounce is still accepted. A WAV or AIFF file
    // that has room for it starts with the header of the requested format.
    int bounceBytes = 4096;
    bool writeBounceFiles = true;
    // Sessions that OpenSession can load, by path.
    std::map<std::string, FakeSessionState> knownSessions;

    // Answers one command (by name); a malformed or refused request becomes
    // an error answer, as Pro Tools does it.
    FakeAnswer handle(const std::string &command, const std::string &bodyText);

private:
    Json dispatch(const std::string &command, const Json &body);
    Json trackEntry(const FakeTrack &t) const;
    Json getTrackList(const Json &body) const;
    Json selectTracks(const Json &body);
    void setTrackFlag(const Json &body, bool FakeTrack::*flag);
    Json import(const Json &body);
    Json exportMix(const Json &body);
    void setTimelineSelection(const Json &body);
    std::string uniqueImportName(const std::string &base) const;
    std::string nextTrackId();

    int m_nextId = 1;
};

} // namespace velto::test
