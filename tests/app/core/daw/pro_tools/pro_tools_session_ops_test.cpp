/*
 * Tests the steps that work on a Pro Tools session through its windows, above all Strip Silence.
 * stripSilence opens the window by script, has the local server fill in the values once, then
 * selects the named tracks one at a time over PTSL and clicks Strip for each. externalStripSilence
 * takes the selected tracks and the window's present values instead. The fakes record requests and
 * scripts, and the tests count them to show what was stripped and what was skipped. The remaining
 * tests compare script texts, count matching routes and convert settings to whole numbers.
 */
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/repositories/local_server_repository.h"
#include "core/utils/delay.h"

#include "fakes/fake_local_server.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "support/applescript_source.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;
using velto::test::runTask;

namespace {

using velto::test::kOsascript;
// Marks the scripts that really strip. Opening or closing the window must not contain it.
const QString kStripClick = QStringLiteral("click button \"Strip\" of window \"Strip Silence\"");

class StripSilenceTest : public ::testing::Test {
protected:
    // The fakes are started before the repositories are built from their addresses. Kick, Snare,
    // Bass is the session order that the tests rely on. The pace of delays is left alone here; a
    // test that has to wait lowers it itself.
    void SetUp() override
    {
        pro.start();
        pro.editSession([](test::FakeSessionState &s) {
            s.name = "Song";
            s.path = "/tmp/Song/Song.ptx";
            s.tracks = {test::fakeTrack("t1", "Kick"), test::fakeTrack("t2", "Snare"), test::fakeTrack("t3", "Bass")};
        });
        server.start();
        repository = std::make_unique<PTSLRepository>(std::make_shared<PtslClient>(pro.address()));
        localServer = std::make_unique<LocalServerRepository>(server.baseUrl());
    }
    void TearDown() override
    {
        // Undoes the pace some tests set, so that it does not reach later tests in the process.
        setDelayPace(1.0);
        repository.reset();
        pro.stop();
    }
    // Counts scripts, not clicks: one script adds at most 1, even if it held the click twice.
    int strips() const
    {
        int n = 0;
        for (const auto &call : tools.callsOf(kOsascript))
            n += call.argv.value(1).contains(kStripClick) ? 1 : 0;
        return n;
    }
    // Returns the selections as JSON text such as ["Kick"], with direct repeats merged. Kick,
    // Kick, Bass gives two entries, but coming back to Kick after Bass would give a third.
    QStringList selections() const
    {
        // Selecting a track's clips selects the track again first.
        QStringList names;
        for (const auto &r : pro.requestsFor("SelectTracksByName")) {
            const QString name = QString::fromStdString(r.jsonBody().value("track_names", Json::array()).dump());
            if (names.isEmpty() || names.last() != name)
                names << name;
        }
        return names;
    }
    // What the step says it skipped.
    QString strip(const QStringList &names)
    {
        // The four values reach the server in this order, as x1 to x4.
        return runTask(stripSilence(names, *repository, *localServer, {-96, 4000, 336, 336}, tools.runner));
    }

    test::FakeProTools pro;
    test::FakeLocalServer server;
    test::FakeTools tools{{kOsascript}};
    test::ConsoleCapture console;
    // Members are destroyed in reverse order, so the repositories declared last go before the
    // fakes they talk to. TearDown resets only this one, since it also stops the PTSL fake.
    std::unique_ptr<PTSLRepository> repository;
    std::unique_ptr<LocalServerRepository> localServer;
};

// The names are given as Bass, Kick, but the stripping follows the session. Elsewhere is not in
// the session and is passed over without being reported, so the returned text is empty.
TEST_F(StripSilenceTest, StripsTheImportedTracksInSessionOrder)
{
    EXPECT_EQ(strip({QStringLiteral("Bass"), QStringLiteral("Kick"), QStringLiteral("Elsewhere")}), QString());
    const auto sets = server.requestsTo(QStringLiteral("/set_strip"));
    // The values are sent once for the whole run, not once per track.
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets.at(0).query.toString(), QStringLiteral("x1=-96&x2=4000&x3=336&x4=336"));
    EXPECT_EQ(selections(), (QStringList{QStringLiteral("[\"Kick\"]"), QStringLiteral("[\"Bass\"]")}));
    EXPECT_EQ(strips(), 2);
    // The window is opened before the server fills it in.
    EXPECT_TRUE(tools.callsOf(kOsascript).first().argv.value(1).contains(
        QStringLiteral("if not (exists window \"Strip Silence\") then")));
}

// The names are matched after the window has been prepared, so the one script is the opening of
// the window.
TEST_F(StripSilenceTest, UnknownTracksStripNothingButTheWindowIsPrepared)
{
    strip({QStringLiteral("Elsewhere")});
    EXPECT_EQ(server.requestsTo(QStringLiteral("/set_strip")).size(), 1);
    EXPECT_EQ(tools.callsOf(kOsascript).size(), 1);
    EXPECT_EQ(strips(), 0);
}

TEST_F(StripSilenceTest, SetStripIsSentOnceMoreAfterTenSeconds)
{
    // The first answer fails and the second succeeds, so the run goes on to strip as usual.
    server.respondSequence(QStringLiteral("GET"), QStringLiteral("/set_strip"),
                           {test::FakeResponse::text("down", 500), test::FakeResponse::text("ok")});
    setDelayPace(0.1); // the 10 s wait takes 1 s
    strip({QStringLiteral("Kick")});
    EXPECT_EQ(server.requestsTo(QStringLiteral("/set_strip")).size(), 2);
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("set_strip failed, retrying in 10s: ")));
    EXPECT_EQ(strips(), 1);
}

// Without the values, a click would strip with whatever the window holds, so nothing is even
// selected. The run does not throw; the caller learns of it from the returned text.
TEST_F(StripSilenceTest, SetStripFailingTwiceSkipsStripping)
{
    // Unlike a sequence, this answer is given to each request, so the retry fails as well.
    server.respond(QStringLiteral("GET"), QStringLiteral("/set_strip"), test::FakeResponse::text("down", 500));
    setDelayPace(0.1);
    const QString skipped = strip({QStringLiteral("Kick"), QStringLiteral("Bass")});
    EXPECT_TRUE(skipped.startsWith(
        QStringLiteral("Strip silence skipped: the local server could not set the Strip Silence values (")))
        << skipped.toStdString();
    // The reason stands in the closing brackets, and an ending of "()" would mean that it was
    // empty.
    EXPECT_TRUE(skipped.endsWith(u')') && !skipped.endsWith(QStringLiteral("()"))) << "with the server's answer";
    EXPECT_EQ(server.requestsTo(QStringLiteral("/set_strip")).size(), 2);
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("set_strip failed again, strip silence skipped: ")));
    EXPECT_EQ(strips(), 0);
    EXPECT_TRUE(selections().isEmpty());
}

// Strip acts on whatever is selected. If the click followed Kick's refused selection, it would cut
// Snare, which is still selected.
TEST_F(StripSilenceTest, ATrackThatCannotBeSelectedIsNotStripped)
{
    // Snare is selected from before; selecting Kick is refused once.
    pro.editSession([](test::FakeSessionState &s) { s.tracks[1].selected = true; });
    // The error applies to one request only, so the selection of Bass goes through.
    pro.replyError("SelectTracksByName",
                   std::string(R"({"errors":[{"command_error_type":"PT_UnknownError","is_warning":false}]})"), 1);
    EXPECT_EQ(strip({QStringLiteral("Kick"), QStringLiteral("Bass")}),
              QStringLiteral("Strip silence skipped for Kick: the track could not be selected"));
    // The one strip is that of Bass: a refused track is skipped and the run goes on.
    EXPECT_EQ(strips(), 1);
    EXPECT_TRUE(console.contains(QStringLiteral("Strip silence skipped for Kick: the track could not be selected")));
}

// Kick and Bass are selected together at the start but stripped one after the other, each selected
// alone first. No values are sent to the local server.
TEST_F(StripSilenceTest, ExternalStripUsesTheSelectionAndTheWindowsValues)
{
    pro.editSession([](test::FakeSessionState &s) {
        s.tracks[0].selected = true;
        s.tracks[2].selected = true;
    });
    // Both outputs carry text, to tell them apart: the log lines below quote the error output, not
    // the standard one.
    tools.answer(kOsascript, {kStripClick}, QStringLiteral("out"), QStringLiteral("err"));
    runTask(externalStripSilence(*repository, tools.runner));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/set_strip")).isEmpty());
    EXPECT_EQ(selections(), (QStringList{QStringLiteral("[\"Kick\"]"), QStringLiteral("[\"Bass\"]")}));
    EXPECT_EQ(strips(), 2);
    EXPECT_TRUE(console.contains(QStringLiteral("Strip Silence applied to \"Kick\" (the script said: err)")));
    EXPECT_TRUE(console.contains(QStringLiteral("Strip Silence applied to \"Bass\" (the script said: err)")));
}

// Closing is guarded by a check that the window exists.
TEST(ProToolsSessionScriptsTest, ClosingTheStripWindowNeverStripsAgain)
{
    const QString script = scripts::closeStripSilenceScript();
    EXPECT_TRUE(script.contains(QStringLiteral("if (exists window \"Strip Silence\") then")));
    EXPECT_FALSE(script.contains(kStripClick));
    EXPECT_TRUE(scripts::closeSessionScript().contains(
        QStringLiteral("click button \"Save\" of (first window whose title is \"\")")));
    EXPECT_FALSE(scripts::newSessionScript().contains(QStringLiteral("activate")));
    EXPECT_TRUE(scripts::tracksToWindowScript().contains(
        QStringLiteral("key code 125 using {control down, option down, command down}")));
}

// The name has to come back as one unbroken literal. The splitter puts a placeholder where the
// literal stood, so the rest of the script can be compared in full.
TEST(ProToolsSessionScriptsTest, ApplicationNameIsEscaped)
{
    const auto source = test::splitAppleScript(scripts::activateApplicationScript(test::injectionName()));
    EXPECT_EQ(source.literals, QStringList{test::injectionName()});
    EXPECT_EQ(source.code, QStringLiteral("tell application <str> to activate"));
}

// Both activations sit in one script, so there is a single `osascript` call and one time limit
// covers the pair.
TEST(ProToolsSessionScriptsTest, FocusRunsTheActivationTwiceWithinItsLimit)
{
    test::FakeTools tools{{kOsascript}};
    runTask(focusVelto(tools.runner));
    const auto calls = tools.callsOf(kOsascript);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).argv.value(1).count(QStringLiteral(" to activate")), 2);
}

// Counting stops at the route that equals the text once its "Active." or "Inactive." prefix is
// gone. For "Bus 1", Bus 10 and Bus 11 are counted, the third entry is the exact match and Bus 12
// is not reached, which gives 2. "Bus" equals no entry, so all four count.
TEST(RoutesContainingTextTest, CountsRoutesBeforeTheExactMatch)
{
    const RouteOutputList routes{{QStringLiteral(" Active. Bus 10"), QStringLiteral("bus")},
                                 {QStringLiteral("Bus 11"), QStringLiteral("bus")},
                                 {QStringLiteral(" Inactive. Bus 1"), QStringLiteral("bus")},
                                 {QStringLiteral("Bus 12"), QStringLiteral("bus")}};
    EXPECT_EQ(getNumberOfRoutesThatContainString(routes, QStringLiteral("Bus 1")), 2);
    EXPECT_EQ(getNumberOfRoutesThatContainString(routes, QStringLiteral("Bus")), 4);
    EXPECT_EQ(getNumberOfRoutesThatContainString(routes, QStringLiteral("Out")), 0);
}

} // namespace

#include "state/engine_values.h"
#include "state/instrument_notifier.h"

namespace {

// The fraction is dropped toward zero, not rounded: -96.7 becomes -96, where rounding down would
// give -97, and 4000.9 becomes 4000.
TEST(StripSettingsTest, ProToolsSettingsAreCutToWholeNumbers)
{
    velto::InstrumentNotifier settings;
    settings.setStripThreshold(-96.7);
    settings.setStripDuration(4000.9);
    settings.setClipStart(336.5);
    settings.setClipEnd(0.2);
    const velto::StripSilenceSettings s = velto::proToolsStripSettings(settings);
    EXPECT_EQ(s.threshold, -96);
    EXPECT_EQ(s.duration, 4000);
    EXPECT_EQ(s.clipStart, 336);
    EXPECT_EQ(s.clipEnd, 0);
}

} // namespace

// Pairs each operation with the builder of the script it should send. The script fails in each
// case, and the operation still has to finish without throwing.
TEST(ProToolsSessionOpsTest, EachOperationRunsItsScriptOnce)
{
    struct Case {
        const char *name;
        std::function<QCoro::Task<void>(ProcessRunner &)> run;
        QString script;
    };
    const std::vector<Case> cases = {
        {"closeStripSilence", [](ProcessRunner &runner) { return closeStripSilence(runner); }, scripts::closeStripSilenceScript()},
        {"tracksToWindow", [](ProcessRunner &runner) { return tracksToWindow(runner); }, scripts::tracksToWindowScript()},
        {"setTrackHeight", [](ProcessRunner &runner) { return setTrackHeight(3, runner); }, scripts::trackHeightScript(3)},
        {"newSession", [](ProcessRunner &runner) { return newSession(runner); }, scripts::newSessionScript()},
        {"closeSession", [](ProcessRunner &runner) { return closeSession(runner); }, scripts::closeSessionScript()},
    };
    for (const Case &c : cases) {
        // A new fake for each row starts the call count at zero.
        test::FakeTools tools{{kOsascript}};
        // A failing script is not reported.
        tools.answer(kOsascript, {}, {}, QStringLiteral("execution error: no such window"), 1);
        runTask(c.run(tools.runner));
        const auto calls = tools.callsOf(kOsascript);
        ASSERT_EQ(calls.size(), 1) << c.name;
        // The script has to travel as one argument after -e; the helpers that read argument 1
        // depend on this layout.
        EXPECT_EQ(calls[0].argv, (QStringList{QStringLiteral("-e"), c.script})) << c.name;
    }
}

TEST(ProToolsSessionOpsTest, ScriptTexts)
{
    EXPECT_TRUE(scripts::trackHeightScript(3).contains(QStringLiteral("repeat 3 times")));
    // A count of 0 does not mean no steps: the script then repeats 8 times.
    EXPECT_TRUE(scripts::trackHeightScript(0).contains(QStringLiteral("repeat 8 times")));
    EXPECT_TRUE(scripts::tracksToWindowScript().startsWith(QStringLiteral("tell application \"Pro Tools\" to activate")));
    // Closing the window never clicks "Strip": that would strip the selection again.
    EXPECT_FALSE(scripts::closeStripSilenceScript().contains(kStripClick));
    EXPECT_FALSE(scripts::newSessionScript().contains(QStringLiteral("activate")));
    const QString close = scripts::closeSessionScript();
    // The positions in the text stand for the order of the steps: the session is closed, then the
    // save prompt is answered, and "New..." comes after both.
    EXPECT_LT(close.indexOf(QStringLiteral("Close Session")), close.indexOf(QStringLiteral("click button \"Save\"")));
    EXPECT_LT(close.indexOf(QStringLiteral("click button \"Save\"")), close.indexOf(QStringLiteral("New...")));
}
