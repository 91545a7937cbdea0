/*
 * Pins down the exact wording and the input rules of free functions that turn prints, formats,
 * locations and typed positions into text or values. Two small builders make prints whose tracks
 * differ only in type and selection. Three of the tests walk tables and stream a text of the row
 * into the failure message, so a failing row names itself. No state is shared between tests, so
 * rows can be added or reordered freely.
 */
#include "features/export/prints/print_texts.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TrackModel track(TrackType type, bool selected)
{
    return TrackModel({.name = QStringLiteral("t"), .type = type, .selected = selected});
}

PrintModel printWith(std::initializer_list<TrackModel> tracks)
{
    PrintModel p;
    for (const TrackModel &t : tracks)
        p.tracks << t;
    return p;
}

} // namespace

// Only selected tracks count. The word is folders until a selected track is of another type; then
// the folders are counted as tracks too, so a folder plus an audio track reads "2 tracks". With
// nothing selected the text is "0 folders", even if the print holds an audio track.
TEST(PrintTexts, ContentColumnReadsFoldersAndTracks)
{
    const auto folder = TrackType::routingFolder;
    const auto audio = TrackType::audio;
    const struct {
        PrintModel print;
        const char *text;
    } cases[] = {
        {printWith({track(folder, true)}), "1 folder"},
        {printWith({track(folder, true), track(folder, true)}), "2 folders"},
        {printWith({track(folder, true), track(audio, true)}), "2 tracks"},
        {printWith({track(audio, true), track(folder, false)}), "1 track"},
        {printWith({track(audio, true), track(audio, true), track(audio, true)}), "3 tracks"},
        {printWith({track(audio, false)}), "0 folders"},
        {printWith({}), "0 folders"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(printContentText(c.print), QString::fromUtf8(c.text)) << c.text;
}

// The singular is used at 1 only, so zero takes the plural. newPrintName goes one above its
// argument: 0 gives "Print 1" and 3 gives "Print 4".
TEST(PrintTexts, SelectedCountTypeAndNames)
{
    EXPECT_EQ(selectedTracksText(0), QStringLiteral("Selected: 0 tracks"));
    EXPECT_EQ(selectedTracksText(1), QStringLiteral("Selected: 1 track"));
    EXPECT_EQ(selectedTracksText(12), QStringLiteral("Selected: 12 tracks"));
    EXPECT_EQ(printTypeText(FormatModel(Channel::stereo, false)), QStringLiteral("1 file (Interleaved)"));
    EXPECT_EQ(printTypeText(FormatModel(Channel::mono, true)), QStringLiteral("Individual files (Mono)"));
    EXPECT_EQ(newPrintName(3), QStringLiteral("Print 4"));
    EXPECT_EQ(newPrintName(0), QStringLiteral("Print 1"));
}

// The pair is zero-based, includes both ends and is ascending whichever side the tap is on: first
// selection at 3 and a tap on 0 give 0 to 3. Later selections play no part. There is no range when
// nothing is selected or the tapped index lies past the end.
TEST(PrintTexts, ShiftRangeRunsFromTheFirstSelectedToTheTapped)
{
    using Range = std::optional<std::pair<qsizetype, qsizetype>>;
    EXPECT_EQ(shiftRange({false, true, false, false, false}, 4), Range({1, 4}));
    EXPECT_EQ(shiftRange({false, false, false, true}, 0), Range({0, 3}));
    EXPECT_EQ(shiftRange({false, false, false}, 2), Range());
    EXPECT_EQ(shiftRange({true, false, true}, 1), Range({0, 1}));
    EXPECT_EQ(shiftRange({true}, 5), Range());
}

// Colons split the text, other non-digits drop out, and groups fill from the right, so "60:00"
// lands in the last two. Surplus groups and surplus digits are lost from the left: "12345" keeps
// 45. The first three groups are capped at 59, while the last may reach 99.
TEST(PrintTexts, TimecodeRuleKeepsFourTwoDigitGroups)
{
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"", "00:00:00:00"},
        {"1:2:3:4", "01:02:03:04"},
        {"99:99:99:99", "59:59:59:99"},
        {"1:2:3:4:5", "02:03:04:05"},
        {"12345", "00:00:00:45"},
        {"00:00:00:123", "00:00:00:23"},
        {"1a: 2b", "00:00:01:02"},
        {"::", "00:00:00:00"},
        {"60:00", "00:00:59:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatTimecodeEdit(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;
}

// One to four numbers are accepted and missing ones become 1. Outer spaces go, but the leading
// zero of "09.1" stays as typed. A zero, a sign, a letter, an empty part or a fifth part refuses
// the whole text. Twenty nines do not fit in 64 bits, so overflow has to be refused and not
// wrapped.
TEST(PrintTexts, LogicPositionsAreNormalisedOrRefused)
{
    const struct {
        const char *typed;
        const char *stored; // nullptr: invalid
    } cases[] = {
        {"9", "9.1.1.1"},
        {"9.2", "9.2.1.1"},
        {"  12.3.4 ", "12.3.4.1"},
        {"09.1", "09.1.1.1"},
        {"1.1.1.1", "1.1.1.1"},
        {"0.1.1.1", nullptr},
        {"1.0", nullptr},
        {"1.1.1.1.1", nullptr},
        {"1..1", nullptr},
        {"a.1", nullptr},
        {"", nullptr},
        {"-1", nullptr},
        {"99999999999999999999", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> got = normalizeLogicPosition(QString::fromUtf8(c.typed));
        // Null picks the refused branch. Passed through fromUtf8 it would become an empty QString,
        // which is a value and not the missing result expected here.
        if (c.stored)
            EXPECT_EQ(got, std::optional<QString>(QString::fromUtf8(c.stored))) << c.typed;
        else
            EXPECT_FALSE(got.has_value()) << c.typed;
    }
}

TEST(PrintTexts, LocationBoxAndChosenFolder)
{
    EXPECT_EQ(locationBoxText(std::nullopt).text, QStringLiteral("No output folder selected"));
    EXPECT_TRUE(locationBoxText(std::nullopt).muted);
    // An empty path counts as no choice, just like a missing location.
    EXPECT_TRUE(locationBoxText(LocationModel(false, QString())).muted);
    // The flag wins over the path: "/x" does not appear in the text.
    EXPECT_EQ(locationBoxText(LocationModel(true, QStringLiteral("/x"))).text, QStringLiteral("Bounced Files"));
    EXPECT_EQ(locationBoxText(LocationModel(false, QStringLiteral("/Volumes/Macintosh HD/Users/me/Mixes"))).text,
              QStringLiteral("/Users/me/Mixes"));
    // The path has 10 + 60 = 70 characters, of which the last 48 stay behind the three dots.
    const QString longPath = QStringLiteral("/Users/me/") + QString(60, u'a');
    EXPECT_EQ(locationBoxText(LocationModel(false, longPath)).text, QStringLiteral("...") + longPath.right(48));

    const QString session = QStringLiteral("/S/Song/Song.ptx");
    // The flag comes out true only for the Bounced Files folder beside the session file, and only
    // when the second argument is true. The path is stored unchanged in all three cases.
    EXPECT_EQ(locationForChosenFolder(QStringLiteral("/S/Song/Bounced Files"), true, session),
              LocationModel(true, QStringLiteral("/S/Song/Bounced Files")));
    EXPECT_EQ(locationForChosenFolder(QStringLiteral("/S/Other"), true, session),
              LocationModel(false, QStringLiteral("/S/Other")));
    EXPECT_EQ(locationForChosenFolder(QStringLiteral("/S/Song/Bounced Files"), false, session),
              LocationModel(false, QStringLiteral("/S/Song/Bounced Files")));
}

TEST(PrintTexts, ZaridoButton)
{
    EXPECT_EQ(zaridoButtonText(std::nullopt, std::nullopt), QStringLiteral("Open library"));
    EXPECT_EQ(zaridoButtonText(QStringLiteral("p1"), QStringLiteral("Album")), QStringLiteral("Album"));
    // An id without a name gives an empty text, not the "Open library" of the case without an id.
    EXPECT_EQ(zaridoButtonText(QStringLiteral("p1"), std::nullopt), QString());
    const QString longName(40, u'n');
    EXPECT_EQ(zaridoButtonText(QStringLiteral("p1"), longName), QStringLiteral("...") + longName.right(32));
}
