/*
 * Turns raw replies and transport results into what the command methods work with: decoded JSON
 * objects, a yes or no on errors, and readable text for codes. The functions keep no state, so
 * callers decide the order, such as whether the body or the error is looked at first.
 */
#include "core/daw/ptsl/ptsl_reply.h"

#include "core/daw/ptsl/ptsl_errors.h"

namespace velto {

namespace {
const char *statusName(int code)
{
    // Indexed by the gRPC status code, so the order must not change: 4 gives "DEADLINE_EXCEEDED"
    // and 14 "UNAVAILABLE". A code outside 0 to 16 gives "UNKNOWN".
    static const char *const names[] = {
        "OK", "CANCELLED", "UNKNOWN", "INVALID_ARGUMENT", "DEADLINE_EXCEEDED", "NOT_FOUND",
        "ALREADY_EXISTS", "PERMISSION_DENIED", "RESOURCE_EXHAUSTED", "FAILED_PRECONDITION",
        "ABORTED", "OUT_OF_RANGE", "UNIMPLEMENTED", "INTERNAL", "UNAVAILABLE", "DATA_LOSS",
        "UNAUTHENTICATED"};
    if (code >= 0 && code < static_cast<int>(std::size(names)))
        return names[code];
    return "UNKNOWN";
}
} // namespace

QString commandName(int command)
{
    // There is no default case, so compilers can warn when a new command has no name here. Numbers
    // outside the enum leave the switch and are returned as digits, 9 as "9".
    switch (static_cast<PtslCommand>(command)) {
#define VELTO_PTSL_COMMAND_NAME(name)                                                                        \
    case PtslCommand::name:                                                                                  \
        return QStringLiteral(#name);
        VELTO_PTSL_COMMAND_NAME(CommandIdUnset)
        VELTO_PTSL_COMMAND_NAME(OpenSession)
        VELTO_PTSL_COMMAND_NAME(Import)
        VELTO_PTSL_COMMAND_NAME(GetTrackList)
        VELTO_PTSL_COMMAND_NAME(SelectAllClipsOnTrack)
        VELTO_PTSL_COMMAND_NAME(RenameTargetTrack)
        VELTO_PTSL_COMMAND_NAME(CloseSession)
        VELTO_PTSL_COMMAND_NAME(ExportMix)
        VELTO_PTSL_COMMAND_NAME(GetSessionSampleRate)
        VELTO_PTSL_COMMAND_NAME(GetSessionBitDepth)
        VELTO_PTSL_COMMAND_NAME(GetSessionName)
        VELTO_PTSL_COMMAND_NAME(GetSessionPath)
        VELTO_PTSL_COMMAND_NAME(ClearMemoryLocation)
        VELTO_PTSL_COMMAND_NAME(RenameTargetClip)
        VELTO_PTSL_COMMAND_NAME(RegisterConnection)
        VELTO_PTSL_COMMAND_NAME(CreateMemoryLocation)
        VELTO_PTSL_COMMAND_NAME(SelectTracksByName)
        VELTO_PTSL_COMMAND_NAME(SetTimelineSelection)
        VELTO_PTSL_COMMAND_NAME(GetTimelineSelection)
        VELTO_PTSL_COMMAND_NAME(SelectMemoryLocation)
        VELTO_PTSL_COMMAND_NAME(SetTrackMuteState)
        VELTO_PTSL_COMMAND_NAME(SetTrackSoloState)
        VELTO_PTSL_COMMAND_NAME(SetTrackOpenState)
#undef VELTO_PTSL_COMMAND_NAME
    }
    return QString::number(command);
}

QString commandName(PtslCommand command) { return commandName(static_cast<int>(command)); }

QString transportErrorText(const PtslCallResult &result)
{
    // The message is filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("gRPC Error (code: %1, codeName: %2, message: %3)")
        .arg(result.statusCode)
        .arg(QString::fromLatin1(statusName(result.statusCode)))
        .arg(QString::fromStdString(result.statusMessage));
}

// Blank error text counts as no error.
bool hasErrorJson(const PtslResponse &response)
{
    return response.errorJson && !QString::fromStdString(*response.errorJson).trimmed().isEmpty();
}

// An empty body fails to parse and so throws; callers that accept one must test for it first.
Json decodeObject(const PtslResponse &response)
{
    Json body;
    try {
        body = json::parse(response.bodyJson);
    } catch (const JsonDecodeError &e) {
        // Rethrown as `PtslError` so that callers meet one error type for unusable replies.
        throw PtslError(e.message());
    }
    if (!body.is_object())
        throw PtslError(QStringLiteral("Expected a JSON object in the reply, got: ")
                        + QString::fromStdString(response.bodyJson));
    return body;
}

} // namespace velto
