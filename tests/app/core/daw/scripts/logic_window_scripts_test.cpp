/*
 * Builds the AppleScripts that steer Logic Pro's bounce and export windows and checks their text
 * without running them. Each test passes options to a builder and hands the result to
 * test::splitAppleScript, which separates the code, with <str> standing where a string literal
 * was, from the literals themselves. Checks on the code part pin down structure and order of
 * steps; checks on the literals show that a value arrived intact.
 */
#include "core/daw/scripts/logic_window_scripts.h"

#include "support/applescript_source.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::scripts;

namespace {

// One item number serves both pop-ups because the rows pair choices that sit at the same position:
// offline and overload both give item 2.
TEST(LogicBounceScripts, ModeAndNormalizeChooseMenuItemsByPosition)
{
    const struct {
        Method method;
        Normalize normalize;
        int item;
    } cases[] = {{Method::auto_, Normalize::off, 1}, {Method::offline, Normalize::overload, 2},
                 {Method::online, Normalize::on, 3}};
    for (const auto &c : cases) {
        const QString script =
            buildOpenBouncePcmScript(logicMethodItem(c.method), 1, 0, logicNormalizeItem(c.normalize));
        const auto source = test::splitAppleScript(script);
        EXPECT_TRUE(source.code.contains(QStringLiteral("click menu item %1 of menu 1 of modePopup").arg(c.item)));
        EXPECT_TRUE(
            source.code.contains(QStringLiteral("click menu item %1 of menu 1 of normalizePopup").arg(c.item)));
        // The 1 and 0 passed to the builder are the wanted states of cycleBox and tailBox. A click
        // toggles a box, so the script compares first; clicking without the comparison would undo
        // a state that is already right.
        EXPECT_TRUE(source.code.contains(QStringLiteral("if value of cycleBox is not 1 then click cycleBox")));
        EXPECT_TRUE(source.code.contains(QStringLiteral("if value of tailBox is not 0 then click tailBox")));
    }
}

// Sample rates are expected as their first two digits, so 176400 becomes 17 and 44100 becomes 44.
// Stereo maps to Interleaved and mono to Split.
TEST(LogicBounceScripts, PcmAndMp3SettingsTexts)
{
    const struct {
        int bitDepth;
        int sampleRate;
        AudioFormat format;
        Channel channel;
        QStringList literals;
    } cases[] = {
        {32, 96000, AudioFormat::wav, Channel::stereo,
         {QStringLiteral("WAVE"), QStringLiteral("32"), QStringLiteral("96"), QStringLiteral("Interleaved")}},
        {24, 176400, AudioFormat::aiff, Channel::mono,
         {QStringLiteral("AIFF"), QStringLiteral("24"), QStringLiteral("17"), QStringLiteral("Split")}},
        {16, 44100, AudioFormat::wav, Channel::stereo,
         {QStringLiteral("WAVE"), QStringLiteral("16"), QStringLiteral("44"), QStringLiteral("Interleaved")}},
    };
    for (const auto &c : cases) {
        const QString script = buildSetPcmParamsScript(logicFileTypeText(c.format), logicBitDepthText(c.bitDepth),
                                                       logicSampleRateText(c.sampleRate),
                                                       logicChannelFormatText(c.channel), 1);
        const auto literals = test::splitAppleScript(script).literals;
        for (const QString &wanted : c.literals)
            EXPECT_TRUE(literals.contains(wanted)) << wanted.toStdString() << " for " << c.sampleRate;
    }

    // The pair holds the stereo rate first, and the mono rate is half of it at each quality: 320
    // and 160, 192 and 96, 128 and 64.
    const auto [stereo, mono] = logicMp3BitRates(MP3Quality::medium);
    EXPECT_EQ(stereo, QStringLiteral("192"));
    EXPECT_EQ(mono, QStringLiteral("96"));
    EXPECT_EQ(logicMp3BitRates(MP3Quality::high), std::make_pair(QStringLiteral("320"), QStringLiteral("160")));
    EXPECT_EQ(logicMp3BitRates(MP3Quality::low), std::make_pair(QStringLiteral("128"), QStringLiteral("64")));
    // The builder takes mono first, the reverse of the pair above. Both are strings, so the
    // compiler would accept them swapped.
    const auto mp3 = test::splitAppleScript(buildSetMp3ParametersScript(mono, stereo));
    // MP3 ticked (row 2), PCM unticked (row 1), then the mono rate in the
    // last bit-rate pop-up and the stereo rate in the first.
    EXPECT_TRUE(mp3.code.contains(QStringLiteral("row 2 of destinations")));
    EXPECT_TRUE(mp3.code.contains(QStringLiteral("if value of pcmBox is 1 then click pcmBox")));
    const qsizetype monoAt = mp3.code.indexOf(QStringLiteral("monoPopup whose name contains <str>"));
    const qsizetype stereoAt = mp3.code.indexOf(QStringLiteral("stereoPopup whose name contains <str>"));
    // indexOf gives -1 for a missing text; without this check the next comparison would pass with
    // the mono step absent.
    ASSERT_GE(monoAt, 0);
    ASSERT_GT(stereoAt, monoAt);
    // Literals are listed in script order, so 96 before 192 ties the mono rate to the earlier
    // pop-up step.
    EXPECT_LT(mp3.literals.indexOf(QStringLiteral("96")), mp3.literals.indexOf(QStringLiteral("192")));
}

TEST(LogicBounceScripts, NamesAndFoldersReachLogicUnchanged)
{
    // Double quotes and backslashes must be escaped inside an AppleScript literal. The split text
    // has to equal the original, so a builder that drops or doubles an escape fails here.
    const QString name = test::injectionName() + QStringLiteral(" \\ back");
    const QString folder = QStringLiteral("/Users/me/\"Mixes\"\\2026");
    const QStringList scriptsWithBoth{
        buildStartBounceScript(name, folder),
        buildExportWithoutMasterScript({.fileType = QStringLiteral("WAVE"),
                                        .bitDepth = QStringLiteral("24"),
                                        .customText = name,
                                        .folder = folder}),
    };
    for (const QString &script : scriptsWithBoth) {
        const auto source = test::splitAppleScript(script);
        EXPECT_TRUE(source.literals.contains(name));
        EXPECT_TRUE(source.literals.contains(folder));
        // The code part excludes literals, so this command would appear here if a piece of the
        // name had ended its literal early and become code.
        EXPECT_FALSE(source.code.contains(QStringLiteral("do shell script")));
        EXPECT_FALSE(source.code.contains(QStringLiteral("<unterminated>")));
    }
    const auto selection = test::splitAppleScript(buildSelectTracksScript({name, QStringLiteral("Bass, DI")}));
    // The comma in "Bass, DI" must not split the name: two names give exactly two <str> entries,
    // and an empty list gives {} instead of one empty name.
    EXPECT_TRUE(selection.code.contains(QStringLiteral("set targetNames to {<str>, <str>}")));
    EXPECT_TRUE(selection.literals.contains(name));
    EXPECT_TRUE(selection.literals.contains(QStringLiteral("Bass, DI")));
    EXPECT_FALSE(selection.code.contains(QStringLiteral("do shell script")));
    EXPECT_TRUE(test::splitAppleScript(buildSelectTracksScript({})).code.contains(
        QStringLiteral("set targetNames to {}")));
}

TEST(LogicBounceScripts, GoToSheetIsPolledAndItsAbsenceStopsTheScript)
{
    const auto source = test::splitAppleScript(buildStartBounceScript(QStringLiteral("Mix"), QStringLiteral("/out")));
    EXPECT_TRUE(source.code.contains(QStringLiteral("repeat 25 times")));
    // The wait is bounded at 25 tries. If the field is still missing after them, the script raises
    // an error instead of going on to steps that need the sheet.
    EXPECT_TRUE(source.code.contains(QStringLiteral("if goField is missing value then error <str>")));
    EXPECT_TRUE(source.literals.contains(QStringLiteral("Bounce: go-to sheet not found")));
}

TEST(LogicBounceScripts, SelectionAppliesTheTargetsAlsoWhenEveryTrackWasSelected)
{
    const auto source = test::splitAppleScript(buildSelectTracksScript({QStringLiteral("Kick")}));
    const qsizetype all = source.code.indexOf(QStringLiteral("if allSelected then"));
    const qsizetype targets = source.code.indexOf(QStringLiteral("repeat with i from 1 to count of trackRows"));
    ASSERT_GE(all, 0);
    ASSERT_GE(targets, 0);
    EXPECT_LT(all, targets);
    // The target walk is not the other branch of the all-selected case:
    // it runs after that case has closed.
    const QString between = source.code.mid(all, targets - all);
    EXPECT_TRUE(between.contains(QStringLiteral("end if")));
    EXPECT_FALSE(between.contains(QStringLiteral("else")));
    EXPECT_FALSE(source.code.contains(QStringLiteral("keystroke <str> using command down")));
    // The names are logged joined by the unit separator.
    EXPECT_TRUE(source.code.contains(QStringLiteral("log (my veltoJoin(trackNames))")));
    // Character 31 is the unit separator. Joining with a comma would make a name such as "Bass,
    // DI" look like two tracks.
    EXPECT_TRUE(source.code.contains(QStringLiteral("character id 31")));
}

// The wanted state is written as on or off and compared with the button's own value, since a click
// on a button already in that state would reverse it.
TEST(LogicBounceScripts, ClickStripMuteChecksTheButtonBeforeClicking)
{
    for (const bool muted : {true, false}) {
        const auto source = test::splitAppleScript(buildClickStripMuteScript(muted));
        EXPECT_TRUE(source.literals.contains(muted ? QStringLiteral("on") : QStringLiteral("off")));
        EXPECT_TRUE(source.literals.contains(QStringLiteral("Click")));
        EXPECT_TRUE(source.code.contains(QStringLiteral("(value of muteButton as text) is not <str>")));
    }
}

} // namespace
