/*
 * Tests the panel that lists queued sessions and the recall that loads one queued entry back into
 * the live state. A test fills the queue in the StateContainer, acts on the panel or calls
 * recallImportSession directly, then reads the state, the stored preferences, the recorded steps
 * and the console lines. The steps only record the opening of sessions and pages, so their order
 * can be compared as text. The recalling flag outlives a recall by a short delay, so a test that
 * goes on to other work, and the teardown, wait for it first.
 */
#include "features/import/queue/import_queue_panel.h"

#include "core/config/preference_keys.h"
#include "core/utils/delay.h"
#include "fakes/recording_import_steps.h"
#include "features/import/queue/queue_recall.h"
#include "shared/widgets/hover_icon_button.h"
#include "shared/widgets/snack_bar.h"
#include "state/file_notifier.h"
#include "state/import_session_state_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/console_capture.h"
#include "support/drawable_texts.h"
#include "support/mouse_gestures.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

RouteOutput route(const QString &name) { return RouteOutput{name, QStringLiteral("bus")}; }

// Members are destroyed in reverse order, so the state goes before the console capture and the
// preference store declared ahead of it.
class QueuePanelTest : public ::testing::Test {
protected:
    QueuePanelTest() { setDelayPace(0.001); }
    ~QueuePanelTest() override
    {
        // A recall clears its flag a moment after it ended, on this state:
        // that happens before the state goes.
        waitUntil([this] { return !state.sessionInfoProvider().isBatchRecalling(); });
        // The pace is not tied to this object and would carry over into later tests. It is put
        // back only after the wait above, which profits from the short delays.
        setDelayPace(1.0);
    }

    // Entries are queued for Logic Pro whatever their path ends in, which is why the expected open
    // calls read "Logic Pro" after a .ptx path. Without a routes argument the entry holds no
    // destinations.
    void queueImport(const QString &name, const QString &path, const QStringList &tracks,
                     ImportSwitches switches = {}, RouteOutputList routes = {})
    {
        InstrumentList list;
        for (const auto &t : tracks)
            list.append(Instrument({.name = t}));
        state.importSessionStateProvider().addSession(
            VeltoSessionImport::queue(Daw::logicpro, name, path, list, switches, routes));
    }
    // The provider is read as const, so only its const tracks() can be chosen here.
    QStringList liveNames()
    {
        QStringList out;
        for (const auto &t : std::as_const(state.instrumentNotifierProvider()).tracks())
            out << t.name;
        return out;
    }

    TempPreferenceStore prefs;
    ConsoleCapture console;
    StateContainer state;
    RecordingQueuePanelSteps steps;
};

TEST_F(QueuePanelTest, HeaderCountsAndAnEmptyQueueShowsNothing)
{
    EXPECT_EQ(queuedSessionsText(1), QStringLiteral("1 Queued Session"));
    EXPECT_EQ(queuedSessionsText(3), QStringLiteral("3 Queued Sessions"));
    // The panel is built on an empty queue and appears after queueImport() with no call from the
    // test, so it has to follow the state by itself.
    BatchSessionsImport panel(state, steps, prefs.store());
    EXPECT_TRUE(panel.isHidden());
    queueImport("A", "/a/A.ptx", {"Kick"});
    EXPECT_FALSE(panel.isHidden());
    EXPECT_FALSE(panel.expanded());
    EXPECT_EQ(panel.headerText(), QStringLiteral("1 Queued Session"));
    // A collapsed panel has no rows at all. They exist only once it is expanded, so row(0) must
    // not be used before that.
    EXPECT_EQ(panel.rowCount(), 0);
    panel.setExpanded(true);
    EXPECT_EQ(panel.rowCount(), 1);
    auto *details = panel.row(0)->findChild<QLabel *>(QStringLiteral("rowDetails"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->text(), QStringLiteral("1 tracks"));
}

TEST_F(QueuePanelTest, DeletingShowsWhatWasDeleted)
{
    // The window owns the panel as its child. The search for the snack bar starts at the window,
    // so it is found whether it sits inside the panel or beside it.
    QWidget window;
    auto *panel = new BatchSessionsImport(state, steps, prefs.store(), &window);
    queueImport("A", "/a/A.ptx", {"Kick"});
    queueImport("B", "/b/B.ptx", {"Bass"});
    panel->deleteSession(0);
    ASSERT_EQ(state.importSessionStateProvider().sessions().size(), 1);
    auto *snack = window.findChild<SnackBar *>();
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), QStringLiteral("Deleted session: A"));
    panel->deleteSession(5); // outside the queue: nothing removed
    EXPECT_EQ(state.importSessionStateProvider().sessions().size(), 1);
    panel->deleteAll();
    EXPECT_TRUE(state.importSessionStateProvider().sessions().isEmpty());
    EXPECT_TRUE(panel->isHidden());
}

// A double click on a row's icon acts once: the delete icon removes that
// one entry, not also the one that moved up under the pointer; the recall
// icon starts one recall. The pointer's second click meets either the icon
// it began on (no event loop between the clicks) or, once the rows are
// rebuilt, the icon that now sits there.
TEST_F(QueuePanelTest, ADoubleClickOnARowIconActsOnce)
{
    // From A, B, C, one delete on the first row leaves B, C. If the second click acted too, B
    // would go as well and only C would be left. A recall never changes the queue.
    const struct {
        const char *icon;
        bool loopBetweenClicks;
        QStringList left;
    } cases[] = {{"delete", false, {"B", "C"}},
                 {"delete", true, {"B", "C"}},
                 {"recall", false, {"A", "B", "C"}},
                 {"recall", true, {"A", "B", "C"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.icon) + (c.loopBetweenClicks ? ", event loop between the clicks" : ""));
        // The state lives for the whole test, so entries left by the round before must go first.
        state.importSessionStateProvider().clearSessions();
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *panel = new BatchSessionsImport(state, steps, prefs.store());
        // The panel was made without a parent. Adding it to the layout hands it to the window,
        // which deletes it at the end of the round.
        column->addWidget(panel);
        column->addStretch(1);
        for (const char *name : {"A", "B", "C"})
            queueImport(name, QStringLiteral("/s/%1.ptx").arg(name), {"Kick"});
        panel->setExpanded(true);
        window.resize(640, 420);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settleWidgets();
        auto *icon = panel->row(0)->findChild<HoverIconButton *>(c.icon);
        ASSERT_NE(icon, nullptr);
        // Taken once, in window coordinates, before the clicks. Both clicks land on this point
        // even if the icon there has been replaced in between.
        const QPoint at = icon->mapTo(&window, icon->rect().center());
        // The captured lines pile up over the rounds: the second recall case starts with the line
        // of the first still there. Only the difference counts for this round.
        const qsizetype recallsBefore = console.lines().filter("Starting recall process for session: A").size();

        // A QPointer turns null when its widget is deleted, so the checks after the clicks never
        // read a dangling pointer.
        QPointer<QWidget> metBySecond;
        windowDoubleClick(&window, at, [&] {
            // Running the event loop here gives the panel the chance to rebuild its rows before
            // the second click. The widget under the pointer is looked up after that, so it is the
            // one the second click meets.
            if (c.loopBetweenClicks)
                settleWidgets();
            metBySecond = window.childAt(at);
        });

        QStringList left;
        for (const auto &s : state.importSessionStateProvider().sessions())
            left << s.sessionName;
        EXPECT_EQ(left, c.left);
        // Recalls start at once: a second one would be under way already.
        EXPECT_EQ(console.lines().filter("Starting recall process for session: A").size() - recallsBefore,
                  QString(c.icon) == "recall" ? 1 : 0);
        // The second click met an icon of the same kind of the first row
        // (no snack bar or other cover took it).
        ASSERT_TRUE(metBySecond);
        EXPECT_EQ(metBySecond->objectName(), QString::fromLatin1(c.icon));
        if (c.loopBetweenClicks && QString(c.icon) == "delete") {
            // After the rebuild the first row is B. The second click therefore did reach B's
            // delete icon, and B stayed in the queue all the same.
            EXPECT_EQ(metBySecond->accessibleName(), QStringLiteral("Remove from the queue: B"));
        }
        // The next round clears the queue and starts over, so the recall of this round must have
        // let go of its flag.
        EXPECT_TRUE(waitUntil([&] { return !state.sessionInfoProvider().isBatchRecalling(); }));
    }
}

TEST_F(QueuePanelTest, ImportAllOpensTheQueuePage)
{
    BatchSessionsImport panel(state, steps, prefs.store());
    queueImport("A", "/a/A.ptx", {"Kick"});
    runTask(panel.runAll());
    // The whole log is compared, so this also shows that runAll() opened no session itself.
    EXPECT_EQ(steps.log.calls, (QStringList{"openImportQueue"}));
}

TEST_F(QueuePanelTest, ImportRecallLoadsCopiesAndRestartsTheScreen)
{
    // The switches are strip silence on, routing off, move tracks on, in that order. The live
    // routing switch is set to the opposite below, so a value taken from the wrong side would
    // show.
    queueImport("A", "/a/A.ptx", {"Kick", "Snare"}, ImportSwitches{true, false, true}, {route("Bus 1")});
    state.fileProvider().addFiles({ExtendedFile{QStringLiteral("x.wav"), QStringLiteral("/x.wav")}});
    state.instrumentNotifierProvider().setStripSilenceActive(true);
    state.routeOutputProvider().setRoutingActive(true);
    // The session is already open: it is opened again all the same.
    state.sessionInfoProvider().setSessionName(QStringLiteral("A"));
    bool recallingWhileOpening = false;
    // The flag is read from inside the open step, because after the recall it would no longer tell
    // whether it was already set at that moment.
    steps.onOpen = [&] { recallingWhileOpening = state.sessionInfoProvider().isBatchRecalling(); };

    runTask(recallImportSession(state, steps, 0, nullptr, prefs.store()));
    EXPECT_EQ(steps.log.calls, (QStringList{"openSession /a/A.ptx Logic Pro", "openImportSession false"}));
    EXPECT_TRUE(recallingWhileOpening);
    EXPECT_TRUE(state.fileProvider().files().isEmpty());
    EXPECT_EQ(liveNames(), (QStringList{"Kick", "Snare"}));
    ASSERT_EQ(state.routeOutputProvider().outputs().size(), 1);
    EXPECT_EQ(state.routeOutputProvider().outputs()[0].name, QStringLiteral("Bus 1"));
    EXPECT_EQ(prefs::stored(prefs::isStripSilenceActive, prefs.store()), true);
    EXPECT_EQ(prefs::stored(prefs::isRoutingActive, prefs.store()), false);
    EXPECT_EQ(prefs::stored(prefs::moveTracks, prefs.store()), true);
    // The entry's switches go to the preference store. The live ones, both turned on above, end up
    // off, even strip silence, which the entry has on.
    EXPECT_FALSE(state.instrumentNotifierProvider().isStripSilenceActive());
    EXPECT_FALSE(state.routeOutputProvider().routing());
    EXPECT_EQ(state.sessionInfoProvider().sessionPath(), QStringLiteral("/a/A.ptx"));
    // The entry stays, and edits of the recalled tracks never reach it.
    auto &live = state.instrumentNotifierProvider();
    live.renameTrack(live.tracks().first().key(), QStringLiteral("Edited"));
    ASSERT_EQ(state.importSessionStateProvider().sessions().size(), 1);
    // This second recall is the proof: had the live tracks shared their data with the entry,
    // "Edited" would come back instead of "Kick".
    runTask(recallImportSession(state, steps, 0, nullptr, prefs.store()));
    EXPECT_EQ(liveNames(), (QStringList{"Kick", "Snare"}));
    // The recalling flag goes 500 ms after the end.
    EXPECT_TRUE(waitUntil([&] { return !state.sessionInfoProvider().isBatchRecalling(); }));
    // The numbers in these lines count from zero, so Track 1 is the second track, Snare, and the
    // only route output is number 0.
    for (const char *line : {"DEBUG IMPORT RECALL: Starting recall process for session: A",
                             "DEBUG IMPORT RECALL: Session has 2 tracks", "DEBUG IMPORT RECALL: Track 1: Snare",
                             "DEBUG IMPORT RECALL: Stored route output 0: Bus 1",
                             "DEBUG IMPORT RECALL: Restored 1 route outputs to provider",
                             "DEBUG IMPORT RECALL: Added track: Kick",
                             "DEBUG IMPORT RECALL: Updated session info - Name: A, Path: /a/A.ptx",
                             "DEBUG IMPORT RECALL: Navigation completed successfully"})
        EXPECT_TRUE(console.contains(QString::fromUtf8(line))) << line;
}

TEST_F(QueuePanelTest, ARecallWithoutDestinationsKeepsTheLiveOnes)
{
    queueImport("A", "/a/A.ptx", {"Kick"});
    state.routeOutputProvider().addRouteOutput(route("Live"));
    runTask(recallImportSession(state, steps, 0, nullptr, prefs.store()));
    // One output means that the live one was neither cleared nor added a second time.
    ASSERT_EQ(state.routeOutputProvider().outputs().size(), 1);
    EXPECT_EQ(state.routeOutputProvider().outputs()[0].name, QStringLiteral("Live"));
    EXPECT_TRUE(console.contains(QStringLiteral("DEBUG IMPORT RECALL: WARNING - No route outputs found in session data!")));
}

TEST_F(QueuePanelTest, TheRecallUsesTheEntryAsItWasWhenItStarted)
{
    queueImport("A", "/a/A.ptx", {"Kick"});
    queueImport("B", "/b/B.ptx", {"Bass"});
    // The first entry is deleted while the session opens.
    steps.onOpen = [&] { state.importSessionStateProvider().removeAt(0); };
    runTask(recallImportSession(state, steps, 0, nullptr, prefs.store()));
    // After the removal, index 0 is B. A recall that looked the entry up again after the open
    // would load Bass and the name B.
    EXPECT_EQ(liveNames(), (QStringList{"Kick"}));
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), QStringLiteral("A"));
}

TEST_F(QueuePanelTest, AFailedRecallIsShownAndRestartsNothing)
{
    queueImport("A", "/a/A.ptx", {"Kick"});
    // Makes the open step fail with this text, which then appears unchanged at the end of the
    // console line and of the snack bar.
    steps.log.failing = {{"openSession", "Pro Tools is gone"}};
    // The recall shows its failure on this widget. The other recalls here pass nullptr, as they
    // expect no message.
    QWidget context;
    runTask(recallImportSession(state, steps, 0, &context, prefs.store()));
    // The failed call itself is logged, but no openImportSession follows it.
    EXPECT_EQ(steps.log.calls, (QStringList{"openSession /a/A.ptx Logic Pro"}));
    EXPECT_TRUE(console.contains(QStringLiteral("DEBUG IMPORT RECALL ERROR: Failed to recall session: Pro Tools is gone")));
    auto *snack = context.findChild<SnackBar *>();
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), QStringLiteral("Failed to recall session: Pro Tools is gone"));
    // The flag must go after a failure too, or the state would stay marked as recalling.
    EXPECT_TRUE(waitUntil([&] { return !state.sessionInfoProvider().isBatchRecalling(); }));
}


} // namespace
} // namespace velto::test
