/*
 * Feeds raw import failure texts to humanizeImportError and compares the result with the full
 * sentence a user should read. The expected sentences stand first as constants, followed by
 * helpers that build the two variable ones and the raw text of an error reply. A single table then
 * pairs raw texts with sentences. Some rows match several rules at once, so the table fixes the
 * order of the rules as well as their wording.
 */
#include "core/daw/track_operations/import_error_messages.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

// The expected texts are spelled out in full, so a change of wording in the program must be
// repeated in these constants.
const QString kMaxTracks = QStringLiteral(
    "You've reached the maximum number of audio tracks for the current Pro Tools configuration. Free up tracks or "
    "open a session with available track slots, then try again.");
const QString kMemoryLocation = QStringLiteral(
    "A Pro Tools memory location used by Velto is already taken. Clear marker #999 in Pro Tools (or reopen the "
    "session), then try again.");
// Chosen by the phrase "not connected", with or without an error reply around it. It outranks a
// time-out, as "Not connected (timeout)" shows.
const QString kNotConnected = QStringLiteral(
    "Velto lost the connection to Pro Tools. Make sure Pro Tools is running with a session open, then try again.");
// Both "timeout" and "timed out" lead here, ignoring letter case. The phrase may also sit in the
// type name, which is why PT_CommandTimeout gets this text whatever its message says about
// waiting.
const QString kTimeout = QStringLiteral(
    "Pro Tools did not respond in time. It may still be busy importing or converting files (large sessions and "
    "slow/external drives take longer), or a dialog/window is blocking automation. Check Pro Tools, close any open "
    "dialog, and try again.");
// A busy host gets this text when no phrase rule has matched before: the same type with the
// message "Request timeout" gives the time-out text.
const QString kBusy = QStringLiteral(
    "Pro Tools is busy. Wait for the current operation to finish, or close any open dialog/window, then try again.");
const QString kNotReady = QStringLiteral(
    "Pro Tools is not ready to receive commands. Make sure no dialog/window is open and a session is loaded, then "
    "try again.");
const QString kNoSession =
    QStringLiteral("No Pro Tools session is open. Open or create a session, then try again.");
const QString kReadOnly =
    QStringLiteral("The Pro Tools session is read-only. Save it as a writable session, then try again.");
const QString kRecordDrive = QStringLiteral(
    "The session audio drive is not valid for import. Check the session storage location, then try again.");
const QString kFileNotFound = QStringLiteral(
    "One or more audio files could not be found. Check that the files still exist, then try again.");
const QString kSampleRate = QStringLiteral(
    "The audio sample rate does not match the session. Convert the files or change the session sample rate, then "
    "try again.");
const QString kForbidden = QStringLiteral(
    "Pro Tools does not allow importing onto this track type. Check the target track and routing, then try again.");
// The singular and plural types, PT_NoTrackFound and PT_NoTracksFound, share this text.
const QString kNoTrack = QStringLiteral(
    "The target track could not be found in the Pro Tools session. Refresh the session, then try again.");
const QString kNothing =
    QStringLiteral("Nothing was available to import. Check your selection and tracks, then try again.");
const QString kNoHardware =
    QStringLiteral("No audio hardware was found by Pro Tools. Check your audio device, then try again.");
// Covers the unsupported command and the two deprecated parameter types.
const QString kUnsupported = QStringLiteral(
    "This Pro Tools version does not support the import command Velto used. Update Pro Tools (or Velto), then try "
    "again.");
const QString kTooLong = QStringLiteral(
    "Pro Tools returned more data than Velto can handle. Import fewer tracks at a time, then try again.");
// The last resort: a reply of unlisted type without a message, plain text that no rule knows, and
// an empty string end here.
const QString kGeneric = QStringLiteral(
    "Pro Tools could not complete the import. Make sure no Pro Tools dialog or window is open, then try again.");

// The detail brings its own leading blank and brackets, as in " (Bad Name)", so an empty one
// leaves no gap before the full stop.
QString rejected(const QString &detail)
{
    return QStringLiteral("Pro Tools rejected an import parameter") + detail +
           QStringLiteral(". Close any open Pro Tools dialog/window, then try again.");
}

// Used for an unlisted type that does carry a message. The message keeps its letter case, so "Disk
// Full" is shown as it came.
QString couldNot(const QString &message)
{
    return QStringLiteral("Pro Tools could not complete the import: ") + message +
           QStringLiteral(". Close any open Pro Tools dialog/window, then try again.");
}

// The text an import failure carries for a PTSL error reply.
QString reply(const char *type, const char *message)
{
    // The message goes into the JSON text unescaped, so a caller that wants a quote or line break
    // in it must pass it already escaped. One arg call fills in both values, which keeps a "%2"
    // inside the first from being replaced.
    return QStringLiteral("Import failed: [{\"command_error_type\":\"%1\",\"command_error_message\":\"%2\","
                          "\"is_warning\":false}]")
        .arg(QString::fromUtf8(type), QString::fromUtf8(message));
}

TEST(HumanizeImportErrorTest, FirstMatchingRuleGivesTheText)
{
    struct Case {
        const char *what;
        QString raw;
        QString text;
    };
    // The first row satisfies three rules, track limit, lost connection and busy type, and must
    // give the track limit. The memory location rule reads the message field alone, so the same
    // words under "detail" are ignored. Phrases match in any letter case but types do not:
    // "pt_hostisbusy" falls through to the general text. In the escaped row the message is
    // decoded, its line break becomes a blank and its outer blanks go, which leaves: Track "Kick"
    // is locked.
    const std::vector<Case> cases = {
        {"track limit, before everything", reply("PT_HostIsBusy", "Maximum Number of Audio Tracks reached; not connected"),
         kMaxTracks},
        {"memory location in the message", reply("PT_InvalidParameter", "Memory Location 999 is Already Used"),
         kMemoryLocation},
        {"memory location outside the message is no match",
         QStringLiteral("Import failed: {\"command_error_type\":\"PT_InvalidParameter\",\"command_error_message\":"
                        "\"bad\",\"detail\":\"memory location already used\"}"),
         rejected(QStringLiteral(" (bad)"))},
        {"memory location before connection", reply("PT_Unknown", "memory location already used, not connected"),
         kMemoryLocation},
        {"client not connected", QStringLiteral("Not connected. Call connect() first."), kNotConnected},
        {"connection before time-out", reply("PT_CommandTimeout", "Not connected (timeout)"), kNotConnected},
        {"PTSL time-out", QStringLiteral("PTSL timeout after 30s for command Import"), kTimeout},
        {"registration timed out", QStringLiteral("PTSL registration Timed Out after 8s"), kTimeout},
        {"time-out before the busy type", reply("PT_HostIsBusy", "Request timeout"), kTimeout},
        {"busy", reply("PT_HostIsBusy", "busy"), kBusy},
        {"not ready", reply("PT_HostNotReady", ""), kNotReady},
        // The type name itself holds "timeout", so the time-out rule answers first.
        {"command time-out type", reply("PT_CommandTimeout", "waited"), kTimeout},
        {"no session", reply("PT_NoOpenedSession", ""), kNoSession},
        {"read-only", reply("PT_ReadOnlySession", ""), kReadOnly},
        {"record drive", reply("PT_RecordDrive", ""), kRecordDrive},
        {"file not found", reply("PT_FileNotFound", "/a.wav"), kFileNotFound},
        {"sample rate", reply("PT_SampleRateMismatch", ""), kSampleRate},
        {"forbidden", reply("PT_Forbidden", ""), kForbidden},
        {"forbidden track type", reply("PT_ForbiddenTrackType", ""), kForbidden},
        {"no track found", reply("PT_NoTrackFound", ""), kNoTrack},
        {"no tracks found", reply("PT_NoTracksFound", ""), kNoTrack},
        {"no selection", reply("PT_NoSelection", ""), kNothing},
        {"no clips", reply("PT_NoClipsFound", ""), kNothing},
        {"no hardware", reply("PT_NoDspHardwareFound", ""), kNoHardware},
        {"unsupported", reply("PT_UnsupportedCommand", ""), kUnsupported},
        {"deprecated parameter", reply("PT_DeprecatedParameter", ""), kUnsupported},
        {"deprecated value", reply("PT_DeprecatedParameterValue", ""), kUnsupported},
        {"response too long", reply("PT_ResponseLengthExceeded", ""), kTooLong},
        {"invalid parameter with message", reply("PT_InvalidParameter", "Bad Name"), rejected(" (Bad Name)")},
        {"out of range without message", reply("PT_ArgumentOutOfRange", ""), rejected("")},
        {"invalid task", reply("PT_InvalidTask", "x"), rejected(" (x)")},
        {"invalid selection", reply("PT_InvalidSelection", ""), rejected("")},
        {"types compare exactly", reply("pt_hostisbusy", ""), kGeneric},
        {"other type with message, unchanged case", reply("PT_Unknown", "Disk Full"), couldNot("Disk Full")},
        {"escaped quote and line break in the message",
         reply("PT_Unknown", "  Track \\\"Kick\\\" is\\nlocked "), couldNot("Track \"Kick\" is locked")},
        {"blanks around the colon", QStringLiteral("{\"command_error_type\" :\n \"PT_FileNotFound\"}"),
         kFileNotFound},
        {"the first occurrence counts",
         QStringLiteral("{\"command_error_type\":\"PT_HostIsBusy\"} {\"command_error_type\":\"PT_RecordDrive\"}"),
         kBusy},
        {"other failure", QStringLiteral("Something odd happened"), kGeneric},
        {"empty", QString(), kGeneric},
    };
    // The checks do not stop the loop, so one wrong row does not hide the rows after it.
    for (const auto &c : cases)
        EXPECT_EQ(humanizeImportError(c.raw), c.text) << c.what;
}

} // namespace
} // namespace velto
