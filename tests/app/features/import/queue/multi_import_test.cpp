/*
 * Tests the run that imports the queued sessions one after another, and the page that shows it.
 * Entries are put into the state, run.start() walks through them, and the recording steps take the
 * DAW's place: they log opens and imports, can hold an import midway, throw, or return a chosen
 * outcome. Results are read from the run, which outlives its page, so a page can be deleted and
 * made again while the run goes on. The work is asynchronous, so the tests wait for the run to
 * end, or for an import to be held, before they check anything that depends on it.
 */
#include "features/import/queue/multi_import.h"

#include "features/import/queue/import_queue_run.h"

#include "core/utils/delay.h"
#include "features/import/orchestrators/import_failure_report.h"
#include "fakes/recording_analytics_client.h"
#include "fakes/recording_import_steps.h"
#include "fakes/recording_notifications.h"
#include "shared/widgets/snack_bar.h"
#include "state/import_session_state_notifier.h"
#include "state/instrument_notifier.h"
#include "state/process_stopped.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/accessibility_audit.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// The run keeps hold of the state and the steps, so both are declared before it and destroyed
// after it.
class MultiImportTest : public ::testing::Test {
protected:
    MultiImportTest()
    {
        setDelayPace(0.001);
        state.utilityStatesProvider().setCurrentDaw(Daw::protools);
        // Session A at /a/A.ptx counts as already open in Pro Tools. An entry with that name and
        // path is imported without an open step, which is why the expected open calls often start
        // with B.
        state.sessionInfoProvider().setSessionName(QStringLiteral("A"));
        state.sessionInfoProvider().setSessionPath(QStringLiteral("/a/A.ptx"));
    }
    ~MultiImportTest() override
    {
        // The page uses the run and the state, so it goes here, before the members do. If a test
        // has already deleted it the QPointer is null, and deleting null does nothing.
        delete page.data();
        setDelayPace(1.0);
    }

    // Entries are for Pro Tools unless a test says otherwise, in line with the session that counts
    // as open. Each track carries only a name, so it has no destination of its own.
    void queue(const QString &name, const QString &path, const QStringList &tracks, ImportSwitches switches = {},
               RouteOutputList routes = {}, Daw daw = Daw::protools)
    {
        InstrumentList list;
        for (const auto &t : tracks)
            list.append(Instrument({.name = t}));
        state.importSessionStateProvider().addSession(
            VeltoSessionImport::queue(daw, name, path, list, switches, routes));
    }
    // The page over the run, as the user's Import shows it.
    MultiImport *open()
    {
        // The page exists before the run starts, so it sees the run from its first step. It has no
        // parent: the test or the destructor deletes it. It is sized but not shown, so a test that
        // needs a visible window calls show() itself.
        page = new MultiImport(state, run);
        page->resize(800, 600);
        run.start();
        return page;
    }
    // Keeps the order in which the events were sent, so with one event per import, index 1 belongs
    // to the second session.
    QList<RecordingAnalyticsClient::Event> eventsNamed(const QString &name) const
    {
        QList<RecordingAnalyticsClient::Event> out;
        for (const auto &e : steps.analytics->events)
            if (e.name == name)
                out << e;
        return out;
    }
    // Callers assert the result, because checks made after a run that did not end would read a
    // state still in motion.
    bool ended() { return waitUntil([&] { return !run.running(); }); }
    QList<int> completed()
    {
        // The values are places in the queue. They are sorted so that a comparison does not depend
        // on the order in which the run hands them out.
        QList<int> out(run.completedSessions().begin(), run.completedSessions().end());
        std::sort(out.begin(), out.end());
        return out;
    }

    ConsoleCapture console;
    StateContainer state;
    RecordingImportQueueSteps steps;
    ImportQueueRun run{state, steps};
    QPointer<MultiImport> page;
};

TEST_F(MultiImportTest, TwoSessionsOpenTheSecondOnceAndCompleteBoth)
{
    queue("A", "/a/A.ptx", {"Kick", "Snare"}, {}, {RouteOutput{QStringLiteral("Out 1-2"), QStringLiteral("out")}});
    queue("B", "/b/B.ptx", {"Bass"});
    open();
    ASSERT_TRUE(ended());
    // Only B is opened, as A is the session already open under the same name and path.
    EXPECT_EQ(steps.log.only({"openSession"}), (QStringList{"openSession /b/B.ptx"}));
    // One text per import, with the track names joined by commas, so this checks both the order of
    // the sessions and which tracks went together.
    EXPECT_EQ(steps.imports, (QStringList{"Kick,Snare", "Bass"}));
    EXPECT_EQ(completed(), (QList<int>{0, 1}));
    EXPECT_EQ(run.rowState(0), MultiImport::RowState::completed);
    EXPECT_EQ(run.rowState(1), MultiImport::RowState::completed);
    EXPECT_EQ(page->rowDetails(0), QStringLiteral("2 tracks • Routing off"));
    EXPECT_EQ(page->rowDetails(1), QStringLiteral("1 tracks • Routing off"));
    EXPECT_EQ(page->footerActions(), (QStringList{"Back", "Start new"}));
    EXPECT_FALSE(page->footerSpinnerShown());
    EXPECT_FALSE(state.dawWorkProvider().busy());
    // Each import reports itself.
    EXPECT_EQ(steps.log.only({"report"}), (QStringList{"report Batch import", "report Batch import"}));
    const auto buttons = eventsNamed(QStringLiteral("import_button"));
    ASSERT_EQ(buttons.size(), 2);
    // value() returns the given default when the key is absent, so an event without the property
    // fails the comparison instead of throwing.
    EXPECT_EQ(buttons[0].properties.value("serial", std::string()), "SERIAL");
    const auto data = eventsNamed(QStringLiteral("import_data"));
    ASSERT_EQ(data.size(), 2);
    EXPECT_EQ(data[1].properties.value("tracks", 0), 1);
    EXPECT_EQ(data[1].properties.value("current_daw", std::string()), "Pro Tools");
    EXPECT_TRUE(console.contains(QStringLiteral("Importing tracks: 2")));
    // A completed row ticks only the steps that ran: routing and strip
    // silence were off.
    QList<bool> done;
    for (const auto &p : run.processesForSession(0))
        done << p.done;
    // The steps come in a fixed order: import, routing, strip silence. An entry queued with
    // default switches therefore gives true, false, false.
    EXPECT_EQ(done, (QList<bool>{true, false, false}));
    EXPECT_EQ(run.processesForSession(0)[1].description, QStringLiteral("Skipped: routing was off"));
}

TEST_F(MultiImportTest, ACompletedRowTicksTheStepsThatRan)
{
    queue("A", "/a/A.ptx", {"Kick"}, ImportSwitches{.stripSilence = true, .routing = true});
    open();
    ASSERT_TRUE(ended());
    QList<bool> done;
    for (const auto &p : run.processesForSession(0))
        done << p.done;
    EXPECT_EQ(done, (QList<bool>{true, true, true}));
}

TEST_F(MultiImportTest, ASkippedStripSilenceIsSaidOnTheCompletedRow)
{
    const QString why = QStringLiteral("Strip silence skipped: the local server could not set the Strip Silence "
                                       "values (HTTP 500)");
    ImportOutcome skipped;
    skipped.skippedSteps = {why};
    // The hook ignores which tracks are imported and holds its own copy of the outcome, so every
    // import in this test ends the same way.
    steps.outcomeFor = [skipped](const QString &) { return skipped; };
    queue("A", "/a/A.ptx", {"Kick"}, ImportSwitches{.stripSilence = true, .routing = true});
    open();
    ASSERT_TRUE(ended());
    // A skipped step does not fail the row, unlike a failed group or route. Its reason is kept
    // apart, in rowSkipped() rather than rowFailure().
    EXPECT_EQ(run.rowState(0), MultiImport::RowState::completed);
    EXPECT_EQ(run.rowSkipped(0), why);
    QList<bool> done;
    for (const auto &p : run.processesForSession(0))
        done << p.done;
    EXPECT_EQ(done, (QList<bool>{true, true, false})) << "the skipped step is not ticked";
    EXPECT_EQ(run.processesForSession(0)[2].description, why);
    // The plain "completed" line is written only for an import that had nothing to report, so a
    // skipped step keeps it out of the console.
    EXPECT_FALSE(console.contains(QStringLiteral("Batch import session \"A\" completed")));

    // Widgets given to deleteLater() stay children of the page until this event is handled.
    // Without it, rows already replaced could still be found and the exact counts below would be
    // off.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto chips = page->findChildren<QLabel *>(QStringLiteral("rowChip"));
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips[0]->text(), QStringLiteral("Completed, step skipped"));
    const auto notes = page->findChildren<QLabel *>(QStringLiteral("rowSkipped"));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->text(), why);
    const auto rows = page->findChildren<QWidget *>(QStringLiteral("sessionRow"));
    ASSERT_EQ(rows.size(), 1);
    // The reason is part of the row's accessible name as well, so a screen reader gets it along
    // with the row.
    EXPECT_TRUE(rows[0]->accessibleName().contains(why));
}

TEST_F(MultiImportTest, ASessionOfTheSameNameElsewhereIsOpened)
{
    // The name is that of the open session, only the path differs. If the run compared names alone
    // it would skip the open and import into /a/A.ptx.
    queue("A", "/elsewhere/A.ptx", {"Kick"});
    open();
    ASSERT_TRUE(ended());
    EXPECT_EQ(steps.log.only({"openSession"}), (QStringList{"openSession /elsewhere/A.ptx"}));
}

// The import gets the entry's tracks and switches as values; the user's own
// track list and switches stay as they are.
TEST_F(MultiImportTest, TheImportGetsTheEntrysTracksAndSwitchesAndLeavesTheUsersOwn)
{
    // Strip silence on, routing on, move tracks off: each is the opposite of what the user's own
    // switches are set to below. A value taken from the wrong side, or written back to it, shows
    // up at once.
    queue("A", "/a/A.ptx", {"Kick"}, ImportSwitches{true, true, false});
    auto &instruments = state.instrumentNotifierProvider();
    instruments.addInstrument(Instrument({.name = QStringLiteral("Mine")}));
    instruments.setStripSilenceActive(false);
    instruments.setTrackHeight(7);
    state.routeOutputProvider().setRoutingActive(false);
    state.routeOutputProvider().setMoveTracksToFolder(true);
    const RouteOutputList offered = {RouteOutput{QStringLiteral("Bus 3"), QStringLiteral("bus")}};
    state.routeOutputProvider().addAllRouteOutputs(offered);
    open();
    ASSERT_TRUE(ended());
    const ImportRequest &request = steps.lastRequest;
    ASSERT_EQ(request.tracks.size(), 1);
    EXPECT_EQ(request.tracks[0].name, QStringLiteral("Kick"));
    // A copy: the queued track is another one.
    EXPECT_NE(request.tracks[0].key(), state.importSessionStateProvider().sessions()[0].importData.tracks[0].key());
    EXPECT_TRUE(request.settings.isStripSilenceActive);
    EXPECT_TRUE(request.routing);
    EXPECT_FALSE(request.moveTracks);
    // The entry is queued with no track height, so the 7 comes from the user's live setting.
    EXPECT_EQ(request.settings.trackHeight, 7);
    // The entry was queued without destinations, so this one output is the one offered in the live
    // state.
    EXPECT_EQ(request.outputs.size(), 1);
    // The user's own list and switches.
    ASSERT_EQ(instruments.tracks().size(), 1);
    EXPECT_EQ(instruments.tracks()[0].name, QStringLiteral("Mine"));
    EXPECT_FALSE(instruments.isStripSilenceActive());
    EXPECT_FALSE(state.routeOutputProvider().routing());
    EXPECT_TRUE(state.routeOutputProvider().moveTracks());
}

// The page shows a run; it starts none by itself, and a second start while
// one runs does not start another.
TEST_F(MultiImportTest, ThePageStartsNothingAndOneRunAtATime)
{
    queue("A", "/a/A.ptx", {"Kick"});
    queue("B", "/b/B.ptx", {"Bass"});
    page = new MultiImport(state, run);
    EXPECT_FALSE(run.running());
    EXPECT_TRUE(steps.log.calls.isEmpty());
    EXPECT_EQ(page->footerActions(), (QStringList{"Back", "Start new"}));

    // Holding keeps the first import unfinished, so the second start() below surely falls into a
    // run that is under way.
    steps.hold = true;
    run.start();
    ASSERT_TRUE(waitUntil([&] { return steps.running == 1; }));
    EXPECT_EQ(page->footerActions(), (QStringList{"Back", "Stop import"}));
    run.start();
    steps.hold = false;
    ASSERT_TRUE(ended());
    // Both checks are needed: the first shows that no import ran beside another, the second that
    // the extra start() did not add another pass over the queue afterwards.
    EXPECT_EQ(steps.mostAtOnce, 1);
    EXPECT_EQ(steps.imports, (QStringList{"Kick", "Bass"}));
}

// Each session goes into the DAW it was queued in, whatever DAW the holders
// follow at the time of the run.
TEST_F(MultiImportTest, EachSessionIsOpenedAndImportedInItsOwnDaw)
{
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    queue("Song", "/l/Song.logicx", {"Kick"}, {}, {}, Daw::logicpro);
    queue("B", "/b/B.ptx", {"Bass"}, {}, {}, Daw::protools);
    open();
    ASSERT_TRUE(ended());
    // only() keeps the calls in the order they were made, so this shows which DAW each session
    // went into and also that Song came before B.
    EXPECT_EQ(steps.log.only({"importIntoLogic", "importIntoProTools"}),
              (QStringList{"importIntoLogic Kick", "importIntoProTools Bass"}));
    EXPECT_EQ(steps.openedDaws, (QList<Daw>{Daw::logicpro, Daw::protools}));
    EXPECT_EQ(completed(), (QList<int>{0, 1}));
}

// The DAW shows another session after the open (the open failed, a dialog
// was in the way): nothing is imported into it, the row shows why.
TEST_F(MultiImportTest, ASessionTheDawDidNotOpenIsNotImportedAndItsRowSaysWhy)
{
    queue("B", "/b/B.ptx", {"Bass"});
    queue("C", "/c/C.ptx", {"Pad"});
    // Sets what the DAW reports as open after an open step. For B it still reports A, as if the
    // open had no effect; for C it reports what was asked for.
    steps.shownAfterOpen = [](const QString &path) {
        if (path == QLatin1String("/b/B.ptx"))
            return BatchZivaro::OpenedSession{QStringLiteral("A"), QStringLiteral("/a/A.ptx")};
        return BatchZivaro::OpenedSession{QStringLiteral("C"), path};
    };
    open();
    ASSERT_TRUE(ended());
    EXPECT_EQ(steps.imports, (QStringList{"Pad"})) << "B's tracks never went into A";
    EXPECT_EQ(completed(), (QList<int>{1}));
    EXPECT_EQ(run.rowState(0), MultiImport::RowState::failed);
    EXPECT_TRUE(run.rowFailure(0).contains(QStringLiteral("could not be opened")));
    // The message also names the session that was found open, here A, so the user can see where
    // the DAW is stuck.
    EXPECT_TRUE(run.rowFailure(0).contains(QStringLiteral("\"A\"")));
    EXPECT_EQ(run.rowState(1), MultiImport::RowState::completed);
    // The page shows it: the chip and the reason, no "Completed" on row 1.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList chips;
    for (const QLabel *l : page->findChildren<QLabel *>(QStringLiteral("rowChip")))
        chips << l->text();
    // B comes first in the queue, so its chip is first, and the failure did not keep C from being
    // completed.
    EXPECT_EQ(chips, (QStringList{"Failed", "Completed"}));
    const auto reasons = page->findChildren<QLabel *>(QStringLiteral("rowFailure"));
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_EQ(reasons[0]->text(), run.rowFailure(0));
}

// An open that failed may have closed the session the holders name (an
// older Pro Tools closes first): the next entry is opened, also when it is
// that session.
TEST_F(MultiImportTest, AfterAFailedOpenTheNextSessionIsOpenedToo)
{
    queue("B", "/b/B.ptx", {"Bass"});
    queue("A", "/a/A.ptx", {"Kick"});
    // The return type is written out because the braces in the last return give the compiler no
    // type to deduce.
    steps.shownAfterOpen = [](const QString &path) -> BatchZivaro::OpenedSession {
        if (path == QLatin1String("/b/B.ptx"))
            throw VeltoError(QStringLiteral("Pro Tools shows no session after opening /b/B.ptx"));
        return {QStringLiteral("A"), path};
    };
    open();
    ASSERT_TRUE(ended());
    // A was set as the open session at the start and would normally need no open. Its open call
    // here shows that the run stopped relying on that after B failed.
    EXPECT_EQ(steps.log.only({"openSession"}), (QStringList{"openSession /b/B.ptx", "openSession /a/A.ptx"}));
    EXPECT_EQ(steps.imports, (QStringList{"Kick"}));
    EXPECT_EQ(run.rowState(0), MultiImport::RowState::failed);
    EXPECT_EQ(run.rowState(1), MultiImport::RowState::completed);
}

// A row reads "Completed" only when everything went in; otherwise it shows
// the failure report's text.
TEST_F(MultiImportTest, ARowReadsCompletedOnlyWhenEverythingWentIn)
{
    struct Case {
        const char *name;
        ImportOutcome outcome;
        MultiImport::RowState row;
        QString shown;
    };
    ImportOutcome groups;
    // Two groups fail for the same reason. The expected text is built with the report's own
    // functions, so the test follows their wording and checks that the row shows exactly that.
    groups.failedGroups = {{QStringLiteral("Drums"), QStringLiteral("boom")},
                           {QStringLiteral("Bass"), QStringLiteral("boom")}};
    ImportOutcome routes;
    // The false marks the route as failed. The row puts the destination in front of the reason:
    // "Bus 3" and "Failed to set route: gone" give "Routing to Bus 3 failed: Failed to set route:
    // gone".
    routes.failedRoutes = {RouteOutcome{QStringLiteral("Bus 3"), false, QStringLiteral("Failed to set route: gone")}};
    ImportOutcome notRun;
    notRun.notRun = QStringLiteral("Nothing was imported: Pro Tools is not set to English.");
    const std::vector<Case> cases = {
        {"everything went in", ImportOutcome{}, MultiImport::RowState::completed, QString()},
        {"groups failed", groups, MultiImport::RowState::failed,
         importFailureReportText(groupImportFailures(groups.failedGroups))},
        {"a route failed", routes, MultiImport::RowState::failed,
         QStringLiteral("Routing to Bus 3 failed: Failed to set route: gone")},
        {"nothing ran", notRun, MultiImport::RowState::failed, notRun.notRun},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An entry that was imported is not imported again, so each round needs a fresh one, even
        // though its name and path are the same.
        state.importSessionStateProvider().clearSessions();
        queue("A", "/a/A.ptx", {"Kick"});
        const ImportOutcome outcome = c.outcome;
        steps.outcomeFor = [outcome](const QString &) { return outcome; };
        open();
        ASSERT_TRUE(ended());
        EXPECT_EQ(run.rowState(0), c.row);
        EXPECT_EQ(run.rowFailure(0), c.shown);
        EXPECT_EQ(console.contains(QStringLiteral("Batch import session \"A\" completed")),
                  c.row == MultiImport::RowState::completed);
        // open() puts a new page into the pointer, so the old one must be deleted first or nothing
        // would delete it any more.
        delete page.data();
        // The first case writes the "completed" line. Left in the capture, it would make the check
        // of the failing cases see it too.
        console.clear();
    }
}

// A session that fails while the window is hidden is told when the window
// comes back (its message waits) and at once by a notification; one that
// fails in sight is said by its row only.
TEST_F(MultiImportTest, AFailureWhileTheWindowIsHiddenIsToldWhenItComesBack)
{
    ImportOutcome routes;
    routes.failedRoutes = {RouteOutcome{QStringLiteral("Bus 3 Drums"), false, QStringLiteral("not in this session")}};
    steps.outcomeFor = [routes](const QString &) { return routes; };
    // Shared by both pages of this test, so its list spans both halves: still empty after the
    // first, one entry after the second.
    auto notifications = std::make_shared<RecordingNotifications>();
    const QString told = QStringLiteral("Import of \u201CA\u201D failed: Routing to Bus 3 Drums failed: not in this session");

    // In sight: the row says it; no message, no notification.
    queue("A", "/a/A.ptx", {"Kick"});
    // open() is not used here, since the notifications must be set and the window shown or hidden
    // before the run starts.
    page = new MultiImport(state, run);
    page->setNotifications(notifications);
    page->resize(800, 600);
    page->show();
    run.start();
    ASSERT_TRUE(ended());
    EXPECT_EQ(run.rowState(0), MultiImport::RowState::failed);
    EXPECT_EQ(page->findChild<SnackBar *>(QStringLiteral("snackBar")), nullptr);
    EXPECT_TRUE(notifications->shown.isEmpty());
    delete page.data();

    // Hidden: a notification now, a message that waits for the window.
    state.importSessionStateProvider().clearSessions();
    queue("A", "/a/A.ptx", {"Kick"});
    page = new MultiImport(state, run);
    page->setNotifications(notifications);
    page->resize(800, 600);
    page->show();
    page->hide();
    run.start();
    ASSERT_TRUE(ended());
    // The notification is already there while the window is still hidden, whereas the snack bar
    // exists but waits.
    ASSERT_EQ(notifications->shown.size(), 1);
    EXPECT_EQ(notifications->shown[0].id, MultiImport::kFailureNotificationId);
    EXPECT_EQ(notifications->shown[0].body, told);
    auto *snack = page->findChild<SnackBar *>(QStringLiteral("snackBar"));
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), told);
    EXPECT_TRUE(snack->waitingForWindow());
    // Back: the message is on the window and its display time runs.
    page->show();
    // Showing the window is not enough by itself: the message takes note of it in the event loop,
    // which this wait keeps going.
    EXPECT_TRUE(waitUntil([&] { return !snack->waitingForWindow(); }));
    EXPECT_TRUE(snack->isVisible());
    EXPECT_EQ(notifications->shown.size(), 1) << "told once";
}

TEST_F(MultiImportTest, StopThenResumeSkipsTheCompletedSessions)
{
    queue("A", "/a/A.ptx", {"Kick"});
    queue("B", "/b/B.ptx", {"Bass"});
    queue("C", "/c/C.ptx", {"Pad"});
    steps.onImport = [&](const QString &tracks) {
        // The import is already in the list when the hook is called, so size 2 means Kick and then
        // Bass. The stop is asked for while B is being imported, and only in the first run.
        if (tracks == QLatin1String("Bass") && steps.imports.size() == 2)
            page->stopImport();
    };
    open();
    ASSERT_TRUE(ended());
    // The stop takes effect between sessions, not inside one: B is finished and counted, and C is
    // not begun.
    EXPECT_EQ(completed(), (QList<int>{0, 1}));
    EXPECT_TRUE(state.processStoppedProvider().stopped());
    EXPECT_EQ(page->footerActions(), (QStringList{"Back", "Resume import"}));
    EXPECT_EQ(steps.log.only({"openSession"}), (QStringList{"openSession /b/B.ptx"}));

    page->resumeImport();
    // Waits for the third completion first. A check that the run is idle would also pass if the
    // resume had done nothing.
    ASSERT_TRUE(waitUntil([&] { return run.completedSessions().size() == 3; }));
    ASSERT_TRUE(ended());
    EXPECT_FALSE(state.processStoppedProvider().stopped());
    // B went in whole before the stop was taken: it is not imported twice.
    EXPECT_EQ(steps.imports, (QStringList{"Kick", "Bass", "Pad"}));
}

// "Resume import" is offered, and taken, only once the stopped run has
// returned: no second run beside it.
TEST_F(MultiImportTest, ResumeIsRefusedWhileTheStoppedRunStillReturns)
{
    queue("A", "/a/A.ptx", {"Kick"});
    queue("B", "/b/B.ptx", {"Bass"});
    steps.hold = true;
    open();
    ASSERT_TRUE(waitUntil([&] { return steps.running == 1; }));
    page->stopImport();
    // The stop has been asked for, but the held import has not returned. The footer therefore
    // keeps "Stop import" and does not offer to resume yet.
    EXPECT_EQ(page->footerActions(), (QStringList{"Back", "Stop import"}));
    // This call must have no effect. Had it withdrawn the stop, B would be imported as soon as the
    // hold is lifted, and the check for Kick alone below would fail.
    page->resumeImport();
    EXPECT_TRUE(run.running());
    steps.hold = false;
    ASSERT_TRUE(ended());
    EXPECT_EQ(steps.imports, QStringList{"Kick"});
    EXPECT_EQ(completed(), QList<int>{0});
    EXPECT_EQ(page->footerActions(), (QStringList{"Back", "Resume import"}));

    page->resumeImport();
    ASSERT_TRUE(waitUntil([&] { return run.completedSessions().size() == 2; }));
    ASSERT_TRUE(ended());
    // Counted over both runs: the resumed one began only after the stopped one had finished its
    // import.
    EXPECT_EQ(steps.mostAtOnce, 1);
    EXPECT_EQ(steps.imports, (QStringList{"Kick", "Bass"}));
}

TEST_F(MultiImportTest, AFailingSessionIsReportedAndTheNextStillRuns)
{
    queue("A", "/a/A.ptx", {"Kick"});
    queue("B", "/b/B.ptx", {"Bass"});
    // The error is thrown out of the import itself, unlike an import that returns normally with
    // failures in its outcome.
    steps.onImport = [](const QString &tracks) {
        if (tracks == QLatin1String("Kick"))
            throw VeltoError(QStringLiteral("PTSL gone"));
    };
    open();
    ASSERT_TRUE(ended());
    EXPECT_EQ(completed(), (QList<int>{1}));
    EXPECT_TRUE(console.contains(QStringLiteral("Batch import session \"A\" failed: PTSL gone")));
    auto *snack = page->findChild<SnackBar *>();
    ASSERT_NE(snack, nullptr);
    // A thrown error has its own wording. An import that returns with failures is told as "Import
    // of “A” failed: ..." instead.
    EXPECT_EQ(snack->text(), QStringLiteral("Import session \"A\" failed: PTSL gone"));
    EXPECT_EQ(snack->tone(), SnackBar::Tone::failure);
    // The failed session stays outside the completed ones, for a later run,
    // and its row says why.
    EXPECT_EQ(run.rowState(0), MultiImport::RowState::failed);
    EXPECT_EQ(run.rowFailure(0), QStringLiteral("PTSL gone"));
}

// The run belongs to the program, not to its page: leaving the page leaves
// it going, and a page opened again shows it.
TEST_F(MultiImportTest, LeavingThePageMidRunLeavesTheRunGoing)
{
    queue("A", "/a/A.ptx", {"Kick"});
    queue("B", "/b/B.ptx", {"Bass"});
    steps.hold = true;
    open();
    ASSERT_TRUE(waitUntil([&] { return steps.running == 1; }));
    // Deletes the page while the import of A is held. The DAW work stays marked as busy, because
    // the run holds it and not the page.
    delete page.data();
    EXPECT_TRUE(state.dawWorkProvider().busy());
    page = new MultiImport(state, run);
    run.start(); // as the page opened again does: the run under way goes on
    EXPECT_EQ(page->footerActions(), (QStringList{"Back", "Stop import"}));
    steps.hold = false;
    ASSERT_TRUE(ended());
    EXPECT_EQ(steps.imports, (QStringList{"Kick", "Bass"}));
    // B is opened once, so the second start() neither began the queue again nor ran beside the
    // first.
    EXPECT_EQ(steps.log.only({"openSession"}), QStringList{"openSession /b/B.ptx"});
    EXPECT_EQ(completed(), (QList<int>{0, 1}));
    EXPECT_FALSE(state.dawWorkProvider().busy());
}

// What became of a session is kept by its entry, not its place: an entry
// removed before it never shifts a result onto another; an imported entry
// is not imported again by the next start; while the run walks the queue
// the panel refuses to change it.
TEST_F(MultiImportTest, ResultsFollowTheirEntries)
{
    queue("A", "/a/A.ptx", {"Kick"});
    queue("B", "/b/B.ptx", {"Bass"});
    queue("C", "/c/C.ptx", {"Pad"});
    steps.outcomeFor = [](const QString &tracks) {
        ImportOutcome outcome;
        // Only B comes back with a reason why nothing ran, so it fails between two sessions that
        // complete.
        if (tracks == QLatin1String("Bass"))
            outcome.notRun = QStringLiteral("Nothing was imported: no outputs.");
        return outcome;
    };
    open();
    ASSERT_TRUE(ended());
    EXPECT_EQ(completed(), (QList<int>{0, 2}));
    // With A gone, B moves from place 1 to 0 and C from 2 to 1. Results kept by place would now
    // show B as completed and C as failed.
    state.importSessionStateProvider().removeAt(0);
    EXPECT_EQ(run.rowState(0), MultiImport::RowState::failed) << "B keeps its failure";
    EXPECT_EQ(run.rowState(1), MultiImport::RowState::completed) << "C keeps its completion";
    // Clears the hook, so B's import no longer reports a failure in the next run.
    steps.outcomeFor = {};
    run.start();
    ASSERT_TRUE(ended());
    // The list covers both runs: the first three are from the first one, and the last Bass is B
    // being tried again because it had failed.
    EXPECT_EQ(steps.imports, (QStringList{"Kick", "Bass", "Pad", "Bass"})) << "C is not imported again";
}

TEST_F(MultiImportTest, RowsWhileASessionRuns)
{
    queue("A", "/a/A.ptx", {"Kick"});
    queue("B", "/b/B.ptx", {"Bass"});
    // Holds the first import, so one row stays active and the other waiting while the checks run.
    steps.hold = true;
    open();
    ASSERT_TRUE(waitUntil([&] { return steps.running == 1; }));
    EXPECT_EQ(run.rowState(0), MultiImport::RowState::active);
    EXPECT_EQ(run.rowState(1), MultiImport::RowState::waiting);
    EXPECT_EQ(page->footerActions(), (QStringList{"Back", "Stop import"}));
    EXPECT_TRUE(page->footerSpinnerShown());
    const auto live = run.processesForSession(0);
    ASSERT_EQ(live.size(), 3);
    // The running step is active but not yet done. It becomes done only when it has ended, so the
    // two are never read as the same thing.
    EXPECT_TRUE(live[0].active);
    EXPECT_FALSE(live[0].done);
    for (const auto &p : run.processesForSession(1))
        EXPECT_FALSE(p.done);
    // The waiting row can be opened and closed by hand while another session is being imported.
    // The first call opens it, the second closes it.
    page->toggleRow(1);
    EXPECT_TRUE(page->expandedSessions().contains(1));
    page->toggleRow(1);
    EXPECT_FALSE(page->expandedSessions().contains(1));
    steps.hold = false;
    ASSERT_TRUE(ended());
}

// The route a row shows is where the routing step sends the session's
// tracks, not the first destination the session offered when it was queued.
TEST_F(MultiImportTest, ARowShowsWhereTheSessionsTracksAreRouted)
{
    // "Out 1-2" is offered first and no track is routed to it. If it turned up in a row, the row
    // would be reading the offer and not the tracks.
    const RouteOutputList offered = {RouteOutput{QStringLiteral("Out 1-2"), QStringLiteral("out")},
                                     RouteOutput{QStringLiteral("Bus 3 Drums"), QStringLiteral("bus")}};
    struct Case {
        const char *name;
        bool routing;
        QStringList routes; // per track; empty: no destination
        QString details;
    };
    // For A, B, C, A, D the repeated A counts once, which leaves four destinations: the first two
    // are named and the other two become "+2". The number of tracks still counts all five. A track
    // with no destination adds nothing to the list, and "Active. " in front of a name is dropped.
    const std::vector<Case> cases = {
        {"one bus", true, {"Bus 3 Drums", "Bus 3 Drums"}, "2 tracks • Bus 3 Drums"},
        {"markers dropped, order kept", true, {"Active. Bus 5 Bass", "", "Bus 3 Drums"},
         "3 tracks • Bus 5 Bass, Bus 3 Drums"},
        {"more than two", true, {"A", "B", "C", "A", "D"}, "5 tracks • A, B +2"},
        {"no track routed", true, {"", ""}, "2 tracks • N/A"},
        {"routing off", false, {"Bus 3 Drums"}, "1 tracks • Routing off"},
    };
    int row = 0;
    for (const Case &c : cases) {
        InstrumentList tracks;
        for (const QString &route : c.routes) {
            Instrument track({.name = QStringLiteral("T%1").arg(tracks.size())});
            // An empty text leaves the track without a route, which is not the same as a route
            // with an empty name.
            if (!route.isEmpty())
                track.outputRoute = RouteOutput{route, QStringLiteral("bus")};
            tracks.append(track);
        }
        // The counter gives each entry a path of its own, /s/0.ptx, /s/1.ptx and so on. Every
        // entry is offered the same destinations, so only the tracks and the routing switch make
        // the rows differ.
        state.importSessionStateProvider().addSession(VeltoSessionImport::queue(
            Daw::protools, QString::fromUtf8(c.name), QStringLiteral("/s/%1.ptx").arg(row++), tracks,
            {.routing = c.routing}, offered));
    }
    open();
    // The rows are read right after the start, without waiting for the end, so the text must not
    // depend on the import having finished.
    for (int i = 0; i < int(cases.size()); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(page->rowDetails(i), cases[i].details);
        // The row on the page reads the same.
        const auto labels = page->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const QLabel *l) { return l->text() == cases[i].details; }));
    }
    ASSERT_TRUE(ended());
}

TEST_F(MultiImportTest, StartNewEmptiesTheQueue)
{
    queue("A", "/a/A.ptx", {"Kick"});
    // Set beforehand, so that the check below shows startNew() clearing it and not just a flag
    // that was off all along.
    state.sessionInfoProvider().setChangedSession(true);
    open();
    ASSERT_TRUE(ended());
    runTask(page->startNew());
    EXPECT_TRUE(state.importSessionStateProvider().sessions().isEmpty());
    EXPECT_FALSE(state.sessionInfoProvider().changedSession());
    // Only the last call is compared, as the run before it has logged calls of its own.
    EXPECT_EQ(steps.log.calls.last(), QStringLiteral("startNew"));
}

TEST_F(MultiImportTest, EveryControlHasANameAndARowOpensThroughItsAction)
{
    queue("A", "/a/A.ptx", {"Kick"});
    queue("B", "/b/B.ptx", {"Bass"});
    // Holds A's import, so the first audit and the press below meet one active and one waiting
    // row.
    steps.hold = true;
    open();
    page->show();
    ASSERT_TRUE(waitUntil([&] { return steps.running == 1; }));
    // The controls found at fault are joined into one text and compared with an empty one, so a
    // failing test prints which they are.
    EXPECT_EQ(inaccessibleControls(page).join(u'\n').toStdString(), "");
    // The row is offered to assistive tools as a button named after its session. Pressing it must
    // open the row just as toggleRow(1) does.
    QAccessibleInterface *waiting = findAccessible(page, QAccessible::Button, "B");
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(pressAccessible(waiting));
    EXPECT_TRUE(page->expandedSessions().contains(1));
    steps.hold = false;
    ASSERT_TRUE(ended());
    // Audited again because the ended run shows other controls, such as "Start new" in place of
    // "Stop import".
    EXPECT_EQ(inaccessibleControls(page).join(u'\n').toStdString(), "");
}

} // namespace
} // namespace velto::test
