/*
 * Turns the raw text of a failed import into one sentence for the user through a chain of tests in
 * which the first match wins. Two fields are cut out of the text with a regular expression instead
 * of a JSON parse, so a prefix before the JSON or plain text without any does no harm. Known
 * phrases are looked for first, then the error type is compared with fixed lists, and at the end
 * the message itself is quoted, or a general sentence is given. Nothing is kept between calls, but
 * the order of the tests decides the result.
 */
#include "core/daw/track_operations/import_error_messages.h"

#include <QRegularExpression>
#include <QStringList>

#include <initializer_list>

namespace velto {

namespace {

// The quoted value after the first `"field": ` in the raw text, with \" read
// as a quote and \n as a blank, trimmed; "" when the field is not there.
QString extractField(const QString &raw, const QString &field)
{
    // The captured part takes plain characters or a backslash with the character after it, so an
    // escaped quote does not end the value: for "Track \"Kick\" is busy" the capture runs to the
    // last quote. Only a quoted value matches; a number or null counts as a missing field.
    const QRegularExpression pattern(u'"' + QRegularExpression::escape(field) +
                                         QStringLiteral("\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\""),
                                     QRegularExpression::DotMatchesEverythingOption);
    const auto match = pattern.match(raw);
    if (!match.hasMatch())
        return {};
    QString value = match.captured(1);
    // Only these two escapes are decoded; others, such as \t, stay in the text as they were
    // written.
    value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    value.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    return value.trimmed();
}

// The comparison is exact and case-sensitive. A missing type field arrives as "" and matches none
// of the lists.
bool isOneOf(const QString &type, std::initializer_list<const char *> types)
{
    for (const char *t : types)
        if (type == QLatin1String(t))
            return true;
    return false;
}

} // namespace

// Most branches return a fixed sentence, so failures of the same kind give equal strings and fall
// into one group. The branches that quote the message give a different string for each different
// message.
QString humanizeImportError(const QString &raw)
{
    const QString type = extractField(raw, QStringLiteral("command_error_type"));
    const QString message = extractField(raw, QStringLiteral("command_error_message"));
    // The lowered copies serve the phrase searches only; `message` keeps its case because it may
    // be shown to the user.
    const QString lower = raw.toLower();
    const QString lowerMessage = message.toLower();

    // This looks through the whole text, so it also works without JSON. It stands before the type
    // tests because the phrase says more than the type: a PT_InvalidParameter reply that contains
    // it gets the track limit sentence.
    if (lower.contains(QLatin1String("maximum number of audio tracks")))
        return QStringLiteral("You've reached the maximum number of audio tracks for the current Pro Tools "
                              "configuration. Free up tracks or open a session with available track slots, then "
                              "try again.");
    // Both phrases must be in the message field itself; the same words elsewhere in the raw text
    // do not count.
    if (lowerMessage.contains(QLatin1String("memory location")) && lowerMessage.contains(QLatin1String("already used")))
        return QStringLiteral("A Pro Tools memory location used by Velto is already taken. Clear marker #999 in "
                              "Pro Tools (or reopen the session), then try again.");
    if (lower.contains(QLatin1String("not connected")))
        return QStringLiteral("Velto lost the connection to Pro Tools. Make sure Pro Tools is running with a "
                              "session open, then try again.");
    // Both spellings are needed, as "timed out" does not contain "timeout".
    if (lower.contains(QLatin1String("timeout")) || lower.contains(QLatin1String("timed out")))
        return QStringLiteral("Pro Tools did not respond in time. It may still be busy importing or converting "
                              "files (large sessions and slow/external drives take longer), or a dialog/window is "
                              "blocking automation. Check Pro Tools, close any open dialog, and try again.");
    if (isOneOf(type, {"PT_HostIsBusy"}))
        return QStringLiteral("Pro Tools is busy. Wait for the current operation to finish, or close any open "
                              "dialog/window, then try again.");
    if (isOneOf(type, {"PT_HostNotReady"}))
        return QStringLiteral("Pro Tools is not ready to receive commands. Make sure no dialog/window is open and "
                              "a session is loaded, then try again.");
    if (isOneOf(type, {"PT_CommandTimeout"}))
        return QStringLiteral("Pro Tools did not respond in time — it likely has a dialog or window open that "
                              "blocks automation. Close it and try again.");
    if (isOneOf(type, {"PT_NoOpenedSession"}))
        return QStringLiteral("No Pro Tools session is open. Open or create a session, then try again.");
    if (isOneOf(type, {"PT_ReadOnlySession"}))
        return QStringLiteral("The Pro Tools session is read-only. Save it as a writable session, then try again.");
    if (isOneOf(type, {"PT_RecordDrive"}))
        return QStringLiteral("The session audio drive is not valid for import. Check the session storage "
                              "location, then try again.");
    if (isOneOf(type, {"PT_FileNotFound"}))
        return QStringLiteral("One or more audio files could not be found. Check that the files still exist, then "
                              "try again.");
    if (isOneOf(type, {"PT_SampleRateMismatch"}))
        return QStringLiteral("The audio sample rate does not match the session. Convert the files or change the "
                              "session sample rate, then try again.");
    if (isOneOf(type, {"PT_Forbidden", "PT_ForbiddenTrackType"}))
        return QStringLiteral("Pro Tools does not allow importing onto this track type. Check the target track and "
                              "routing, then try again.");
    if (isOneOf(type, {"PT_NoTrackFound", "PT_NoTracksFound"}))
        return QStringLiteral("The target track could not be found in the Pro Tools session. Refresh the session, "
                              "then try again.");
    if (isOneOf(type, {"PT_NoSelection", "PT_NoClipsFound"}))
        return QStringLiteral("Nothing was available to import. Check your selection and tracks, then try again.");
    if (isOneOf(type, {"PT_NoDspHardwareFound"}))
        return QStringLiteral("No audio hardware was found by Pro Tools. Check your audio device, then try again.");
    if (isOneOf(type, {"PT_UnsupportedCommand", "PT_DeprecatedParameter", "PT_DeprecatedParameterValue"}))
        return QStringLiteral("This Pro Tools version does not support the import command Velto used. Update Pro "
                              "Tools (or Velto), then try again.");
    if (isOneOf(type, {"PT_ResponseLengthExceeded"}))
        return QStringLiteral("Pro Tools returned more data than Velto can handle. Import fewer tracks at a time, "
                              "then try again.");
    // These types say little on their own, so the message is added in brackets. Without one the
    // sentence runs straight on to ". Close any open".
    if (isOneOf(type, {"PT_InvalidParameter", "PT_ArgumentOutOfRange", "PT_InvalidTask", "PT_InvalidSelection"})) {
        QString text = QStringLiteral("Pro Tools rejected an import parameter");
        if (!message.isEmpty())
            text += QStringLiteral(" (") + message + u')';
        return text + QStringLiteral(". Close any open Pro Tools dialog/window, then try again.");
    }
    // A type that no list above names still gets its message shown.
    if (!message.isEmpty())
        return QStringLiteral("Pro Tools could not complete the import: ") + message +
               QStringLiteral(". Close any open Pro Tools dialog/window, then try again.");
    // Reached when neither a phrase, a type nor a message was found, empty text included.
    return QStringLiteral("Pro Tools could not complete the import. Make sure no Pro Tools dialog or window is "
                          "open, then try again.");
}

} // namespace velto
