// The fake Pro Tools' window, as the program's UI scripts see it: what the
// scripts read parses as the session holds it, and what they click changes
// the session as Pro Tools would.

#include "core/daw/outputs/outputs_reading.h"
#include "core/daw/pro_tools/pro_tools_io.h"
#include "core/daw/scripts/io_setup_scripts.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/daw/scripts/pro_tools_palette_scripts.h"
#include "core/daw/scripts/pro_tools_routing_scripts.h"
#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "fakes/fake_pro_tools_ui.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

// A session with one routing folder and three audio tracks, on which the tests below build. "Bus 3
// Drums" and "Bus 30 FX" share their first letters, so a match on part of a name would show. The
// quotes in the Snare name have to survive the way into a script and back. Tests reach the tracks
// by index, so the order Drums, Kick, Snare, Bass matters.
FakeSessionState sessionWithIo()
{
    FakeSessionState s;
    s.hardwareOutputs = {"Out 1-2"};
    s.buses = {"Out 1-2", "Bus 30 FX", "Bus 3 Drums"};
    FakeTrack folder = fakeTrack("f", "Drums", "TT_RoutingFolder");
    folder.input = "Bus 3 Drums";
    s.tracks = {folder, fakeTrack("a", "Kick"), fakeTrack("b", "Snare \"Top\""), fakeTrack("c", "Bass")};
    return s;
}

// AppleScript's log command writes to the error stream of osascript, so that is where the scripts'
// answers are found.
QString logOf(const FakeUiAnswer &answer) { return QString::fromStdString(answer.stderrText); }

TEST(FakeProToolsUi, TheIoSetupAndTheFolderInputsReadAsTheProgramParsesThem)
{
    FakeSessionState s = sessionWithIo();
    // The fake works on this very session, not on a copy: clicks show up in it later, so it has to
    // outlive the fake.
    FakeProToolsUi ui(s);

    const auto outputs = countedList(logOf(ui.run(scripts::ioSetupOutputsScript(true, false).toStdString())),
                                     QStringLiteral("outputs"));
    ASSERT_TRUE(outputs);
    const QStringList hardware = hardwareOutputNames(*outputs);
    EXPECT_EQ(hardware, QStringList{QStringLiteral("Out 1-2")});

    const auto buses =
        countedList(logOf(ui.run(scripts::ioSetupBusesScript().toStdString())), QStringLiteral("buses"));
    ASSERT_TRUE(buses);
    QStringList shown;
    QStringList types;
    // "Out 1-2" is listed among the buses as well; the hardware names are what lets it be typed
    // "out" while the others are "bus".
    for (const RouteOutput &r : busDestinations(groupBusTitles(*buses), hardware)) {
        shown << r.getDisplayName();
        types << r.type.value_or(QString());
    }
    EXPECT_EQ(shown, (QStringList{"Out 1-2", "Bus 30 FX", "Bus 3 Drums"}));
    EXPECT_EQ(types, (QStringList{"out", "bus", "bus"}));

    const FolderInputs folders = parseFolderInputs(logOf(ui.run(scripts::folderInputsScript().toStdString())));
    // The audio tracks are in the same window but must not appear here.
    EXPECT_EQ(folders, (FolderInputs{{QStringLiteral("Drums"), QStringLiteral("Bus 3 Drums")}}));
}

TEST(FakeProToolsUi, TheIoScrapeListsEveryShownStripWithItsInputAndOutput)
{
    FakeSessionState s = sessionWithIo();
    s.tracks[0].output = "Out 1-2";
    s.tracks[1].output = "Bus 3 Drums";
    s.tracks[2].output = "Bus 3 Drums";
    s.tracks[3].output = "Bus 5 Bass";
    // Two tracks must stay out of the scrape: this hidden one and the MIDI track added last. The
    // aux track between them is shown and has to be read.
    FakeTrack hidden = fakeTrack("h", "Click");
    hidden.hidden = true;
    FakeTrack aux = fakeTrack("x", "Reverb", "TT_Aux");
    aux.input = "Bus 30 FX";
    aux.output = "Out 1-2";
    s.tracks.push_back(hidden);
    s.tracks.push_back(aux);
    s.tracks.push_back(fakeTrack("m", "Synth", "TT_Midi"));
    FakeProToolsUi ui(s);

    const auto scrape = parseIoScrape(logOf(ui.run(scripts::ioScrapeScript().toStdString())));
    ASSERT_TRUE(scrape);
    EXPECT_EQ(scrape->titles, (QStringList{"Drums", "Kick", "Snare \"Top\"", "Bass", "Reverb"}));
    // The three lists belong together by index, so a strip without an input gives an empty text
    // instead of being skipped. Without these, "Bus 30 FX" would move from Reverb, the fifth, to
    // Kick, the second.
    EXPECT_EQ(scrape->inputs, (QStringList{"Bus 3 Drums", "", "", "", "Bus 30 FX"}));
    EXPECT_EQ(scrape->outputs, (QStringList{"Out 1-2", "Bus 3 Drums", "Bus 3 Drums", "Bus 5 Bass", "Out 1-2"}));

    // The folder reader still sees the folders alone.
    EXPECT_EQ(parseFolderInputs(logOf(ui.run(scripts::folderInputsScript().toStdString()))),
              (FolderInputs{{QStringLiteral("Drums"), QStringLiteral("Bus 3 Drums")}}));
}

TEST(FakeProToolsUi, ARouteSearchRoutesTheSelectedTracksAndTheSelectorShowsIt)
{
    struct Case {
        const char *route;
        int exitCode;
        const char *kickShows; // Kick and Snare are selected
        const char *bassShows; // Bass is not
    };
    // "Bus 3" is the beginning of two bus names and the full name of none, so the search has to
    // end with exit code 1 and leave the selectors empty.
    const Case cases[] = {
        {"Bus 3 Drums", 0, "Bus 3 Drums", ""},
        {"Out 1-2", 0, "Out 1-2", ""},
        {"Bus 3", 1, "", ""}, // no output of that name: nothing changes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        // Each case gets a new session, or the route set by the case before would still show when
        // a search fails.
        FakeSessionState s = sessionWithIo();
        s.track("Kick")->selected = true;
        s.track("Snare \"Top\"")->selected = true;
        FakeProToolsUi ui(s);
        EXPECT_EQ(ui.run(scripts::buildPerformRouteSelectionScript(QString::fromUtf8(c.route),
                                                                   QStringLiteral("http://127.0.0.1:1"))
                             .toStdString())
                      .exitCode,
                  c.exitCode);
        for (const auto &[name, shows] : {std::pair{"Kick", c.kickShows}, std::pair{"Snare \"Top\"", c.kickShows},
                                          std::pair{"Bass", c.bassShows}}) {
            // The check script ends with 0 even when no route is set, so success has to be judged
            // by the text it logs. Bass, which is not selected, stays empty in each case.
            const FakeUiAnswer answer =
                ui.run(scripts::buildCheckRoutingSuccessScript(QString::fromUtf8(name)).toStdString());
            EXPECT_EQ(answer.exitCode, 0);
            EXPECT_EQ(logOf(answer).trimmed(), QString::fromUtf8(shows)) << name;
        }
    }
}

TEST(FakeProToolsUi, ThePaletteColoursTheSelectionAndOnlyTracksThatExistHaveASelector)
{
    FakeSessionState s = sessionWithIo();
    s.track("Bass")->selected = true;
    FakeProToolsUi ui(s);
    ui.run(scripts::colorPaletteCellScript(2, 14, QStringLiteral("http://127.0.0.1:1")).toStdString());
    // The fake notes the click as row and cell, so row 2 and cell 14 read "2_14".
    EXPECT_EQ(s.track("Bass")->palette, "2_14");
    EXPECT_EQ(s.track("Kick")->palette, "");

    const FakeUiAnswer found = ui.run(scripts::routingButtonPositionScript(QStringLiteral("Bass")).toStdString());
    EXPECT_EQ(found.exitCode, 0);
    // The position is a pair of numbers with a comma between them; just the comma is checked,
    // since the numbers depend on the fake's layout.
    EXPECT_TRUE(logOf(found).contains(u','));
    // An unknown track is told by the exit code, not by an empty answer.
    EXPECT_NE(ui.run(scripts::routingButtonPositionScript(QStringLiteral("Piano")).toStdString()).exitCode, 0);

    // The answer is a word in the log, and the title is given only by its beginning. The fake has
    // an Edit window open and no Mix window.
    EXPECT_EQ(logOf(ui.run(scripts::hasProToolsWindowOpenScript(QStringLiteral("Edit:")).toStdString())).trimmed(),
              QStringLiteral("True"));
    EXPECT_EQ(logOf(ui.run(scripts::hasProToolsWindowOpenScript(QStringLiteral("Mix:")).toStdString())).trimmed(),
              QStringLiteral("False"));
}

} // namespace
} // namespace velto::test
