/*
 * Tests how the import screen's bottom bar is derived from state, and what its buttons do when
 * they hand a finished track list over to the import queue. The table test passes inputs straight
 * to bottomBarView and compares whole results. The fixture tests run the hand-over's tasks on a
 * real StateContainer, while the steps that reach outside it are replaced by a recorder. A test
 * therefore sets the state, runs one action, and then checks two things: the ordered step names in
 * steps.log.calls and the sessions left in the queue. Failures are looked for as a SnackBar below
 * the context widget.
 */
#include "features/import/screen/import_hand_over.h"

#include "core/daw/session/daw_session.h"
#include "fakes/recording_import_steps.h"
#include "features/import/screen/import_bottom_bar.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_text_button.h"
#include "state/file_notifier.h"
#include "state/import_session_state_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/console_capture.h"
#include "core/utils/task_spawner.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(BottomBarTest, TextsAndButtonsForEveryState)
{
    using A = BottomBarAction;
    // A row names just the inputs that matter to it; the fields it leaves out keep the defaults of
    // BottomBarInputs. The designated names must stay in the order in which that struct declares
    // them.
    struct Case {
        const char *what;
        BottomBarInputs in;
        BottomBarView out;
    };
    const QString session = QStringLiteral("Song");
    // The expected flags are positional. Before the button label come: true while classifying or
    // converting, false when routing is on, and true when something is processed and routing is
    // off. After the label come: true when routing is on, and true when the action is not none.
    // The mono row shows that its count comes from withV2m: 1 of 3, although 3 are processed. An
    // empty session name gives "Next", unless a session is being opened: then the label stays
    // "Import" and the action is none.
    const std::vector<Case> cases = {
        {"classifying, nothing processed",
         {.isClassifying = true, .sessionName = session, .processed = 0, .files = 3, .tracks = 3},
         {"Processed 0 of 3 tracks...", true, true, false, "Import", false, false, A::none}},
        {"classifying, some processed",
         {.isClassifying = true, .sessionName = session, .processed = 2, .files = 3, .tracks = 3},
         {"Processed 2 of 3 tracks...", true, true, true, "Import", false, false, A::none}},
        {"converting to mono",
         {.isConvertingToMono = true, .sessionName = session, .processed = 3, .withV2m = 1, .tracks = 3},
         {"Processing Stereo to Mono 1 of 3", true, true, true, "Import", false, false, A::none}},
        {"done, routing off",
         {.sessionName = session, .processed = 3, .tracks = 3},
         {"All 3 files have been processed", false, true, true, "Import", false, true, A::importOrRouting}},
        {"done, routing on",
         {.routing = true, .sessionName = session, .processed = 3, .tracks = 3},
         {"All 3 files have been processed", false, false, false, "Set routing outputs", true, true,
          A::importOrRouting}},
        {"no session",
         {.sessionName = "@@@PROTOOLSCLOSED@@@", .processed = 3, .tracks = 3},
         {"All 3 files have been processed", false, true, true, "Next", false, true, A::next}},
        {"no Logic project", {.sessionName = "@@@LOGICCLOSED@@@", .processed = 1, .tracks = 1},
         {"All 1 file has been processed", false, true, true, "Next", false, true, A::next}},
        {"empty session name", {.sessionName = "", .processed = 1, .tracks = 1},
         {"All 1 file has been processed", false, true, true, "Next", false, true, A::next}},
        {"a session is being opened",
         {.sessionOpening = true, .sessionName = "", .processed = 3, .tracks = 3},
         {"All 3 files have been processed", false, true, true, "Import", false, false, A::none}},
        {"a session is being opened, routing on",
         {.sessionOpening = true, .routing = true, .sessionName = "", .processed = 3, .tracks = 3},
         {"All 3 files have been processed", false, false, false, "Set routing outputs", true, false, A::none}},
        {"all pending", {.sessionName = session, .processed = 0, .tracks = 2},
         {"All 2 files have been processed", false, true, false, "Import", false, false, A::none}},
    };
    // EXPECT does not stop the loop, so one run reports each row that differs, by its description.
    for (const Case &c : cases)
        EXPECT_EQ(bottomBarView(c.in), c.out) << c.what;
}

// Starts from a state in which "Import" can act: Pro Tools detected, a named session with a path,
// one processed track, one output destination and no conversion running. Each test then changes
// just the part it is about.
class HandOverTest : public ::testing::Test {
protected:
    HandOverTest()
    {
        auto &session = state.sessionInfoProvider();
        session.setSessionName(QStringLiteral("Song"));
        session.setSessionPath(QStringLiteral("/s/Song.ptx"));
        state.utilityStatesProvider().setDaw(RunningDaw::protools);
        state.importStateFlowProvider().setIsConvertingToMono(false);
        Instrument kick({.name = QStringLiteral("Kick")});
        // With nothing processed the main button has no action, as the "all pending" row of the
        // table shows.
        kick.processed = true;
        state.instrumentNotifierProvider().addInstrument(kick);
        // One destination is present from the start, so the routing action has no need to read
        // outputs until a test clears this list.
        state.routeOutputProvider().addRouteOutput(RouteOutput{QStringLiteral("Out 1-2"), QStringLiteral("out")});
        context.resize(600, 400);
    }
    // Returns the live queue, not a copy, so a reference to one of its entries should not be kept
    // across a call that changes the queue.
    const QList<VeltoSessionImport> &queued() { return state.importSessionStateProvider().sessions(); }
    // Gives null when no message has been shown, which is why the tests assert on it before they
    // read its text.
    SnackBar *snack() { return context.findChild<SnackBar *>(); }

    ConsoleCapture console;
    // Declaration order matters here: handOver is built from state and steps, so both must come
    // before it, and they are destroyed after it.
    StateContainer state;
    RecordingHandOverSteps steps;
    ImportHandOver handOver{state, steps};
    QWidget context;
};

TEST_F(HandOverTest, CaptureTwiceForOnePathKeepsOneEntryAndLaterEditsNeverReachIt)
{
    state.instrumentNotifierProvider().setStripSilenceActive(true);
    state.routeOutputProvider().setMoveTracksToFolder(true);
    // The first capture queues the track as "Kick". The second, after the rename, has the same
    // name, path and DAW, so it must take the place of the first entry instead of adding one.
    runTask(captureImportSession(state, steps));
    auto &live = state.instrumentNotifierProvider();
    live.renameTrack(live.tracks().first().key(), QStringLiteral("Second"));
    runTask(captureImportSession(state, steps));
    // An ASSERT, because the lines below index the queue and would read out of range if it were
    // empty.
    ASSERT_EQ(queued().size(), 1);
    const VeltoSessionImport &entry = queued()[0];
    EXPECT_EQ(entry.importData.tracks[0].name, QStringLiteral("Second"));
    EXPECT_EQ(entry.sessionName, QStringLiteral("Song"));
    EXPECT_EQ(entry.sessionPath, QStringLiteral("/s/Song.ptx"));
    EXPECT_EQ(entry.importData.path, QStringLiteral("/s/Song.ptx"));
    EXPECT_EQ(entry.importData.name, QStringLiteral("Song"));
    EXPECT_EQ(entry.daw, Daw::protools);
    EXPECT_TRUE(entry.importData.stripSilence);
    // Routing was never switched on in this test, while the other two options were set before the
    // capture; the entry must carry the three as they stood then.
    EXPECT_FALSE(entry.importData.routing);
    EXPECT_TRUE(entry.importData.moveTracks);
    ASSERT_EQ(entry.routeOutputs.size(), 1);

    // Later edits of the live list and destinations do not reach it.
    live.renameTrack(live.tracks().first().key(), QStringLiteral("Third"));
    state.routeOutputProvider().clearOutputs();
    EXPECT_EQ(queued()[0].importData.tracks[0].name, QStringLiteral("Second"));
    EXPECT_EQ(queued()[0].routeOutputs.size(), 1);
    // The queued track has a key of its own, so a key taken from the live list does not identify
    // the track in the queue.
    EXPECT_NE(queued()[0].importData.tracks[0].key(), state.instrumentNotifierProvider().tracks().first().key());
    EXPECT_TRUE(steps.log.calls.isEmpty()); // no project path lookup for Pro Tools
}

TEST_F(HandOverTest, LogicCaptureTakesThePathReadForTheProject)
{
    state.utilityStatesProvider().setDaw(RunningDaw::logic);
    state.sessionInfoProvider().setSessionPath(QString());
    // The hook stands in for the lookup: it writes the found path into the state, where the
    // capture must read it after the step has run.
    steps.onLogicPath = [&] { state.sessionInfoProvider().setSessionPath(QStringLiteral("/l/Song.logicx")); };
    runTask(captureImportSession(state, steps));
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(queued()[0].daw, Daw::logicpro);
    EXPECT_EQ(queued()[0].sessionPath, QStringLiteral("/l/Song.logicx"));
    // The import data keeps the path read before the lookup.
    EXPECT_EQ(queued()[0].importData.path, QString());

    // A failed lookup keeps the path as it was.
    steps.onLogicPath = nullptr;
    state.sessionInfoProvider().setSessionPath(QStringLiteral("/l/Other.logicx"));
    runTask(captureImportSession(state, steps));
    // With no hook the step changes nothing, so the path that was already in the state is the one
    // queued.
    EXPECT_EQ(queued().last().sessionPath, QStringLiteral("/l/Other.logicx"));
}

TEST_F(HandOverTest, EntriesWithoutAPathAreNeverMerged)
{
    // No onLogicPath hook is set, so the path stays empty through both captures. "Song" and
    // "Other" then share the same empty path, which must not count as the same session.
    state.utilityStatesProvider().setDaw(RunningDaw::logic);
    state.sessionInfoProvider().setSessionPath(QString());
    runTask(captureImportSession(state, steps));
    state.sessionInfoProvider().setSessionName(QStringLiteral("Other"));
    runTask(captureImportSession(state, steps));
    EXPECT_EQ(queued().size(), 2);
}

TEST_F(HandOverTest, ImportCapturesAndOpensTheQueuePage)
{
    runTask(handOver.handleImportOrRoutingAction(&context));
    // The running DAW is read again before the page opens, so the order of these two calls is part
    // of what is checked.
    EXPECT_EQ(steps.log.calls, (QStringList{"refreshRunningDaw", "openImportQueue"}));
    EXPECT_EQ(queued().size(), 1);
    // With no DAW detected, the any-DAW chooser opens instead.
    steps.log.calls.clear();
    state.utilityStatesProvider().setDaw(RunningDaw::none);
    runTask(handOver.handleImportOrRoutingAction(&context));
    // The Logic path step is still recorded between the refresh and the chooser, although no DAW
    // is detected.
    EXPECT_EQ(steps.log.calls, (QStringList{"refreshRunningDaw", "readLogicProjectPath", "chooser all"}));
}

// With both DAWs running, the session is the one of the DAW the user chose:
// it is tagged so, and a Logic Pro path is read only for a Logic project.
TEST_F(HandOverTest, WithBothDawsRunningTheCaptureFollowsTheChosenDaw)
{
    state.utilityStatesProvider().setDaw(RunningDaw::all);
    steps.onLogicPath = [&] { state.sessionInfoProvider().setSessionPath(QStringLiteral("/l/Mix.logicx")); };
    for (Daw chosen : {Daw::protools, Daw::logicpro}) {
        SCOPED_TRACE(dawName(chosen).toStdString());
        // Both rounds share one fixture. The queue, the path and the call log are reset because
        // the last round's entry, and a path written by the hook, would otherwise carry over into
        // the next one.
        state.importSessionStateProvider().clearSessions();
        state.sessionInfoProvider().setSessionPath(QStringLiteral("/s/Song.ptx"));
        steps.log.calls.clear();
        state.utilityStatesProvider().setCurrentDaw(chosen);
        runTask(captureImportSession(state, steps));
        ASSERT_EQ(queued().size(), 1);
        EXPECT_EQ(queued()[0].daw, chosen);
        EXPECT_EQ(queued()[0].sessionPath,
                  chosen == Daw::protools ? QStringLiteral("/s/Song.ptx") : QStringLiteral("/l/Mix.logicx"));
        // Compares two truth values, so it fails both when the path is read for Pro Tools and when
        // it is not read for Logic.
        EXPECT_EQ(steps.log.calls.contains(QStringLiteral("readLogicProjectPath")), chosen == Daw::logicpro);
    }
}

// An entry is replaced only by the same session again: another session
// with the same path (a path read from the wrong DAW) or of another DAW
// stays beside it.
TEST_F(HandOverTest, TwoDifferentSessionsNeverReplaceEachOther)
{
    auto &queue = state.importSessionStateProvider();
    // Builds an entry with a single track, whose name serves as a marker: it tells afterwards
    // which of the added entries sits at a given position.
    const auto entry = [](Daw daw, const char *name, const char *path, const char *track) {
        return VeltoSessionImport::queue(daw, QString::fromUtf8(name), QString::fromUtf8(path),
                                         {Instrument({.name = QString::fromUtf8(track)})}, {}, {});
    };
    // The three share one path. The first two differ in name, the first and third in DAW, so a
    // match needs name, path and DAW together.
    queue.addSession(entry(Daw::protools, "Song A", "/l/Mix.logicx", "Kick"));
    queue.addSession(entry(Daw::protools, "Song B", "/l/Mix.logicx", "Bass"));
    queue.addSession(entry(Daw::logicpro, "Song A", "/l/Mix.logicx", "Pad"));
    ASSERT_EQ(queued().size(), 3);
    // The same session again takes its own place.
    queue.addSession(entry(Daw::protools, "Song B", "/l/Mix.logicx", "Bass 2"));
    ASSERT_EQ(queued().size(), 3);
    // Position 1 shows that the entry was replaced where it stood, not removed and added again at
    // the end.
    EXPECT_EQ(queued()[1].importData.tracks[0].name, QStringLiteral("Bass 2"));
    EXPECT_EQ(queued()[0].importData.tracks[0].name, QStringLiteral("Kick"));
}

// With both DAWs running and a session chosen, "Import" goes on to the
// queue page instead of asking for a session again.
TEST_F(HandOverTest, WithBothDawsRunningImportGoesOnToTheQueuePage)
{
    state.utilityStatesProvider().setDaw(RunningDaw::all);
    // RunningDaw::all alone does not say whose session is meant; the current DAW settles it, and
    // so no chooser is expected.
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    runTask(handOver.handleImportOrRoutingAction(&context));
    EXPECT_EQ(steps.log.calls, (QStringList{"refreshRunningDaw", "openImportQueue"}));
    EXPECT_EQ(queued().size(), 1);
}

// A second press of "Import" (or "Add to queue") while the first action
// still runs is ignored: one queue page, one run.
// While an import runs, "Import" starts nothing beside it: it says what
// runs and shows the running import's queue page; nothing is captured.
TEST_F(HandOverTest, APressWhileAnImportRunsShowsItAndCapturesNothing)
{
    {
        // The claim marks an import as running for as long as this object lives. The inner block
        // ends it, and the second press below depends on that.
        const DawWork::Claim importing = state.dawWorkProvider().claim(DawWork::importRunName());
        runTask(handOver.handleImportOrRoutingAction(&context));
        // No refreshRunningDaw is recorded: the press is turned away before the normal path
        // begins.
        EXPECT_EQ(steps.log.calls, QStringList{"openImportQueue"});
        EXPECT_TRUE(queued().isEmpty());
        ASSERT_NE(snack(), nullptr);
        // Compared inside the block, while the claim is still held and the refusal has a running
        // import to speak of.
        EXPECT_EQ(snack()->text(), state.dawWorkProvider().refusal());
    }
    // Once it has ended, a press acts again.
    steps.log.calls.clear();
    runTask(handOver.handleImportOrRoutingAction(&context));
    EXPECT_EQ(steps.log.calls, (QStringList{"refreshRunningDaw", "openImportQueue"}));
    EXPECT_EQ(queued().size(), 1);
}

TEST_F(HandOverTest, AFailedCaptureIsShownAndOpensNothing)
{
    // A closed-DAW marker in place of a name counts as no open session, so the capture fails. The
    // refresh has already run by then, but the queue page must not open.
    state.sessionInfoProvider().setSessionName(QStringLiteral("@@@PROTOOLSCLOSED@@@"));
    runTask(handOver.handleImportOrRoutingAction(&context));
    EXPECT_EQ(steps.log.calls, (QStringList{"refreshRunningDaw"}));
    ASSERT_NE(snack(), nullptr);
    EXPECT_EQ(snack()->text(), QStringLiteral("Failed to add session to queue: No session is open"));
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(HandOverTest, NothingHappensWhileProcessingOrOpening)
{
    state.importStateFlowProvider().setIsClassifying(true);
    runTask(handOver.handleImportOrRoutingAction(&context));
    // Cleared again so that the second press is held back by the session being opened, and by
    // nothing else.
    state.importStateFlowProvider().setIsClassifying(false);
    state.sessionInfoProvider().setIsSettingSession(true);
    runTask(handOver.handleImportOrRoutingAction(&context));
    // The log is not cleared between the presses, so this one check covers both.
    EXPECT_TRUE(steps.log.calls.isEmpty());
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(HandOverTest, RoutingOnReadsMissingOutputsThenOpensTheRoutingPage)
{
    state.routeOutputProvider().setRoutingActive(true);
    runTask(handOver.handleImportOrRoutingAction(&context));
    // The destination from the fixture is there, so getOutputs is not called; after clearOutputs
    // it is.
    EXPECT_EQ(steps.log.calls, (QStringList{"openRoutingPage"}));
    steps.log.calls.clear();
    state.routeOutputProvider().clearOutputs();
    // Makes the getOutputs step fail with this message. The routing page must open all the same,
    // since a failed read does not end the action.
    steps.log.failing = {{"getOutputs", "I/O Setup unreadable"}};
    runTask(handOver.handleImportOrRoutingAction(&context));
    EXPECT_EQ(steps.log.calls, (QStringList{"getOutputs", "openRoutingPage"}));
    // With routing on, the press leads to the routing page first and captures nothing.
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(HandOverTest, AddToQueueCapturesAndStartsAFreshWorkspace)
{
    runTask(handOver.addToQueue(&context));
    // Unlike "Import", this action records neither a refresh of the running DAW nor the queue
    // page; it clears the workspace and opens the import session page.
    EXPECT_EQ(steps.log.calls, (QStringList{"marketing import_add_to_queue_clicked", "clearSession",
                                            "openImportSession true"}));
    EXPECT_EQ(queued().size(), 1);
}

TEST_F(HandOverTest, AddToQueueWithoutASessionKeepsTheWorkspace)
{
    state.sessionInfoProvider().setSessionName(QString());
    runTask(handOver.addToQueue(&context));
    // The marketing event is recorded even though the capture fails. clearSession is not reached,
    // so the user's tracks are not thrown away without having been queued.
    EXPECT_EQ(steps.log.calls, (QStringList{"marketing import_add_to_queue_clicked"}));
    EXPECT_TRUE(queued().isEmpty());
    ASSERT_NE(snack(), nullptr);
    EXPECT_TRUE(snack()->text().startsWith(QStringLiteral("Failed to add session to queue: ")));
}

TEST_F(HandOverTest, NextOpensTheChooserOfTheDetectedDaw)
{
    const std::vector<std::pair<RunningDaw, QString>> cases = {{RunningDaw::protools, "chooser proTools"},
                                                               {RunningDaw::logic, "chooser logicPro"},
                                                               {RunningDaw::none, "chooser none"},
                                                               {RunningDaw::all, "chooser all"},
                                                               {RunningDaw::unknown, ""}};
    // An unknown DAW opens no chooser, which the table writes as an empty string.
    for (const auto &[daw, expected] : cases) {
        steps.log.calls.clear();
        state.utilityStatesProvider().setDaw(daw);
        handOver.next(&context);
        // next() is not awaited here, so the chooser may be recorded only once the event loop has
        // run. Where no call is expected, the condition holds at once.
        ASSERT_TRUE(waitUntil([&] { return expected.isEmpty() || !steps.log.calls.isEmpty(); }));
        EXPECT_EQ(steps.log.calls, expected.isEmpty() ? QStringList{} : QStringList{expected});
    }
}

TEST_F(HandOverTest, TheBarsButtonsFollowTheState)
{
    ImportBottomBar bar(state);
    bar.setHandOver(&handOver);
    EXPECT_EQ(bar.mainButton()->options().label, QStringLiteral("Import"));
    EXPECT_TRUE(bar.mainButton()->reacts());
    EXPECT_TRUE(bar.addToQueueButton()->reacts());
    // The bar is not told to refresh: it must pick up the change from the state by itself.
    state.routeOutputProvider().setRoutingActive(true);
    EXPECT_EQ(bar.mainButton()->options().label, QStringLiteral("Set routing outputs"));
    // The bar is never shown in this test, so isVisible() would be false in either case;
    // isVisibleTo() asks whether the button would show if the bar did.
    EXPECT_FALSE(bar.addToQueueButton()->isVisibleTo(&bar));
    state.routeOutputProvider().setRoutingActive(false);
    state.sessionInfoProvider().setSessionName(QString());
    EXPECT_EQ(bar.mainButton()->options().label, QStringLiteral("Next"));
    // Clear goes through the hand-over.
    bar.clearButton()->click();
    // The click starts the work without waiting for it, so the test waits for the first recorded
    // step.
    ASSERT_TRUE(waitUntil([&] { return !steps.log.calls.isEmpty(); }));
    EXPECT_EQ(steps.log.calls, (QStringList{"clearSession"}));
    EXPECT_TRUE(console.contains(QStringLiteral("Clearing session")));
}

} // namespace
} // namespace velto::test
