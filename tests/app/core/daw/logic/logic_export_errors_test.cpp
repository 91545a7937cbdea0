/*
 * Pins how raw failure details from the Logic helper and the local server become texts a user can
 * act on. One table feeds details to logicErrorText and compares the whole result, which ends with
 * the detail in parentheses so that the cause stays visible. The second test covers the
 * exceptions, which put "Logic export stopped: " in front and reuse the same translation for their
 * detail. Wording is compared character by character, so a change to a text has to be made here as
 * well.
 */
#include "core/daw/logic/logic_export_errors.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The choice of text depends on the detail alone. For preparePrint details the step label before
// the colon decides, and labels with a letter stand apart: 1b is a side panel while 1 is a plug-in
// window, and 3b is the channel labels while 3 is the filters. An unknown step such as 9, or a
// known step without its colon, gets the generic text.
TEST(LogicErrorTextTest, ServerDetailsBecomeUserTexts)
{
    struct Case {
        // A leading "AX helper: " is dropped, both for matching and in the copy in parentheses.
        // "AX helper not available" has no colon after the prefix and is kept whole.
        QString detail;
        // The complete text expected, with the detail in parentheses at the end.
        QString text;
    };
    // Used for details that no rule recognises; the detail that follows is then the only clue to
    // the cause.
    const QString generic = QStringLiteral("Something went wrong while controlling Logic.");
    // Starts with a space because it is joined directly to the sentence before it.
    const QString retryKestro = QStringLiteral(" Restart Kestro and retry.");
    // Names are taken out of bracketed lists. In step 1, the quoted titles give "Channel EQ, Piano
    // Roll", and the backslashes before the closing quote are left out. With no list, or with the
    // brackets the wrong way round as in "] backwards [", the sentence closes without names. Step
    // 3 puts "Audio, MIDI" in parentheses only when a list is there. For the layout rows, "Tracks
    // | Mixer | Library" blames the last panel, Library, for covering the Mixer, while "Tracks |
    // Library" has no Mixer, so the Mixer counts as not open.
    const Case cases[] = {
        {QStringLiteral("AX helper: preparePrint step 0: dock"),
         QStringLiteral("The Logic project window could not be restored from the Dock. Click the project in "
                        "the Dock and retry. (preparePrint step 0: dock)")},
        {QStringLiteral("AX helper: preparePrint step 1: could not close [\"Channel EQ\" [AXWindow], "
                        "\"Piano Roll\\\\\" [AXWindow]]"),
         QStringLiteral("Some plug-in or editor windows could not be closed: Channel EQ, Piano Roll. Close "
                        "them and retry. (preparePrint step 1: could not close [\"Channel EQ\" [AXWindow], "
                        "\"Piano Roll\\\\\" [AXWindow]])")},
        {QStringLiteral("preparePrint step 1: nothing listed"),
         QStringLiteral("Some plug-in or editor windows could not be closed. Close them and retry. "
                        "(preparePrint step 1: nothing listed)")},
        {QStringLiteral("preparePrint step 1b: [Library [AXGroup]]"),
         QStringLiteral("A side panel could not be closed: Library. Close it from Logic's View menu and retry. "
                        "(preparePrint step 1b: [Library [AXGroup]])")},
        {QStringLiteral("preparePrint step 1b: ] backwards ["),
         QStringLiteral("A side panel could not be closed. Close it from Logic's View menu and retry. "
                        "(preparePrint step 1b: ] backwards [)")},
        {QStringLiteral("preparePrint step 2: x"),
         QStringLiteral("The Mixer could not be opened. Open it from View > Show Mixer and retry. "
                        "(preparePrint step 2: x)")},
        {QStringLiteral("preparePrint step 3b: x"),
         QStringLiteral("The Mixer channel labels could not be turned on. Turn on Type and Number Label from "
                        "the Mixer's View > Channel Strip Components menu and retry. (preparePrint step 3b: x)")},
        {QStringLiteral("preparePrint step 3: filters off"),
         QStringLiteral("The Mixer could not be set to the All view with all filters on. Turn them on in the "
                        "Mixer and retry. (preparePrint step 3: filters off)")},
        {QStringLiteral("preparePrint step 3: [Audio, MIDI]"),
         QStringLiteral("The Mixer could not be set to the All view with all filters on (Audio, MIDI). Turn "
                        "them on in the Mixer and retry. (preparePrint step 3: [Audio, MIDI])")},
        {QStringLiteral("preparePrint step 4: x"),
         QStringLiteral("The Solo/Mute buttons could not be brought into view. Make the Logic window taller "
                        "and retry. (preparePrint step 4: x)")},
        {QStringLiteral("preparePrint step 9: x"), generic + QStringLiteral(" (preparePrint step 9: x)")},
        {QStringLiteral("preparePrint step 2 without colon"),
         generic + QStringLiteral(" (preparePrint step 2 without colon)")},
        {QStringLiteral("Mixer is not the last panel. Layout: Tracks | Mixer | Library"),
         QStringLiteral("The Mixer is covered by the Library panel. Close it from Logic's View menu and retry. "
                        "(Mixer is not the last panel. Layout: Tracks | Mixer | Library)")},
        {QStringLiteral("Mixer is not the last panel. Layout: Tracks | Library"),
         QStringLiteral("The Mixer is not open. Open it from View > Show Mixer and retry. "
                        "(Mixer is not the last panel. Layout: Tracks | Library)")},
        {QStringLiteral("Bounce range not set (start 1 1 1 1)"),
         QStringLiteral("The time range could not be set in Logic's Bounce window. Check Start and End in the "
                        "Time range card and retry. (Bounce range not set (start 1 1 1 1))")},
        {QStringLiteral("File > Bounce > Project or Section missing"),
         QStringLiteral("Logic's Bounce window could not be opened. Close any open dialog in Logic and retry. "
                        "(File > Bounce > Project or Section missing)")},
        {QStringLiteral("Bounce window did not open in 5 s"),
         QStringLiteral("Logic's Bounce window could not be opened. Close any open dialog in Logic and retry. "
                        "(Bounce window did not open in 5 s)")},
        {QStringLiteral("Logic is in Simplified Mode"),
         QStringLiteral("Logic is in Simplified Mode, which hides the Mixer controls Velto needs. Turn on Logic "
                        "Pro > Settings > Advanced > Enable Complete Features and retry. (Logic is in "
                        "Simplified Mode)")},
        {QStringLiteral("AX helper: Logic Pro is not in front"),
         QStringLiteral("Logic could not be brought to the front. Click on Logic and retry. (Logic Pro is not "
                        "in front)")},
        {QStringLiteral("Logic Pro is not running"),
         QStringLiteral("Logic Pro is not running. Open your project in Logic and retry. (Logic Pro is not "
                        "running)")},
        {QStringLiteral("Accessibility permission not granted"),
         QStringLiteral("Velto has no Accessibility permission. Enable it in System Settings > Privacy & "
                        "Security > Accessibility, then retry. (Accessibility permission not granted)")},
        {QStringLiteral("Logic Tracks window not found"),
         QStringLiteral("The Logic project window was not found. Make sure a project is open, then retry. "
                        "(Logic Tracks window not found)")},
        {QStringLiteral("local server not reachable"),
         QStringLiteral("Velto's local server is not responding.") + retryKestro +
             QStringLiteral(" (local server not reachable)")},
        {QStringLiteral("AX helper not available"),
         QStringLiteral("Velto's Logic helper is not available.") + retryKestro +
             QStringLiteral(" (AX helper not available)")},
        {QStringLiteral("no response"),
         QStringLiteral("Velto's Logic helper stopped responding.") + retryKestro + QStringLiteral(" (no response)")},
        // Exact matches only.
        {QStringLiteral("Logic Pro is not running!"), generic + QStringLiteral(" (Logic Pro is not running!)")},
        {QStringLiteral("HTTP 500: oops"), generic + QStringLiteral(" (HTTP 500: oops)")},
    };
    // The detail is printed on failure because it identifies the row; the loop goes on, so one run
    // shows every row that differs.
    for (const auto &c : cases)
        EXPECT_EQ(logicErrorText(c.detail), c.text) << c.detail.toStdString();
}

TEST(LogicExportExceptionTest, TextForms)
{
    // The detail goes through the same translation as in the table above, with only the prefix
    // added.
    EXPECT_EQ(LogicPrepareException(QStringLiteral("no response")).message(),
              QStringLiteral("Logic export stopped: Velto's Logic helper stopped responding. Restart Kestro "
                             "and retry. (no response)"));
    // With track names and no detail, the names are joined by commas and the sentence ends there.
    EXPECT_EQ(LogicStripActionException(QStringLiteral("solo"), {QStringLiteral("Kick"), QStringLiteral("Snare")})
                  .message(),
              QStringLiteral("Logic export stopped: Velto could not solo these tracks in the Mixer: Kick, Snare."));
    // The opposite form: an empty list reads as "the tracks", and the translated detail follows as
    // further sentences. A named object is used because message() and what() are both read from
    // it.
    const LogicStripActionException withDetail(QStringLiteral("un-mute"), {},
                                               QStringLiteral("Logic Pro is not in front"));
    EXPECT_EQ(withDetail.message(),
              QStringLiteral("Logic export stopped: Velto could not un-mute the tracks. Logic could not be "
                             "brought to the front. Click on Logic and retry. (Logic Pro is not in front)"));
    // Code that reads only what() must get the same text, encoded as UTF-8.
    EXPECT_EQ(QString::fromUtf8(withDetail.what()), withDetail.message());
}

} // namespace
