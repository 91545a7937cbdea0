#pragma once

// The PTSL envelope as the program sees it: plain values, no gRPC or
// protobuf type. The transport library (libVeltoPtsl) turns these into the
// wire messages of ptsl_envelope.proto field by field and back.

#include <optional>
#include <string>

namespace velto {

// The commands the program sends, by their Pro Tools numbers (the same
// numbers as the envelope's CommandId).
enum class PtslCommand : int {
    CommandIdUnset = 0,
    OpenSession = 1,
    Import = 2,
    GetTrackList = 3,
    SelectAllClipsOnTrack = 4,
    RenameTargetTrack = 8,
    CloseSession = 17,
    ExportMix = 28,
    GetSessionSampleRate = 35,
    GetSessionBitDepth = 36,
    GetSessionName = 42,
    GetSessionPath = 43,
    ClearMemoryLocation = 61,
    RenameTargetClip = 63,
    RegisterConnection = 70,
    CreateMemoryLocation = 71,
    SelectTracksByName = 73,
    SetTimelineSelection = 81,
    GetTimelineSelection = 82,
    SelectMemoryLocation = 84,
    SetTrackMuteState = 85,
    SetTrackSoloState = 86,
    SetTrackOpenState = 96,
};

// One request: the header's command, version and session id, and the JSON
// body. An absent session id or body is left out of the envelope (an empty
// one is sent as empty).
struct PtslRequest {
    PtslCommand command = PtslCommand::CommandIdUnset;
    int version = 0;
    std::optional<std::string> sessionId;
    std::optional<std::string> bodyJson;
};

// One reply: the JSON body and, when Pro Tools sent one, the error JSON.
struct PtslResponse {
    std::string bodyJson;
    std::optional<std::string> errorJson;
};

// What one call brought back. Filled on a transport thread and handed to
// the event loop through a QFuture; it holds plain values only.
struct PtslCallResult {
    int statusCode = 0; // the gRPC status code; 0 is OK
    std::string statusMessage;
    PtslResponse response;
};

// The status codes the program itself gives a call that never reached the
// transport.
inline constexpr int kPtslStatusUnavailable = 14;
// gRPC's status of a call whose deadline passed.
inline constexpr int kPtslStatusDeadlineExceeded = 4;

} // namespace velto
