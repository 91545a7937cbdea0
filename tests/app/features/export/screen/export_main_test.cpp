/*
 * Exercises the export screen from its start-up to its parts: preferences, hot keys, the overlay,
 * the empty state, the session-changed card and the footer. Most tests use the fixture's
 * `services()`, where dialogs and new screens are replaced by counters and lists. Two tests put an
 * engine with faked tools behind it, so that a reading runs through the actual code into a
 * separate state called `live`. Start-up is asynchronous: tests run the event loop with
 * `waitUntil`, usually until `isReady`, before they judge the result.
 */
#include "features/export/screen/export_main.h"

#include "core/config/preference_keys.h"
#include "core/daw/automations/automations.h"
#include "core/daw/engine_services.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "features/export/screen/bus_reading_overlay.h"
#include "features/export/screen/command_footer.h"
#include "features/export/screen/export_main_view.h"
#include "features/export/shortcut_prints/shortcut_hot_keys.h"
#include "platform/hot_keys.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_text_button.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "state/outputs_state.h"
#include "core/models/audio_format_list.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "platform/peer_addresses.h"
#include "support/accessibility_audit.h"
#include "support/console_capture.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"
#include "support/test_screens.h"

#include <QLabel>
#include "features/export/prints/prints_table.h"
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

class ExportMainTest : public ::testing::Test {
protected:
    ExportMainTest()
    {
        setDelayPace(0.001);
        // The state, the screens and the services are all given the test's temporary store, so a
        // value set in `prefs` is what start-up reads.
        screens.preferences = prefs.shared();
        navigator.resize(1100, 800);
        navigator.show();
    }
    ~ExportMainTest() override { setDelayPace(1.0); }

    // With `engine`, the screen reads the DAW through it into `live`.
    ExportScreenServices services(EngineServices *engine = nullptr, StateContainer *live = nullptr)
    {
        ExportScreenServices s;
        // With either one missing, the reading services below keep their defaults and only the
        // recorded hooks are set.
        if (engine && live) {
            // This lambda is no coroutine; it just hands back the task of `getOutputsExport`. The
            // task therefore does not depend on the lambda, which may go with the screen during a
            // reading. The engine and `live` are held by pointer and must outlive that reading.
            s.readExportOutputs = [engine, live]() -> QCoro::Task<void> {
                return getOutputsExport(&engine->presenter(), live->utilityStatesProvider(),
                                        live->routeOutputProvider(), &engine->proToolsEnglishWarning(),
                                        engine->runner());
            };
            s.runner = engine->sharedRunner();
            s.ptsl = engine->sharedPtsl();
            s.logic = engine->logic();
            // The DAW is looked up at each call, so a change between two calls is followed.
            s.automations = [engine, live] {
                return engine->automations(live->utilityStatesProvider().currentDaw());
            };
        }
        s.startSessionWatcher = [this] { ++watcherStarts; };
        s.sessionDialogNone = [this](QWidget *) -> QCoro::Task<void> {
            ++noneDialogs;
            co_return;
        };
        // No screen is built; only the wish for one is noted, with whether it should open the
        // print editor.
        s.openExportSession = [this](ExportSessionArgs args) { freshScreens << args.openCreateCustomPrint; };
        // Notes whether the screen was ready at the moment the editor was asked for. In tests that
        // build only a view `screen` is null, so the noted value is false and just the number of
        // entries tells something.
        s.showAddPrintDialog = [this](QWidget *) -> QCoro::Task<void> {
            editorOpenedWhenReady << (screen && screen->isReady());
            co_return;
        };
        s.showPrintPreparationDialog = [this](QWidget *) { ++preparations; };
        // Reads the fixture's flag when called, so a test can set `notEnglish` after the services
        // were made.
        s.shouldWarnProToolsNotEnglish = [this]() -> QCoro::Task<bool> { co_return notEnglish; };
        s.preferences = prefs.shared();
        return s;
    }

    // The default arguments mean a plain start: no recalled data or routes, and no editor to open.
    // The screen is stored before it is pushed, so that hooks running later find it in `screen`.
    ExportMain *make(ExportSessionArgs args = {})
    {
        screen = new ExportMain(state, screens.navigation, services(), keys, std::move(args));
        navigator.push(screen, QStringLiteral("ExportMain"));
        return screen;
    }

    static PrintModel print(const QString &name, bool selected, bool favorite = false)
    {
        PrintModel::Init init;
        init.name = name;
        init.selected = selected;
        init.favorite = favorite;
        return PrintModel(init);
    }

    TempPreferenceStore prefs;
    ConsoleCapture console;
    StateContainer state{nullptr, prefs.shared()};
    TestScreens screens{state};
    HotKeyManager keys;
    // Declared after the state and the hot key manager, so it is destroyed before them, with the
    // widgets it holds, which still refer to both.
    Navigator navigator;
    // Turns null by itself when the navigator drops the screen.
    QPointer<ExportMain> screen;
    int watcherStarts = 0;
    int noneDialogs = 0;
    int preparations = 0;
    bool notEnglish = false;
    QList<bool> freshScreens;
    QList<bool> editorOpenedWhenReady;
};

TEST_F(ExportMainTest, ARecalledSessionTakesItsRoutesAndDataAndNeverReadsTheDaw)
{
    // Import and export destinations are separate lists. This one belongs to the import side and
    // must survive the recall, while the export list is replaced.
    state.routeOutputProvider().addAllRouteOutputs({RouteOutput("In 1", "out")});
    // The recalled data below is given no project id, so the live one has to be kept when the rest
    // is taken over.
    state.exportProvider()->setZaridoProjectID("live-project");
    ExportDataModel recalled;
    recalled.addPrint(print("Drums", true));
    recalled.audioFormat = AudioFormat::aiff;
    recalled.bitDepth = 16;
    recalled.sampleRate = 48000;
    recalled.usePrefixSampleRate = true;
    recalled.timeRangeOn = true;
    recalled.timeRangeStart = "1 1 1 1";
    recalled.timeRangeEnd = "9 1 1 1";
    const RouteOutputList routes{RouteOutput("Bus A", "bus"), RouteOutput("Out 1-2", "out")};

    make({false, recalled, routes});
    ASSERT_TRUE(waitUntil([&] { return screen->isReady(); }));

    EXPECT_EQ(state.routeOutputProvider().exportOutputs(), routes);
    EXPECT_EQ(state.routeOutputProvider().outputs().size(), 1) << "the import destinations stay";
    const ExportDataModel &live = state.exportProvider().value();
    ASSERT_EQ(live.prints().size(), 1);
    EXPECT_EQ(live.prints()[0].name, "Drums");
    EXPECT_TRUE(live.usePrefixSampleRate);
    EXPECT_TRUE(live.timeRangeOn);
    EXPECT_EQ(live.timeRangeEnd, "9 1 1 1");
    EXPECT_EQ(live.zaridoProjectId, QString("live-project"));
    // The format, bit depth and sample rate of the recalled data become one entry in the list of
    // formats: aiff, 16, 48000.
    const auto &formats = state.exportAudioFormatsProvider()->formats;
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].audioFormat, AudioFormat::aiff);
    EXPECT_EQ(formats[0].bitDepth, 16);
    EXPECT_EQ(formats[0].sampleRate, 48000);
    EXPECT_EQ(watcherStarts, 1);
}

TEST_F(ExportMainTest, AScreenLeftWhileTheDawIsReadStopsThereAndTheReadingStillLands)
{
    FakeTools tools{{kOsascript}};
    // One output stands before the marker, so a reading that lands shows up as exactly one export
    // destination.
    const QString outputs = QStringLiteral("1\nOut 1 Active. \n") + scripts::kIoListMarker + QStringLiteral("\n0\n\n");
    tools.answer(kOsascript, {scripts::kIoListMarker}, {}, outputs, 0, 300);
    EngineServices engine;
    // Declared after the engine and so destroyed before it. The reading writes into this state,
    // not into the fixture's.
    StateContainer live(engine, nullptr, prefs.shared());
    TestScreens liveScreens{live};
    liveScreens.preferences = prefs.shared();
    UtilityStates &utility = live.utilityStatesProvider();
    // The chosen DAW and the detected one are two separate values, so both are set to Pro Tools.
    utility.setCurrentDaw(Daw::protools);
    utility.setDaw(RunningDaw::protools);
    bool tracksRead = false;
    // Latches: the flag may be on only briefly, and a look at the end would miss that.
    QObject::connect(&utility, &UtilityStates::changed, [&] { tracksRead |= utility.gettingExportTracks(); });

    QPointer<ExportMain> left = new ExportMain(live, liveScreens.navigation, services(&engine, &live), keys, {});
    navigator.push(left, QStringLiteral("ExportMain"));
    // The script has been called, so the reading is under way before the screen is left.
    ASSERT_TRUE(waitUntil([&] { return tools.callsOf(kOsascript).size() == 1; }));
    navigator.pop(); // the user went to another screen
    // Destroys the screen at once instead of leaving it to the event loop. If the pop has already
    // deleted it, `data()` is null and this does nothing.
    delete left.data();
    ASSERT_TRUE(waitUntil([&] { return !live.routeOutputProvider().exportOutputs().isEmpty(); }));
    // One more turn of the event loop, so that a start-up still running would have its chance to
    // begin on the tracks and set `tracksRead`.
    QCoreApplication::processEvents();
    EXPECT_EQ(live.routeOutputProvider().exportOutputs().size(), 1);
    EXPECT_FALSE(tracksRead) << "the gone screen's start-up went on to read the tracks";
}

// A reading of Pro Tools that fails is shown as failed, with its reason and
// "Try again", never as a session without sources or tracks.
TEST_F(ExportMainTest, AFailedReadingOfTheDawIsShownWithItsReasonAndTryAgainReadsAgain)
{
    FakeTools tools{{kOsascript}};
    FakeProTools pro;
    ASSERT_GT(pro.start(), 0);
    pro.editSession([](FakeSessionState &session) { session.tracks = {fakeTrack("t1", "Kick")}; });
    // Stays in force until `clearRules`. The tracks thus fail independently of the sources, whose
    // script gets its own failing answer below.
    pro.replyError("GetTrackList",
                   std::string(R"({"errors":[{"command_error_type":"PT_UnknownError","is_warning":false}]})"));
    PeerAddresses peers;
    // The engine talks to the fake server started above instead of a running Pro Tools.
    peers.ptsl = pro.address();
    EngineServices engine(nullptr, {}, {}, peers);
    StateContainer live(engine, nullptr, prefs.shared());
    TestScreens liveScreens{live};
    liveScreens.preferences = prefs.shared();
    UtilityStates &utility = live.utilityStatesProvider();
    utility.setCurrentDaw(Daw::protools);
    utility.setDaw(RunningDaw::protools);
    // The script fails without any text of its own, which is why the expected reason ends right
    // after "failed: ".
    tools.answer(kOsascript, {scripts::kIoListMarker}, {}, {}, 1);

    QPointer<ExportMain> main = new ExportMain(live, liveScreens.navigation, services(&engine, &live), keys, {});
    navigator.push(main, QStringLiteral("ExportMain"));
    // A failed reading must not keep the screen from becoming ready.
    ASSERT_TRUE(waitUntil([&] { return main->isReady(); }));
    // Sources and tracks would both fail at this point; the reason shown is that of the sources.
    EXPECT_EQ(main->readFailure(),
              QStringLiteral("The DAW could not be read: Failed to read Pro Tools I/O Export Setup: AppleScript "
                             "execution failed: "));
    auto *bar = main->findChild<QWidget *>(QStringLiteral("readFailure"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->accessibleName(), main->readFailure());
    EXPECT_TRUE(live.routeOutputProvider().exportOutputs().isEmpty());

    // The sources can be read now, the tracks cannot: the screen says so.
    tools.clearRules();
    const QString outputs = QStringLiteral("1\nOut 1 Active. \n") + scripts::kIoListMarker + QStringLiteral("\n0\n\n");
    tools.answer(kOsascript, {scripts::kIoListMarker}, {}, outputs);
    main->readAgainButton()->click();
    // The text alone proves nothing, because the first failure is still there after the click. The
    // button being enabled again marks the end of the new reading.
    ASSERT_TRUE(waitUntil([&] { return !main->readFailure().isEmpty() && main->readAgainButton()->isEnabled(); }));
    EXPECT_TRUE(main->readFailure().startsWith(
        QStringLiteral("The DAW could not be read: The Pro Tools tracks could not be read: ")))
        << main->readFailure().toStdString();
    EXPECT_TRUE(main->readFailure().contains(QStringLiteral("PT_UnknownError"))) << main->readFailure().toStdString();
    // The sources are kept although the tracks failed after them.
    EXPECT_EQ(live.routeOutputProvider().exportOutputs().size(), 1);
    // Left on, this flag would keep the reading overlay on the screen.
    EXPECT_FALSE(utility.gettingExportTracks());

    // Everything can be read: the failure goes and the tracks come.
    pro.clearRules();
    main->readAgainButton()->click();
    // An empty failure text could also be seen before the tracks have landed, so the wait asks for
    // the tracks as well.
    ASSERT_TRUE(waitUntil([&] { return main->readFailure().isEmpty() && main->readAgainButton()->isEnabled() &&
                                       !live.exportProvider()->sessionTracks.empty(); }));
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(ExportMainTest, HotKeysAreRegisteredAtTheEndOfStartUpAndReleasedWithTheScreen)
{
    state.utilityStatesProvider().setDaw(RunningDaw::none);
    make();
    // Building the screen registers nothing yet. The keys come with the rest of start-up, which
    // needs the event loop.
    EXPECT_EQ(keys.count(), 0);
    EXPECT_FALSE(screen->isReady());
    ASSERT_TRUE(waitUntil([&] { return screen->isReady(); }));
    EXPECT_EQ(keys.count(), 3);
    EXPECT_EQ(state.exportProvider()->sessionTracks.size(), 0u) << "no DAW: nothing read";

    // A refresh replaces the screen: the old keys go, three new ones come.
    navigator.replaceAll(new ExportMain(state, screens.navigation, services(), keys, {}), QStringLiteral("ExportMain"));
    // Runs only the pending deletions, not the new screen's start-up. The count can so be seen
    // going from 3 to 0 and back to 3; with all events processed, a 3 might still be the old
    // screen's keys.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(keys.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return keys.count() == 3; }));
}

TEST_F(ExportMainTest, PreferencesAreReadKeyByKeyAndABadOneNeverBlocksTheStart)
{
    // A text under one key and a proper value under another: the first must be passed over without
    // costing the second, which is checked at the end through `moveTracks`.
    prefs.store().setValue("trackHeight", Json("tall"));
    prefs.store().setValue("moveTracks", Json(true));
    state.utilityStatesProvider().setDaw(RunningDaw::none);
    make();
    ASSERT_TRUE(waitUntil([&] { return screen->isReady(); }));
    EXPECT_EQ(state.instrumentClassProvider().categories().size(), 15) << "the templates";
    // The test set neither this key nor the next, so both were written during start-up.
    EXPECT_TRUE(prefs.store().value("classesConfigTest1").has_value());
    EXPECT_EQ(prefs.store().value("isPreferencesSetTest"), Json(false));
    EXPECT_TRUE(state.routeOutputProvider().moveTracks());
}

TEST_F(ExportMainTest, CreateCustomPrintOpensTheEditorOnlyOnceReady)
{
    state.utilityStatesProvider().setDaw(RunningDaw::none);
    make({true, std::nullopt, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return !editorOpenedWhenReady.isEmpty(); }));
    // One entry, so the editor was opened once, and the screen was already ready at that moment.
    EXPECT_EQ(editorOpenedWhenReady, QList<bool>{true});
}

TEST_F(ExportMainTest, TheBusReadingOverlayFollowsTheTrackRead)
{
    struct Tau {
        int n;
        double tau;
    };
    // The values fit half a second per track, held between 3 and 600 seconds, divided by 1.9. One
    // and six tracks both give 3, ten give 5, and 1200 and 5000 both give 600. Zero, an unknown
    // count, is its own case with 6.
    for (const Tau &t : {Tau{0, 6.0 / 1.9}, Tau{1, 3.0 / 1.9}, Tau{6, 3.0 / 1.9}, Tau{10, 5.0 / 1.9},
                         Tau{1200, 600 / 1.9}, Tau{5000, 600 / 1.9}})
        EXPECT_NEAR(BusReadingOverlay::tauFor(t.n), t.tau, 1e-9) << t.n;
    const double tau0 = BusReadingOverlay::tauFor(0);
    struct Point {
        double seconds;
        const char *label;
    };
    // The labels fit 1 - e^(-t/tau), rounded to a whole percent and capped at 99. With tau at
    // 6/1.9, 3 seconds give 1 - e^(-0.95), about 0.613, hence "61%"; 13 seconds give 98.4 and 13.3
    // give 98.5, which rounds up to "99%".
    for (const Point &p : {Point{0, "0%"}, Point{3, "61%"}, Point{6, "85%"}, Point{13.0, "98%"}, Point{13.3, "99%"}, Point{14.6, "99%"},
                           Point{60, "99%"}})
        EXPECT_EQ(BusReadingOverlay::percentText(BusReadingOverlay::progressAt(p.seconds, tau0)), p.label) << p.seconds;
    // However long the reading takes, the overlay never claims to be done; it goes when the
    // reading ends.
    EXPECT_DOUBLE_EQ(BusReadingOverlay::progressAt(1e6, tau0), 0.99);
    EXPECT_EQ(BusReadingOverlay::lineFor(0), "Loading input and output routing from your session.");
    EXPECT_EQ(BusReadingOverlay::lineFor(1), "Loading input and output routing for 1 track.");
    EXPECT_EQ(BusReadingOverlay::lineFor(2), "Loading input and output routing for 2 tracks.");

    state.utilityStatesProvider().setDaw(RunningDaw::none);
    make();
    // There is no wait between the following lines, so the overlay has to appear, change its line
    // and go within the setters' own calls.
    EXPECT_EQ(screen->busReadingOverlay(), nullptr);
    state.utilityStatesProvider().setGettingExportTracks(true);
    ASSERT_NE(screen->busReadingOverlay(), nullptr);
    EXPECT_EQ(screen->busReadingOverlay()->line(), "Loading input and output routing from your session.");
    state.utilityStatesProvider().setExportTrackCount(12);
    EXPECT_EQ(screen->busReadingOverlay()->line(), "Loading input and output routing for 12 tracks.");
    state.utilityStatesProvider().setGettingExportTracks(false);
    EXPECT_EQ(screen->busReadingOverlay(), nullptr);
}

TEST_F(ExportMainTest, TheEmptyStateFollowsTheDetectedDaw)
{
    // `getting` says whether a track reading is under way; the last three fields are what the
    // empty state should show for it.
    struct Case {
        RunningDaw daw;
        bool getting;
        const char *button;
        bool enabled;
        bool hint;
    };
    // Only a running track reading disables the button. Without a DAW it stays enabled, offers to
    // open one, and the hint row is left out.
    const QList<Case> cases = {
        {RunningDaw::none, false, "Open your daw", true, false},
        {RunningDaw::protools, false, "Create custom print", true, true},
        {RunningDaw::logic, false, "Create custom print", true, true},
        {RunningDaw::protools, true, "Refreshing tracks...", false, true},
    };
    state.routeOutputProvider().setRouteOutputsExport({RouteOutput("Mix", "bus")});
    ExportMainView view(state, services(), false);
    for (const Case &c : cases) {
        state.utilityStatesProvider().setDaw(c.daw);
        state.utilityStatesProvider().setGettingExportTracks(c.getting);
        // Rebuilds at once, so the checks need not wait for the event loop after the two setters.
        view.rebuildNow();
        ASSERT_NE(view.emptyStateButton(), nullptr);
        EXPECT_EQ(view.emptyStateButton()->options().label, c.button);
        EXPECT_EQ(view.emptyStateButton()->isEnabled(), c.enabled);
        EXPECT_EQ(view.hintRow() != nullptr, c.hint);
    }
    EXPECT_TRUE(shortcutHelpText(RunningDaw::logic).startsWith("In Logic Pro, select the stems"));
    // The tips name the keys of this platform (the program runs on Linux
    // here): Super + Alt + C where a Mac has Ctrl + Opt + C.
    const QString help = shortcutHelpText(RunningDaw::protools);
    EXPECT_TRUE(help.contains("Super + Alt + C on selected stems or folders")) << help.toStdString();
    EXPECT_TRUE(help.contains("Control + Alt + C on selected stems or folders"));
    EXPECT_TRUE(help.contains("On routing folders, Control + Alt + V has two behaviours"));
    for (const QString &tip : {help, shortcutHelpText(RunningDaw::logic), shortcutTooltipMessage(false),
                               shortcutTooltipMessage(true)}) {
        EXPECT_FALSE(tip.contains("Cmd")) << tip.toStdString();
        // Looks for "Opt +" with its plus sign, so that other words beginning with "Opt" do not
        // count.
        EXPECT_FALSE(tip.contains("Opt +")) << tip.toStdString();
    }
    EXPECT_TRUE(shortcutTooltipMessage(false).contains("Super + Alt + C"));

    // The language warning comes when the check says so.
    notEnglish = true;
    // A second view is needed, as the first was built while the flag was still false.
    ExportMainView warned(state, services(), false);
    ASSERT_TRUE(waitUntil([&] { return warned.languageWarning() && !warned.languageWarning()->isHidden(); }));

    // With prints the empty state goes.
    state.exportProvider()->addPrint(print("A", false));
    view.rebuildNow();
    EXPECT_EQ(view.emptyState(), nullptr);
}

TEST_F(ExportMainTest, TheSessionChangedCardDismissesOrRefreshesButNeverOnARecall)
{
    state.sessionInfoProvider().setChangedSession(true);
    // The last argument marks a recall. The change is already flagged when both views are built,
    // so this one has to ignore it and the next has to show the card from the start.
    ExportMainView recalled(state, services(), true);
    EXPECT_EQ(recalled.sessionChangedCard(), nullptr);

    ExportMainView view(state, services(), false);
    ASSERT_NE(view.sessionChangedCard(), nullptr);
    view.dismissSessionChanged();
    EXPECT_FALSE(state.sessionInfoProvider().changedSession());

    // Escape answers it like "Dismiss", from the card or from the page.
    view.show();
    for (const bool fromCard : {true, false}) {
        state.sessionInfoProvider().setChangedSession(true);
        ASSERT_TRUE(waitUntil([&] { return view.sessionChangedCard() && view.sessionChangedCard()->isVisible(); }));
        QTest::keyClick(fromCard ? view.sessionChangedCard() : static_cast<QWidget *>(&view), Qt::Key_Escape);
        EXPECT_FALSE(state.sessionInfoProvider().changedSession());
        // The flag is cleared within the key press, but the card itself may go later, so its
        // removal is awaited before the next round.
        ASSERT_TRUE(waitUntil([&] { return view.sessionChangedCard() == nullptr; }));
    }

    state.sessionInfoProvider().setChangedSession(true);
    // Something for the refresh to drop: one print and one track.
    state.exportProvider()->addPrint(print("A", true));
    state.exportProvider()->sessionTracks.push_back(TrackModel());
    view.refreshSession();
    EXPECT_FALSE(state.sessionInfoProvider().changedSession());
    EXPECT_TRUE(state.exportProvider()->prints().isEmpty());
    EXPECT_TRUE(state.exportProvider()->sessionTracks.empty());
    // The only screen asked for in this test, and without the editor, so dismissing and Escape
    // opened none.
    EXPECT_EQ(freshScreens, QList<bool>{false});
}

TEST_F(ExportMainTest, CreateCustomPrintByDawAndTracks)
{
    ExportMainView view(state, services(), false);
    state.utilityStatesProvider().setDaw(RunningDaw::none);
    runTask(view.createCustomPrint());
    EXPECT_EQ(noneDialogs, 1);

    state.utilityStatesProvider().setDaw(RunningDaw::protools);
    // The editor needs tracks to work on. With none loaded, a new screen is asked for that opens
    // the editor once its own start-up is done.
    runTask(view.createCustomPrint());
    EXPECT_EQ(freshScreens, QList<bool>{true}) << "no tracks yet: a fresh screen that opens the editor";

    // An empty track is enough here: what counts is that the list is not empty, and the editor
    // then opens without another screen.
    state.exportProvider()->sessionTracks.push_back(TrackModel());
    runTask(view.createCustomPrint());
    EXPECT_EQ(editorOpenedWhenReady.size(), 1);
}

TEST_F(ExportMainTest, TheFooterCountsDeletesAndOpensThePrintSettings)
{
    state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    navigator.push(new QWidget, "home");
    auto *page = new QWidget;
    auto *footer = new CommandFooter(state, services(), " ", page);
    navigator.push(page, "footer");
    EXPECT_TRUE(footer->isHidden()) << "no prints, no footer";
    // A is a selected favourite, B is not selected, C is selected but no favourite. This gives "2
    // of 3", and each delete below treats the three differently.
    state.exportProvider()->addPrint(print("A", true, true));
    state.exportProvider()->addPrint(print("B", false));
    state.exportProvider()->addPrint(print("C", true));
    EXPECT_FALSE(footer->isHidden());
    EXPECT_EQ(footer->countText(), "2 of 3 prints selected");
    EXPECT_TRUE(footer->clearButton()->isEnabled());

    // Delete without the favourites: the selected favourite stays.
    spawnGuarded(footer->showDeleteDialog(), "test");
    AlertDialog *dialog = nullptr;
    // Assigns and tests in one go: the cast gives null while something else is on top. Used again
    // later, it points `dialog` at the second dialog.
    const auto topDialog = [&] { return dialog = qobject_cast<AlertDialog *>(navigator.top().widget); };
    ASSERT_TRUE(waitUntil(topDialog));
    dialog->button("Delete")->click();
    // Only C goes: A is protected as a favourite and B was not selected.
    ASSERT_TRUE(waitUntil([&] { return state.exportProvider()->prints().size() == 2; }));
    EXPECT_EQ(state.exportProvider()->prints()[0].name, "A");
    EXPECT_EQ(footer->countText(), "1 of 2 prints selected");

    // With the box ticked the favourite goes too, and the answer is kept.
    spawnGuarded(footer->showDeleteDialog(), "test");
    ASSERT_TRUE(waitUntil(topDialog));
    dialog->findChild<VeltoCheckbox *>("deleteFavorites")->setValue(true);
    // The signal is sent by hand, as a click on the box would, so the dialog learns of the new
    // value.
    emit dialog->findChild<VeltoCheckbox *>("deleteFavorites")->toggled(true);
    dialog->button("Delete")->click();
    ASSERT_TRUE(waitUntil([&] { return state.exportProvider()->prints().size() == 1; }));
    // B stays even with favourites included, because it is not selected.
    EXPECT_EQ(state.exportProvider()->prints()[0].name, "B");
    EXPECT_TRUE(footer->deleteFavoritesToo());
    EXPECT_FALSE(footer->setParametersButton()->isEnabled()) << "nothing selected";

    // Selects B, the last print left, so there is something to set parameters for.
    state.exportProvider()->print(0).toggleSelected();
    runTask(footer->setParameters());
    EXPECT_EQ(preparations, 1);
}

TEST_F(ExportMainTest, EveryControlOfTheScreenHasANameWithAndWithoutPrints)
{
    state.utilityStatesProvider().setDaw(RunningDaw::protools);
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    make();
    ASSERT_TRUE(waitUntil([&] { return screen && screen->isReady(); }));
    // Audits everything in the navigator. The offenders are joined into one text and compared with
    // an empty one, so a failure lists each of them.
    EXPECT_EQ(inaccessibleControls(&navigator).join(u'\n').toStdString(), "");
    // Adds two rows that differ in selection and favourite mark, so their controls are audited as
    // well.
    state.exportProvider()->addPrint(print("Rough Mix", true, true));
    state.exportProvider()->addPrint(print("Stems", false));
    EXPECT_EQ(inaccessibleControls(&navigator).join(u'\n').toStdString(), "");
}


} // namespace
