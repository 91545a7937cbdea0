/*
 * Drives the Pro Tools import and its failure report against recording fakes. The tests check the
 * order of the steps, what is put back in the session after success, a stop or a failure, and what
 * the outcome tells the caller. Switches, canned results, failures and hooks go into the state and
 * the fake first, because run() takes its request from the state at the moment it is called. The
 * step log is then compared whole, filtered to some steps, or from one step onwards. Tests that
 * run the import more than once reuse the same fakes, so they clear or replace what the last round
 * left where it matters.
 */
#include "features/import/orchestrators/pro_tools_import_orchestrator.h"

#include "core/daw/track_operations/import_error_messages.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "fakes/recording_import_steps.h"
#include "fakes/recording_notifications.h"
#include "features/import/orchestrators/import_failure_report.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"
#include "state/process_stopped.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "support/console_capture.h"
#include "support/navigator_fixture.h"
#include "support/run_task.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Both arguments are taken by value, so the coroutine frame keeps the task and the flag alive
// while it waits. The flag is set only when the task ends without an exception.
QCoro::Task<void> markDone(QCoro::Task<void> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

// The starting point for the import tests: two tracks, which the log shows as "Kick,Snare", strip
// silence off and only the Edit window open. Tests that need another window state replace
// openWindows before they call run().
class ProToolsOrchestratorTest : public ::testing::Test {
protected:
    ProToolsOrchestratorTest()
    {
        // The pace is set through a free function and outlives the fixture, so the destructor has
        // to set it back to 1.0 for the tests that follow.
        setDelayPace(0.001);
        auto &tracks = state.instrumentNotifierProvider();
        tracks.addInstrument(Instrument({.name = QStringLiteral("Kick")}));
        tracks.addInstrument(Instrument({.name = QStringLiteral("Snare")}));
        // Differs from the height 3 that the import sets before routing, so the log tells the
        // change and the restore apart.
        tracks.setTrackHeight(5);
        tracks.setStripSilenceActive(false);
        steps.openWindows = {QStringLiteral("Edit:")};
    }
    ~ProToolsOrchestratorTest() override
    {
        setDelayPace(1.0);
    }

    // Routing and folders live in the route output state, strip silence in the instrument state.
    // All three are written on each call, so nothing from an earlier case stays on.
    void switches(bool routing, bool strip, bool moveTracks)
    {
        state.routeOutputProvider().setRoutingActive(routing);
        state.routeOutputProvider().setMoveTracksToFolder(moveTracks);
        state.instrumentNotifierProvider().setStripSilenceActive(strip);
    }
    // Builds the request from the current state, so switches() must come first. An error from the
    // import comes out of this call as an exception. Without a page, a failed import is reported
    // by notification alone and no dialog waits for a click.
    ImportOutcome run(QWidget *page = nullptr, Navigator *dialogs = nullptr)
    {
        return runTask(sessionDialogImport(page, dialogs, state, steps, currentImportRequest(state), *notes));
    }
    // The calls after the first one of `step`.
    QStringList callsAfter(const QString &step) const
    {
        // Entries carry their arguments, so the match is by prefix: "importBatch" finds
        // "importBatch Kick,Snare". Only the first match counts, and a step that was not called
        // gives the same empty list as one that came last.
        const auto &calls = steps.log.calls;
        for (qsizetype i = 0; i < calls.size(); ++i)
            if (calls[i].startsWith(step))
                return calls.mid(i + 1);
        return {};
    }
    QStringList shownTitles()
    {
        QStringList out;
        for (const auto &s : notes->shown)
            out << s.title + QStringLiteral(" / ") + s.body;
        return out;
    }

    ConsoleCapture console;
    std::shared_ptr<RecordingNotifications> notes = std::make_shared<RecordingNotifications>();
    StateContainer state;
    RecordingProToolsImportSteps steps;
};

TEST_F(ProToolsOrchestratorTest, EveryStepInOrderWithRoutingStripAndFolders)
{
    switches(true, true, true);
    // With Mix open as well, the end of the import has to show it again. Edit was open already, so
    // it must not be closed.
    steps.openWindows = {QStringLiteral("Edit:"), QStringLiteral("Mix:")};
    run();
    // The saved view is made before the batch and is recalled and cleared as the very last steps.
    // Height 3 is set just before routing, and the request's height 5 returns once strip silence
    // and the folders are done.
    EXPECT_EQ(steps.log.calls,
              (QStringList{"ensureEnglish", "sessionInfo", "pgrep", "focusVelto", "hasWindowOpen Edit:",
                           "hasWindowOpen Mix:", "closeWindow Mix:", "setEditView", "closeScrollToView",
                           "openColorPalette", "createMemoryLocation", "importBatch Kick,Snare", "setEditView",
                           "setTrackHeight 3", "routeTracks Kick,Snare", "focusVelto", "focusVelto", "tracksToWindow",
                           "stripSilence Kick,Snare", "closeStripSilence", "closeRoutingFolders", "setTrackHeight 5",
                           "focusVelto", "setMixView", "selectMemoryLocation", "clearMemoryLocation"}));
    EXPECT_EQ(shownTitles(), (QStringList{"Velto! is / Importing your audio files into Pro Tools",
                                          "Velto! is / Importing your audio files into Pro Tools",
                                          "Velto! is / Routing your tracks in Pro Tools",
                                          "Velto! is / Stripping silence from your tracks is Pro Tools"}));
    // Four notices go up, but only two ids are closed: routing first, then the main one.
    EXPECT_EQ(notes->closed, (QList<int>{kImportRoutingNotificationId, kImportMainNotificationId}));
    EXPECT_TRUE(steps.lastSettings.moveIntoFolders);
    for (const char *line : {"IMPORT STARTED STEP 1", "FINISH STEP 1", "IMPORT STARTED STEP 2", "FINISH STEP 2",
                             "IMPORT STARTED STEP Memory Location", "IMPORT STARTED STEP 3", "FINISH STEP 3"})
        EXPECT_TRUE(console.contains(QString::fromLatin1(line))) << line;
}

TEST_F(ProToolsOrchestratorTest, TheSwitchesChooseTheBranches)
{
    struct Case {
        bool routing, strip, moveTracks;
        QStringList expected; // the branch steps that run
    };
    // A filter, not an order: only() keeps the log's own order. "setTrackHeight" is last in this
    // list, yet "setTrackHeight 3" comes first in the expected steps when routing is on.
    const QStringList branchSteps{"routeTracks", "stripSilence", "closeStripSilence", "tracksToWindow",
                                  "closeRoutingFolders", "setTrackHeight"};
    // The first case asks for folders without routing, and no folder step runs. Height 3 appears
    // only with routing, while height 5 is set in all four cases. Moving the tracks to the window
    // belongs to strip silence, so it is missing from the cases without it.
    const std::vector<Case> cases = {
        {false, false, true, {"setTrackHeight 5"}},
        {true, false, false, {"setTrackHeight 3", "routeTracks Kick,Snare", "setTrackHeight 5"}},
        {false, true, false,
         {"tracksToWindow", "stripSilence Kick,Snare", "closeStripSilence", "setTrackHeight 5"}},
        {true, false, true, {"setTrackHeight 3", "routeTracks Kick,Snare", "closeRoutingFolders", "setTrackHeight 5"}},
    };
    for (const Case &c : cases) {
        // The cases share one fake, so its log would otherwise still hold the steps of the case
        // before.
        steps.log.calls.clear();
        switches(c.routing, c.strip, c.moveTracks);
        run();
        EXPECT_EQ(steps.log.only(branchSteps), c.expected) << c.routing << c.strip << c.moveTracks;
        // The view is recalled and removed in every case.
        EXPECT_EQ(steps.log.calls.mid(steps.log.calls.size() - 2),
                  (QStringList{"selectMemoryLocation", "clearMemoryLocation"}));
    }
}

TEST_F(ProToolsOrchestratorTest, WindowsAreGivenBackAsTheyWere)
{
    // Edit closed and Mix open before: Edit is closed again, Mix shown again.
    steps.openWindows = {QStringLiteral("Mix:")};
    run();
    // Mix is closed for the import. At the end it is shown again before Edit is closed.
    EXPECT_EQ(steps.log.only({"setMixView", "closeWindow"}),
              (QStringList{"closeWindow Mix:", "setMixView", "closeWindow Edit:"}));
}

TEST_F(ProToolsOrchestratorTest, NotEnglishEndsBeforeAnythingChanges)
{
    steps.english = false;
    const ImportOutcome outcome = run();
    EXPECT_EQ(steps.log.calls, (QStringList{"ensureEnglish"}));
    EXPECT_TRUE(notes->shown.isEmpty());
    // A start that was refused must not look like a finished import: the outcome is incomplete and
    // names what did not run.
    EXPECT_FALSE(outcome.complete());
    EXPECT_FALSE(outcome.notRun.isEmpty());
}

// A stop after the import batch or after routing ends the import, and
// first puts back what it changed in the session: the track height, the
// windows and the saved view, which is then removed.
TEST_F(ProToolsOrchestratorTest, AStopPutsBackWhatTheImportChanged)
{
    // stopInRouting selects the hook that raises the stop. lastStep is the prefix handed to
    // callsAfter, and after is the whole rest of the log from there.
    struct Case {
        const char *name;
        bool stopInRouting;
        QSet<QString> windows;
        QString lastStep;
        QStringList after;
    };
    // After the batch the track height has not been changed yet, so no height is put back. After
    // routing it stands at 3 and "setTrackHeight 5" must follow. The window steps appear only in
    // the case where Mix was open and Edit was not.
    const std::vector<Case> cases = {
        {"after the batch", false, {"Edit:"}, "importBatch",
         {"selectMemoryLocation", "clearMemoryLocation"}},
        {"after the batch, Mix was open, Edit not", false, {"Mix:"}, "importBatch",
         {"setMixView", "closeWindow Edit:", "selectMemoryLocation", "clearMemoryLocation"}},
        {"after routing", true, {"Edit:"}, "routeTracks",
         {"focusVelto", "setTrackHeight 5", "selectMemoryLocation", "clearMemoryLocation"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stop state survives a run, so the stop of the previous case has to be taken back
        // before the next import starts.
        state.processStoppedProvider().setStopped(false);
        steps.log.calls.clear();
        notes->closed.clear();
        switches(true, true, true);
        steps.openWindows = c.windows;
        const std::function<void()> stop = [this] { state.processStoppedProvider().setStopped(true); };
        // One hook is set and the other emptied, so a stop from the previous case cannot fire at
        // the wrong step.
        steps.duringImport = c.stopInRouting ? std::function<void()>() : stop;
        steps.duringRouting = c.stopInRouting ? stop : std::function<void()>();
        const ImportOutcome outcome = run();
        EXPECT_EQ(callsAfter(c.lastStep), c.after);
        EXPECT_TRUE(outcome.stopped);
        EXPECT_FALSE(outcome.complete());
        EXPECT_EQ(notes->closed.last(), kImportMainNotificationId);
        // Strip silence is switched on in these cases, so its absence is due to the stop.
        EXPECT_FALSE(steps.log.calls.contains(QStringLiteral("stripSilence Kick,Snare")));
    }
}

// Memory location 999 that the import could not make is the user's own: it
// is neither recalled nor removed, at the end or at a stop.
TEST_F(ProToolsOrchestratorTest, AMemoryLocationTheImportDidNotMakeIsLeftAlone)
{
    // Only making the location fails. The error is logged and the batch still runs.
    steps.log.failing = {{"createMemoryLocation", R"({"command_error_message":"memory location 999 is already used"})"}};
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        state.processStoppedProvider().setStopped(false);
        steps.log.calls.clear();
        // In the second round the import is stopped during the batch. With a location of its own
        // it would recall and clear the view there, so this shows that the stop path checks for it
        // too.
        steps.duringImport = stop ? [this] { state.processStoppedProvider().setStopped(true); } : std::function<void()>();
        run();
        EXPECT_TRUE(steps.log.only({"selectMemoryLocation", "clearMemoryLocation"}).isEmpty());
        EXPECT_TRUE(steps.log.calls.contains(QStringLiteral("importBatch Kick,Snare")));
        EXPECT_TRUE(console.hasLineContaining(QStringLiteral("Error STEP Memory location: ")));
    }
}

TEST_F(ProToolsOrchestratorTest, TheOutcomeGivesBackTheFailedGroupsAndRoutes)
{
    switches(true, false, false);
    // One failed group and, below, one good and one failed route. Only the failures may reach the
    // outcome, so Bus 1 must not be listed.
    steps.batchResult.failures = {ImportGroupError{QStringLiteral("Drums"), QStringLiteral("PT_Busy")}};
    steps.routeOutcomes = {RouteOutcome{QStringLiteral("Bus 1"), true, QStringLiteral("Route set successfully")},
                           RouteOutcome{QStringLiteral("Bus 2"), false, QStringLiteral("Failed to set route: x")}};
    const ImportOutcome outcome = run();
    ASSERT_EQ(outcome.failedGroups.size(), 1);
    EXPECT_EQ(outcome.failedGroups[0].name, QStringLiteral("Drums"));
    ASSERT_EQ(outcome.failedRoutes.size(), 1);
    EXPECT_EQ(outcome.failedRoutes[0].route, QStringLiteral("Bus 2"));
    // Failures make the outcome incomplete, but they are not a stop by the user.
    EXPECT_FALSE(outcome.complete());
    EXPECT_FALSE(outcome.stopped);

    // With the failures gone, a second run on the same state is complete, so nothing of the first
    // outcome carries over.
    steps.batchResult.failures.clear();
    steps.routeOutcomes = {RouteOutcome{QStringLiteral("Bus 1"), true, QStringLiteral("Route set successfully")}};
    EXPECT_TRUE(run().complete());
}

TEST_F(ProToolsOrchestratorTest, AStripSilenceStepThatWasSkippedIsInTheOutcome)
{
    switches(false, true, false);
    // The step returns a reason instead of throwing. The import goes on, still closes the Strip
    // Silence window and passes the reason on unchanged.
    steps.stripSkipped = QStringLiteral("Strip silence skipped: the local server could not set the Strip Silence "
                                        "values (HTTP 500)");
    const ImportOutcome skipped = run();
    EXPECT_EQ(skipped.skippedSteps, QStringList{steps.stripSkipped});
    EXPECT_EQ(skipped.skippedText(), steps.stripSkipped);
    // The tracks went in: a resume must not import them again.
    EXPECT_TRUE(skipped.complete());
    EXPECT_TRUE(steps.log.calls.contains(QStringLiteral("closeStripSilence")));

    // An empty reason means that nothing was skipped.
    steps.stripSkipped.clear();
    EXPECT_TRUE(run().skippedSteps.isEmpty());
}

TEST_F(ProToolsOrchestratorTest, SessionFactsAreStoredUntilOneIsMissing)
{
    // The bit depth is given but the sample rate is not. The sample rate is stored ahead of the
    // bit depth, so the name and path get in and the bit depth stays empty although it was there.
    steps.info = Json{{"session_name", "Song"}, {"session_path", "/s/Song.ptx"}, {"bit_depth", 24}};
    run();
    const auto &session = state.sessionInfoProvider();
    EXPECT_EQ(session.sessionName(), QStringLiteral("Song"));
    EXPECT_EQ(session.sessionPath(), QStringLiteral("/s/Song.ptx"));
    // The missing sample rate stops the stores; the import goes on.
    EXPECT_EQ(session.bitDepth(), QString());
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("sample_rate")));
    EXPECT_TRUE(steps.log.calls.contains(QStringLiteral("importBatch Kick,Snare")));
}

// The names Pro Tools gave are what routing and strip silence look for; the
// user's own list is not the import's and keeps its names.
TEST_F(ProToolsOrchestratorTest, TheNamesProToolsGaveReachTheLaterSteps)
{
    // A rename refers to its track by key, not by name. Snare has no entry and keeps its name in
    // the later steps.
    const quint64 kick = state.instrumentNotifierProvider().tracks().first().key();
    steps.batchResult.renamed = {TrackRename{kick, QStringLiteral("Kick.1")}};
    switches(true, true, false);
    run();
    EXPECT_TRUE(steps.log.calls.contains(QStringLiteral("routeTracks Kick.1,Snare")));
    EXPECT_TRUE(steps.log.calls.contains(QStringLiteral("stripSilence Kick.1,Snare")));
    EXPECT_EQ(state.instrumentNotifierProvider().tracks().first().name, QStringLiteral("Kick"));
}

// Tracks and switches come from the request alone: the holders may say
// otherwise.
TEST_F(ProToolsOrchestratorTest, TheRequestsTracksAndSwitchesAreWhatRuns)
{
    // The state says the opposite of the request: all switches off, tracks Kick and Snare, height
    // 5. Any of these in the log would mean that a step had read the state instead.
    switches(false, false, false);
    ImportRequest request = currentImportRequest(state);
    request.tracks = {Instrument({.name = QStringLiteral("Pad")})};
    request.routing = true;
    request.moveTracks = true;
    request.settings.isStripSilenceActive = true;
    request.settings.trackHeight = 2;
    runTask(sessionDialogImport(nullptr, nullptr, state, steps, request, *notes));
    // Pad and the final height 2 can come only from the request. The 3 before routing is the
    // import's own value, not the user's height.
    EXPECT_EQ(steps.log.only({"importBatch", "routeTracks", "stripSilence", "closeRoutingFolders", "setTrackHeight"}),
              (QStringList{"importBatch Pad", "setTrackHeight 3", "routeTracks Pad", "stripSilence Pad",
                           "closeRoutingFolders", "setTrackHeight 2"}));
    // The test sets moveTracks on the request and leaves the folder flag in its settings alone, so
    // the import must have carried it over.
    EXPECT_TRUE(steps.lastSettings.moveIntoFolders);
}

TEST_F(ProToolsOrchestratorTest, GuardedStepsLogAndGoOn)
{
    // Four steps fail in one run, and run() must still return normally. The line "gone too" shows
    // that clearing the location is tried even after recalling it has failed.
    steps.log.failing = {{"closeWindow", "no window"},
                         {"importBatch", "PTSL down"},
                         {"selectMemoryLocation", "gone"},
                         {"clearMemoryLocation", "gone too"}};
    steps.openWindows = {QStringLiteral("Edit:")};
    switches(true, false, false);
    run();
    EXPECT_TRUE(console.contains(QStringLiteral("Error STEP 2: no window")));
    EXPECT_TRUE(console.contains(QStringLiteral("Error STEP 3: PTSL down")));
    EXPECT_TRUE(console.contains(QStringLiteral("Error clearing memory location: gone too")));
    // Routing still runs after a failed batch, and the one failure is reported.
    EXPECT_TRUE(steps.log.calls.contains(QStringLiteral("routeTracks Kick,Snare")));
    // An assertion that ends the test, because last() needs a list that is not empty.
    ASSERT_FALSE(notes->shown.isEmpty());
    EXPECT_EQ(notes->shown.last().title, QStringLiteral("Velto! import failed"));
}

// A step that fails ends the import, but only after what the import changed
// is put back: the Strip Silence window, the track height, the notices, the
// windows and the saved view. The failure then reaches the caller.
TEST_F(ProToolsOrchestratorTest, AFailingStepPutsBackWhatTheImportChangedThenFails)
{
    // failing serves twice: as the step the fake refuses and as the prefix from which the
    // remaining calls are compared.
    struct Case {
        const char *name;
        QString failing;
        QStringList after; // the calls after the failing one
    };
    // The common end of the restore when Mix was open and Edit was not: Mix back, Edit closed,
    // then the view recalled and removed.
    const QStringList windowsAndView{"setMixView", "closeWindow Edit:", "selectMemoryLocation", "clearMemoryLocation"};
    // What is put back depends on how far the import got. A strip silence failure still has its
    // window to close. By the folder step that window has been closed already, so only the height
    // is left before the common end. The window check fails before there is anything to restore.
    const std::vector<Case> cases = {
        {"strip silence", "stripSilence", QStringList{"closeStripSilence", "setTrackHeight 5"} + windowsAndView},
        {"routing", "routeTracks", QStringList{"setTrackHeight 5"} + windowsAndView},
        {"routing folders", "closeRoutingFolders", QStringList{"setTrackHeight 5"} + windowsAndView},
        {"the window check", "hasWindowOpen", QStringList{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        steps.log.calls.clear();
        notes->closed.clear();
        notes->shown.clear();
        switches(true, true, true);
        steps.openWindows = {QStringLiteral("Mix:")};
        // Replaces the whole map, so only the step of this case fails.
        steps.log.failing = {{c.failing, QStringLiteral("System Events refused")}};
        EXPECT_THROW(static_cast<void>(run()), VeltoError);
        EXPECT_EQ(callsAfter(c.failing), c.after);
        // No notice of the import is left up.
        QSet<int> open;
        // Compared by id, because several notices can go up under one id and be closed once.
        for (const auto &shown : notes->shown)
            open.insert(shown.id);
        for (int id : notes->closed)
            open.remove(id);
        EXPECT_TRUE(open.isEmpty()) << open.size();
        EXPECT_TRUE(console.hasLineContaining(QStringLiteral("Import failed: putting the session back")));
    }
}

// A part of the restore that fails is logged; the others still run.
TEST_F(ProToolsOrchestratorTest, ARestorePartThatFailsDoesNotStopTheOthers)
{
    switches(false, true, false);
    steps.openWindows = {QStringLiteral("Mix:")};
    // The first entry ends the import, the other three hit the restore itself. Failed calls are
    // logged as well, so they still show up in the expected list.
    steps.log.failing = {{"stripSilence", "PTSL down"},
                         {"closeStripSilence", "no window"},
                         {"setTrackHeight", "System Events refused"},
                         {"setMixView", "no menu"}};
    EXPECT_THROW(static_cast<void>(run()), VeltoError);
    EXPECT_EQ(callsAfter(QStringLiteral("stripSilence")),
              (QStringList{"closeStripSilence", "setTrackHeight 5", "setMixView", "closeWindow Edit:",
                           "selectMemoryLocation", "clearMemoryLocation"}));
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("Error restoring the track height: System Events refused")));
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("Error restoring the Mix window: no menu")));

    // At the end of an import that went well, too.
    steps.log.calls.clear();
    // Here only the restore has trouble. The tracks are in, so the import must not throw, and the
    // steps after the height still run.
    steps.log.failing = {{"setTrackHeight", "System Events refused"}};
    EXPECT_NO_THROW(static_cast<void>(run()));
    // Routing is off, so the first height call in the log is already the one that puts the height
    // back.
    EXPECT_EQ(callsAfter(QStringLiteral("setTrackHeight")),
              (QStringList{"focusVelto", "setMixView", "closeWindow Edit:", "selectMemoryLocation",
                           "clearMemoryLocation"}));
}

TEST_F(ProToolsOrchestratorTest, NoErrorsShowNoReport)
{
    run();
    // Looks at all notices, since a report could stand anywhere in the list.
    for (const auto &s : notes->shown)
        EXPECT_NE(s.title, QStringLiteral("Velto! import failed"));
}

// Calls the failure report directly, without an import around it. The base fixture supplies the
// navigator and the page that the dialog needs.
class ImportFailureReportTest : public NavigatorFixture {
protected:
    ImportFailureReportTest()
    {
        setDelayPace(0.001);
    }
    ~ImportFailureReportTest() override
    {
        setDelayPace(1.0);
    }

    std::shared_ptr<RecordingNotifications> notes = std::make_shared<RecordingNotifications>();
    StateContainer state;
    RecordingProToolsImportSteps steps;
};

TEST_F(ImportFailureReportTest, FailuresAreGroupedByTheirMessage)
{
    const QString busy = QStringLiteral(R"(Import failed: {"command_error_type":"PT_Busy"})");
    const QString noFile = QStringLiteral(R"(Import failed: {"command_error_type":"PT_FileNotFound"})");
    // Groups form by the humanised message. If both errors read the same, the five entries would
    // fall into one group and the checks below would mean nothing.
    ASSERT_NE(humanizeImportError(busy), humanizeImportError(noFile));
    // A, B and A share one message and give the names A and B, the repeat dropped. C and the empty
    // name share the other, where the empty name becomes "track".
    const QList<ImportGroupError> errors{{"A", busy}, {"B", busy}, {"A", busy}, {"C", noFile}, {"", noFile}};
    const auto groups = groupImportFailures(errors);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].names, (QStringList{"A", "B"}));
    EXPECT_EQ(groups[1].names, (QStringList{"C", "track"}));
    // Names are joined by commas above their message, with a blank line between the groups.
    EXPECT_EQ(importFailureReportText(groups), QStringLiteral("A, B:\n") + humanizeImportError(busy) +
                                                   QStringLiteral("\n\nC, track:\n") + humanizeImportError(noFile));
    // An entry without an error is humanised from the empty text.
    EXPECT_EQ(groupImportFailures({{"import", ""}}).first().message, humanizeImportError(QString()));
}

TEST_F(ImportFailureReportTest, TheNotificationAndTheDialog)
{
    QWidget *page = navigator->currentPage();
    const QList<ImportGroupError> errors{{"import", "PTSL down"}, {"Bass", R"({"command_error_type":"PT_Busy"})"}};
    auto done = std::make_shared<bool>(false);
    // The report does not finish until the dialog is answered. It is therefore spawned, so the
    // test can go on, find the dialog and click OK.
    spawnGuarded(markDone(showImportFailedDialog(page, navigator.get(), state, errors, steps, *notes), done),
                 QStringLiteral("report"));
    ASSERT_TRUE(waitUntil([&] { return navigator->findChild<AlertDialog *>(); }));
    auto *dialog = navigator->findChild<AlertDialog *>();
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Import failed"));
    const QString text = importFailureReportText(groupImportFailures(errors));
    EXPECT_TRUE(text.startsWith(QStringLiteral("import")));
    bool found = false;
    // The dialog holds several labels, so the report is looked for by its full text.
    for (auto *label : dialog->findChildren<QLabel *>())
        found = found || label->text() == text;
    EXPECT_TRUE(found);
    ASSERT_EQ(notes->shown.size(), 1);
    EXPECT_EQ(notes->shown[0].title, QStringLiteral("Velto! import failed"));
    // Two errors give a single notification, and its body is the message of the first one.
    EXPECT_EQ(notes->shown[0].body, humanizeImportError(QStringLiteral("PTSL down")));
    EXPECT_TRUE(notes->closed.isEmpty());
    // The task is still waiting at this point; only the click on OK lets it end.
    EXPECT_FALSE(*done);
    dialog->button(QStringLiteral("OK"))->click();
    EXPECT_TRUE(waitUntil([&] { return *done; }));
    EXPECT_EQ(steps.log.calls, (QStringList{"focusVelto"}));
}

TEST_F(ImportFailureReportTest, WithoutThePageOnlyTheNotification)
{
    // Without a page there is no dialog to answer, so the task can be run straight to its end.
    runTask(showImportFailedDialog(nullptr, navigator.get(), state, {{"Bass", "x"}}, steps, *notes));
    EXPECT_EQ(notes->shown.size(), 1);
    EXPECT_EQ(navigator->findChild<AlertDialog *>(), nullptr);
    // An empty list does nothing at all.
    runTask(showImportFailedDialog(nullptr, navigator.get(), state, {}, steps, *notes));
    EXPECT_EQ(notes->shown.size(), 1);
}

} // namespace
} // namespace velto::test
