// The program's own composition: the screens it builds get the program's
// services, run here against the fake macOS tools and the fake Pro Tools.

#include "root/app_composition.h"

#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/services/link_requests.h"
#include "core/daw/ptsl/ptsl_client.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/utils/delay.h"
#include "core/daw/session/daw_detection.h"
#include "core/daw/session/pro_tools_poll.h"
#include "features/export/bounce/batch_session_card.h"
#include "features/export/bounce/exported_prints.h"
#include "features/export/categories/export_categories_page.h"
#include "features/export/prints/prints_table.h"
#include "features/export/screen/export_main.h"
#include "features/export/zarido/zarido_projects.h"
#include "platform/hot_keys.h"
#include "features/import/home_services.h"
#include "features/import/queue/import_queue_run.h"
#include "features/import/queue/multi_import.h"
#include "features/export/queue/export_queue_panel.h"
#include "features/export/queue/export_queue_recall.h"
#include "features/import/queue/queue_recall.h"
#include "features/import/queue/import_queue_panel.h"
#include "features/import/screen/home.h"
#include "features/import/screen/import_hand_over.h"
#include "core/daw/automations/automations.h"
#include "core/daw/engine_presenter.h"
#include "core/daw/engine_services.h"
#include "core/repositories/local_server_repository.h"
#include "core/utils/task_spawner.h"
#include "features/import/screen/wave_forms.h"
#include "features/settings/settings_page.h"
#include "features/shell/sidebar.h"
#include "features/onboarding/onboarding_page.h"
#include "core/config/app_globals.h"
#include "state/instrument_class_notifier.h"

#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include "features/shell/module_navigation.h"
#include "features/routing/routing_page.h"
#include "features/sessions/session_chooser_dialog.h"
#include "features/sessions/session_module.h"
#include "features/sessions/session_watcher.h"
#include "shared/widgets/velto_menu.h"
#include "platform/backend_client.h"
#include "root/deep_link_dispatcher.h"
#include "root/program_screens.h"
#include "shared/navigation/navigator.h"
#include "state/export_session_state_notifier.h"
#include "state/import_session_state_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "fakes/fake_audio_player.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "fakes/scripted_process_runner.h"
#include "support/app_environment.h"
#include "support/route_names.h"
#include "support/run_task.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// The programs are named as the code under test starts them; the fake tools and the scripted
// runner are matched against these names.
const QString kOsascript = QStringLiteral("osascript");
const QString kPgrep = QStringLiteral("pgrep");

// One list as the I/O Setup scripts log it: the count, then the items.
QString counted(const QStringList &items)
{
    // For the items "a" and "b" this gives "2", a line break, the two items joined by the
    // separator, and a closing line break. The count comes from the list itself, so it cannot
    // disagree with the items.
    return QString::number(items.size()) + u'\n' + items.join(scripts::kIoItemSeparator) + u'\n';
}

// The order of the members matters. The composition is built from platformWithProTools(), which
// uses env, root and proTools, so these are declared before it and are destroyed after it. The
// state reference is bound last, to the container inside the finished composition.
class AppCompositionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pace is set through a free function and not on the fixture, so it would carry over
        // into later tests if TearDown did not set it back to 1.0.
        setDelayPace(0.001);
        // Pro Tools runs, in French; Logic Pro runs too.
        answerMacTools(true, true);
    }
    // Gives the scripted answers for the tools that detection and the I/O Setup scripts run. It
    // only adds rules: a call with proToolsInFrench false does not take away a French answer given
    // earlier, which is why tests that want English wrap the call in replaceRules.
    void answerMacTools(bool logicRuns, bool proToolsInFrench)
    {
        tools.answerExact(kPgrep, {QStringLiteral("Pro Tools")}, QStringLiteral("501\n"));
        // pgrep prints nothing and exits with 1 when no process matches, so "not running" needs
        // both the empty output and the exit code. With Logic Pro running, the answer is a process
        // number and 0.
        tools.answerExact(kPgrep, {QStringLiteral("Logic Pro")}, logicRuns ? QStringLiteral("777\n") : QString(), {},
                          logicRuns ? 0 : 1);
        // Without this branch there is no answer for the language setting at all, and the tests
        // that pass false count on Pro Tools being taken as English.
        if (proToolsInFrench)
            tools.answer(QStringLiteral("defaults"), {QStringLiteral("ProToolsPreferredLanguage")},
                         QStringLiteral("3\n"));
        // The lists go in the fourth argument, not in the third that carries pgrep's output: the
        // scripts log their results, and osascript writes its log to the error stream.
        tools.answer(kOsascript, {QStringLiteral("table \"Output Setup\"")}, {},
                     counted({QStringLiteral("Out 1-2 Active. ")}));
        // Three rows, of which one names an output. The test of "Refresh routing" expects just
        // "Active. Drums" in the routing state, so this answer also checks that "Checked." and "x"
        // are left out.
        tools.answer(kOsascript, {QStringLiteral("rows of table 1 of window")}, {},
                     counted({QStringLiteral("Checked."), QStringLiteral("Active. Drums"), QStringLiteral("x")}));
    }
    void TearDown() override
    {
        setDelayPace(1.0);
    }

    // The shell in `window`, on Pro Tools alone with "Fake Session" open and
    // "Mix Bus" as its export source.
    void showShellOnFakeSession(Navigator &window)
    {
        // The root is set before the shell is pushed, so the navigation already knows the window
        // while the shell is being built and shown.
        composition.navigation().setRoot(&window);
        window.push(composition.screens().shell(), QStringLiteral("AppShell"));
        window.resize(1100, 823);
        window.show();
        // Swaps the rules from SetUp as a whole. This removes the French answer and turns Logic
        // Pro off, and from here on detection agrees with the DAW values set in the next two
        // lines.
        tools.replaceRules([this] { answerMacTools(false, false); });
        // Two separate values: which DAWs are running, and which one the program is working on.
        // Both are set directly, so the test does not depend on a detection round having ended.
        state.utilityStatesProvider().setDaw(RunningDaw::protools);
        state.utilityStatesProvider().setCurrentDaw(Daw::protools);
        state.routeOutputProvider().setRouteOutputsExport(
            {RouteOutput(QStringLiteral("Mix Bus"), QStringLiteral("bus"))});
        // The name and path are those of the session the fake Pro Tools has open. A test that
        // queues "the open session" compares against exactly this path.
        auto &session = state.sessionInfoProvider();
        session.setSessionName(QStringLiteral("Fake Session"));
        session.setSessionPath(QStringLiteral("/tmp/Fake Session/Fake Session.ptx"));
    }

    // The test's platform, with the fake Pro Tools started as the PTSL peer
    // and the test's own file-system root (no Pro Tools bundle).
    PlatformServices platformWithProTools()
    {
        // The fake has to be started before its address is read, since the composition keeps the
        // address it is given. This runs while the fixture's members are being constructed, before
        // SetUp.
        proTools.start();
        return env.platform(proTools.address(), root.path());
    }

    // Supplies the platform services and records what the program does with them, such as opened
    // links, notifications, analytics events and hot keys, for the tests to read back.
    test::AppEnvironment env;
    QTemporaryDir root;
    // Names the programs that are replaced by fakes. They are in place before the composition is
    // built, so that nothing it starts reaches the real tools.
    test::FakeTools tools{{kOsascript, kPgrep, QStringLiteral("defaults"), QStringLiteral("open"),
                           QStringLiteral("sh")}};
    test::FakeProTools proTools;
    AppComposition composition{platformWithProTools()};
    StateContainer &state = composition.state();
};

// The peers' addresses and the machine's paths the platform names reach
// everyone who talks to a peer or runs a tool: none falls back to a
// standard one.
TEST(AppCompositionPeersTest, ThePlatformsAddressesAndPathsReachTheEngineAndTheScreens)
{
    test::AppEnvironment env;
    PlatformServices platform = env.platform();
    // Three different ports, so that two addresses swapped on their way through the composition
    // would show. The platform is changed before the composition is built from it, because that is
    // where the values are taken over.
    platform.peers = PeerAddresses{.ptsl = QStringLiteral("127.0.0.1:5001"),
                                   .localServer = QStringLiteral("http://127.0.0.1:5002"),
                                   .companion = QStringLiteral("http://127.0.0.1:5003")};
    platform.paths.applicationsFolder = QStringLiteral("/opt/apps");
    platform.paths.monoConverter = QStringLiteral("/opt/vm");
    AppComposition composition{platform};

    EngineServices &engine = composition.engine();
    EXPECT_EQ(engine.peers().ptsl, QStringLiteral("127.0.0.1:5001"));
    EXPECT_EQ(engine.paths().applicationsFolder, QStringLiteral("/opt/apps"));
    // The engine hands out the repository as a general type. The address can only be read on the
    // concrete class, hence the cast and the check for null before it is used.
    auto *localServer = dynamic_cast<LocalServerRepository *>(&engine.localServer());
    ASSERT_NE(localServer, nullptr);
    EXPECT_EQ(localServer->baseUrl(), QStringLiteral("http://127.0.0.1:5002"));

    // The screens get their own copy of the addresses, apart from the engine's. Checking the
    // engine alone would miss a screen that was left on a standard address.
    const HomeServices home = composition.screens().homeServices();
    EXPECT_EQ(home.peers.localServer, QStringLiteral("http://127.0.0.1:5002"));
    EXPECT_EQ(home.peers.companion, QStringLiteral("http://127.0.0.1:5003"));
    EXPECT_EQ(home.monoConverter, QStringLiteral("/opt/vm"));
    EXPECT_EQ(composition.screens().companionAddress(), QStringLiteral("http://127.0.0.1:5003"));
}

// The import screen's preview and the tour's videos play on the platform's
// players.
TEST(AppCompositionPlayersTest, TheImportScreenAndTheTourUseThePlatformsPlayers)
{
    test::AppEnvironment env;
    PlatformServices platform = env.platform();
    int audioPlayersMade = 0;
    // The factory counts its calls. The count shows that the composition passes the factory itself
    // along, and does not make a player while it is being built.
    platform.audioPlayers = [&audioPlayersMade](QObject *parent) {
        ++audioPlayersMade;
        return std::make_unique<test::FakeAudioPlayer>(parent);
    };
    AppComposition composition{platform};

    const HomeServices home = composition.screens().homeServices();
    ASSERT_TRUE(home.audioPlayers);
    // The player made here is a temporary and is gone at the end of the statement; the cast only
    // asks for its type. One call leads to one player, so the count below is exactly 1.
    EXPECT_NE(dynamic_cast<test::FakeAudioPlayer *>(home.audioPlayers(nullptr).get()), nullptr);
    EXPECT_EQ(audioPlayersMade, 1);

    // The page is never pushed on a navigator, so no parent widget takes it over and the test has
    // to own it.
    std::unique_ptr<QWidget> page(composition.screens().onboarding());
    auto *tour = qobject_cast<Onboarding *>(page.get());
    ASSERT_NE(tour, nullptr);
    tour->goToPage(3);
    // The address is worked out with the DAW choice the tour itself reports for this page, so the
    // test follows the tour's default and does not fix one of its own. The video may be asked for
    // a little later, hence the wait.
    const QUrl video = onboardingVideoUrl(false, tour->logicChosen(3));
    EXPECT_TRUE(test::waitUntil([&] { return env.videos.contains(video); })) << video.toString().toStdString();
}

TEST_F(AppCompositionTest, TheImportScreenIsGivenTheProgramsDetectionLanguageCheckAndOutputsRead)
{
    const HomeServices services = composition.screens().homeServices();
    // An unset callback converts to false. Checking them together shows a gap in the wiring here,
    // and not as a call to an empty function when a screen is used.
    const bool filled[] = {bool(services.macSerial),
                           bool(services.insertNamingRow),
                           bool(services.sendInstrumentsReport),
                           bool(services.showSettings),
                           bool(services.getDawInstalled),
                           bool(services.getRunningDaw),
                           bool(services.sessionChooserBatchImport),
                           bool(services.sessionChooserAll),
                           bool(services.startSessionWatcher),
                           bool(services.refreshOutputs),
                           bool(services.shouldWarnProToolsNotEnglish)};
    for (bool f : filled)
        EXPECT_TRUE(f);

    // The running DAWs, as detection finds them through pgrep: both run.
    test::runTask(services.getRunningDaw());
    // Both pgrep answers from SetUp carry a process number, 501 for Pro Tools and 777 for Logic
    // Pro. If one of them had exited with 1, the result would not be "all".
    EXPECT_EQ(state.utilityStatesProvider().daw(), RunningDaw::all);

    // Pro Tools runs in another language than English.
    EXPECT_TRUE(test::runTask(services.shouldWarnProToolsNotEnglish()));

    // "Refresh routing" reads Pro Tools' I/O Setup into the routing state.
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    test::runTask(services.refreshOutputs(nullptr));
    // Of the three scripted rows, "Checked.", "Active. Drums" and "x", only the middle one becomes
    // an output. It keeps its "Active." prefix in the name.
    EXPECT_EQ(test::names(state.routeOutputProvider().outputs()), QStringList{QStringLiteral("Active. Drums")});
}

TEST_F(AppCompositionTest, TheShellHoldsTheImportScreenAndTheWatcherFollowsTheOpenProToolsSession)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    window.resize(771, 823);
    window.show();

    // The import module has a navigator of its own inside the shell, so the import screen is
    // looked up on that one and not on the window.
    Navigator *imports = composition.navigation().importNavigator();
    ASSERT_NE(imports, nullptr);
    EXPECT_NE(imports->currentPage()->findChild<Home *>(), nullptr);

    // The shell and the import screen both start the watcher: one loop
    // follows the fake Pro Tools' session.
    EXPECT_TRUE(test::waitUntil(
        [&] { return state.sessionInfoProvider().sessionName() == QStringLiteral("Fake Session"); }, 10000));
    EXPECT_EQ(state.sessionInfoProvider().sampleRate(), 48000);
    // Changes the open session behind the program's back, as a user would in Pro Tools. Nothing
    // tells the program about it, so the new name can only arrive through the watcher's next
    // round.
    proTools.editSession([](test::FakeSessionState &s) {
        s.name = "Second";
        s.path = "/tmp/Second/Second.ptx";
    });
    // Waits for the flag and not for the name: the watcher has to report the session as changed,
    // not merely overwrite what is stored.
    EXPECT_TRUE(test::waitUntil([&] { return state.sessionInfoProvider().changedSession(); }, 10000));
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), QStringLiteral("Second"));
    // The window is a local and is destroyed before the fixture's composition, so the navigation
    // is made to let go of it first.
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, TheShellsSideBarOpensItsPagesThroughThePlatformsLinkOpener)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    auto *sidebar = window.currentPage()->findChild<Sidebar *>();
    ASSERT_NE(sidebar, nullptr);
    // The entries are found by their visible text, so renaming one in the side bar means renaming
    // it here. The addresses come from AppGlobals and follow a change there.
    const struct {
        const char *entry;
        QString address;
    } entries[] = {
        {"Manual", AppGlobals{}.manualUrl},
        {"Feature request", AppGlobals{}.featureRequestUrl},
        {"Report issue", AppGlobals{}.reportIssueUrl},
    };
    for (const auto &e : entries) {
        QAction *action = sidebar->menuEntry(QString::fromLatin1(e.entry));
        ASSERT_NE(action, nullptr) << e.entry;
        // The opener keeps its list over the whole loop. Comparing with the length before the
        // click shows that one click opens one address, not none and not two.
        const qsizetype before = env.urlOpener->opened.size();
        action->trigger();
        ASSERT_TRUE(test::waitUntil([&] { return env.urlOpener->opened.size() == before + 1; })) << e.entry;
        EXPECT_EQ(env.urlOpener->opened.last(), QUrl(e.address)) << e.entry;
    }
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, ModuleSwitchesRestartTheModulesOnTheProgramsScreens)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    // The module value and the navigator are checked separately: the state could say Export while
    // the shell still showed the old module. On the way back the same is done for Import.
    composition.navigation().openExportSession();
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Export);
    ASSERT_NE(composition.navigation().exportNavigator(), nullptr);
    // Checked by route name, since the route is what the navigation chooses; the contents of the
    // export screen have a test of their own.
    EXPECT_EQ(composition.navigation().exportNavigator()->top().name, QStringLiteral("ExportMain"));
    composition.navigation().openImportSession();
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Import);
    EXPECT_NE(composition.navigation().importNavigator()->currentPage()->findChild<Home *>(), nullptr);
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, AnImportRunsThroughTheQueuePageIntoProTools)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    window.resize(771, 823);
    window.show();
    Navigator *imports = composition.navigation().importNavigator();
    ASSERT_NE(imports, nullptr);
    // Pro Tools alone runs, in English: "Import" goes to the queue page, not
    // to the any-DAW chooser, and the import is not stopped by the language
    // check.
    tools.replaceRules([this] { answerMacTools(false, false); });
    // The import batch reads the routing folders' inputs: there are none.
    tools.answer(kOsascript, {QStringLiteral("value of pop up button 1")}, {}, scripts::kIoListMarker + u'\n');

    // The hand-over and the queue panel steps are optional services. They are asserted before use,
    // because the test calls through the hand-over directly instead of clicking the button.
    const HomeServices services = composition.screens().homeServices();
    ASSERT_TRUE(services.handOver);
    ASSERT_TRUE(services.queuePanel);
    auto &session = state.sessionInfoProvider();
    // The state is given the session that the fake Pro Tools has open, so that the captured entry
    // and the DAW agree on the target when the import starts.
    session.setSessionName(QStringLiteral("Fake Session"));
    session.setSessionPath(QStringLiteral("/tmp/Fake Session/Fake Session.ptx"));
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    state.routeOutputProvider().setRoutingActive(false);
    state.instrumentNotifierProvider().setStripSilenceActive(false);
    for (const char *name : {"Kick", "Snare"}) {
        // The file is only named and need not exist on disk: the fake Pro Tools takes the import
        // request and lists a track for it. The name without the ending is what the test looks for
        // at the end.
        Instrument track({.file = AudioFile(ExtendedFile{QStringLiteral("%1.wav").arg(QLatin1String(name)),
                                                         QStringLiteral("/stems/%1.wav").arg(QLatin1String(name))}),
                          .name = QString::fromLatin1(name),
                          .oldName = QStringLiteral("%1.wav").arg(QLatin1String(name)),
                          .type = QStringLiteral("others")});
        track.processed = true;
        state.instrumentNotifierProvider().addInstrument(track);
    }
    // Turns the two tracks and the session in the state into a queue entry. This has to come
    // before the queue is opened, since openImportQueue is passed no tracks, only the page to
    // start from.
    test::runTask(captureImportSession(state, *services.handOver));

    // "Import" pushes the queue page, which imports the queued session.
    QPointer<QWidget> home = imports->currentPage();
    // The task is spawned and not waited for, because the test has to go on and look at the page
    // while the import is running.
    spawnGuarded(services.handOver->openImportQueue(home), QStringLiteral("test import"));
    ASSERT_TRUE(test::waitUntil([&] { return imports->currentPage()->findChild<MultiImport *>() ||
                                             qobject_cast<MultiImport *>(imports->currentPage()); }));
    // The wait above also ends when the queue page sits inside another widget. From here on the
    // page itself is needed, so this cast is stricter and is checked again.
    auto *page = qobject_cast<MultiImport *>(imports->currentPage());
    ASSERT_NE(page, nullptr);
    // An entry counts as completed only once its import ended, so the tracks can be read from the
    // fake right after this. The long limit covers the whole import, not just the opening of the
    // page.
    ASSERT_TRUE(test::waitUntil([&] { return page->run().completedSessions().size() == 1; }, 20000));
    // The names are read from the fake Pro Tools and not from the page, so they prove what arrived
    // there and not what the program believes it sent.
    QStringList names;
    for (const auto &t : proTools.session().tracks)
        names << QString::fromStdString(t.name);
    EXPECT_TRUE(names.contains(QStringLiteral("Kick"))) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Snare"))) << names.join(u',').toStdString();
    // The import told the program's notifications and analytics.
    ASSERT_FALSE(env.notifications->shown.isEmpty());
    EXPECT_EQ(env.notifications->shown.first().body, QStringLiteral("Importing your audio files into Pro Tools"));
    EXPECT_TRUE(std::any_of(env.analytics->events.cbegin(), env.analytics->events.cend(),
                            [](const auto &e) { return e.name == QStringLiteral("import_button"); }));
    page->back();
}

// The import queue with two sessions of one name in different folders, and
// the open of the first lands on the second: the first's row fails, none of
// its tracks reach Pro Tools, and the second's go into the second session.
TEST_F(AppCompositionTest, AnImportQueueEntryWhoseOpenLandsOnAnotherImportsNothing)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    window.resize(771, 823);
    window.show();
    Navigator *imports = composition.navigation().importNavigator();
    ASSERT_NE(imports, nullptr);
    tools.replaceRules([this] { answerMacTools(false, false); });
    tools.answer(kOsascript, {QStringLiteral("value of pop up button 1")}, {}, scripts::kIoListMarker + u'\n');
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    auto &session = state.sessionInfoProvider();
    session.setSessionName(QStringLiteral("Fake Session"));
    session.setSessionPath(QStringLiteral("/tmp/Fake Session/Fake Session.ptx"));

    // Both paths end in "Song/Song.ptx" and differ only in the folder A or B. A check that
    // compared names alone would take one session for the other, which is what this test has to
    // catch.
    const QString first = root.filePath(QStringLiteral("A/Song/Song.ptx"));
    const QString second = root.filePath(QStringLiteral("B/Song/Song.ptx"));
    test::FakeSessionState there;
    there.name = "Song";
    there.path = second.toStdString();
    // The first session is a copy of the second with its own path and with landsOn set. Asking the
    // fake to open A/Song therefore leaves B/Song open, while the second entry's own path opens
    // normally.
    proTools.addKnownSession(there.path, there);
    test::FakeSessionState asked = there;
    asked.path = first.toStdString();
    asked.landsOn = there.path;
    proTools.addKnownSession(asked.path, asked);
    // Each entry gets a track of its own, Kick for the first and Snare for the second, so the
    // track name in an import request tells which entry it came from.
    const std::pair<QString, const char *> entries[] = {{first, "Kick"}, {second, "Snare"}};
    for (const auto &[path, name] : entries) {
        Instrument track({.file = AudioFile(ExtendedFile{QStringLiteral("%1.wav").arg(QLatin1String(name)),
                                                         QStringLiteral("/stems/%1.wav").arg(QLatin1String(name))}),
                          .name = QString::fromLatin1(name),
                          .oldName = QStringLiteral("%1.wav").arg(QLatin1String(name)),
                          .type = QStringLiteral("others")});
        track.processed = true;
        // The entries are put in the queue directly and not captured from the state, since
        // capturing would give them the path of the open session.
        state.importSessionStateProvider().addSession(
            VeltoSessionImport::queue(Daw::protools, QStringLiteral("Song"), path, {track}, ImportSwitches{}, {}));
    }

    const HomeServices services = composition.screens().homeServices();
    ASSERT_TRUE(services.handOver);
    QPointer<QWidget> home = imports->currentPage();
    spawnGuarded(services.handOver->openImportQueue(home), QStringLiteral("test import"));
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<MultiImport *>(imports->currentPage()) != nullptr; }));
    auto *page = qobject_cast<MultiImport *>(imports->currentPage());
    // The failed entry does not count as completed, so the number to wait for is 1 although two
    // are queued. The second entry comes after the first, whose result is therefore known by then
    // as well.
    ASSERT_TRUE(test::waitUntil([&] { return page->run().completedSessions().size() == 1; }, 20000));
    EXPECT_EQ(page->run().rowState(0), ImportQueueRun::RowState::failed);
    // The message names the path Pro Tools really shows, here the one in folder B. With two
    // sessions both called "Song", the name alone would not tell the user what went wrong.
    EXPECT_TRUE(page->run().rowFailure(0).startsWith(
        QStringLiteral("The session could not be opened: Pro Tools shows \"Song\" (") + second + u')'))
        << page->run().rowFailure(0).toStdString();
    // The set holds positions in the queue, counted from 0, so 1 is the second entry.
    EXPECT_TRUE(page->run().completedSessions().contains(1));
    // One Import request, for the second session's track, into it.
    const auto requests = proTools.requestsFor("Import");
    // Asserted before the first element is read. A second request would mean that the first
    // entry's Kick was imported into the wrong session after all.
    ASSERT_EQ(requests.size(), 1u);
    // Searches the text of the whole request body, so the check does not depend on which field
    // carries the file or the track name.
    EXPECT_NE(requests[0].jsonBody().dump().find("Snare"), std::string::npos);
    EXPECT_EQ(requests[0].jsonBody().dump().find("Kick"), std::string::npos);
    EXPECT_EQ(proTools.session().path, second.toStdString());
    page->back();
}

// Recalling a queued entry whose open lands on a same-named session
// elsewhere: neither recall takes that session for the entry's; the
// holders name what Pro Tools shows, and nothing of the entry is restored.
TEST_F(AppCompositionTest, ARecallWhoseOpenLandsOnAnotherSessionRestoresNothing)
{
    tools.replaceRules([this] { answerMacTools(false, false); });
    const QString first = root.filePath(QStringLiteral("A/Song/Song.ptx"));
    const QString second = root.filePath(QStringLiteral("B/Song/Song.ptx"));
    test::FakeSessionState there;
    there.name = "Song";
    there.path = second.toStdString();
    proTools.addKnownSession(there.path, there);
    // As in the queue test, asking for the path in folder A leaves the session in folder B open.
    // Both recalls below go through this one detour.
    test::FakeSessionState asked = there;
    asked.path = first.toStdString();
    asked.landsOn = there.path;
    proTools.addKnownSession(asked.path, asked);
    auto &session = state.sessionInfoProvider();
    // Each recall clears its flag a moment after it ended, on the state the
    // test holds: the test waits for that before going on.
    const auto recallEnded = [&] { return test::waitUntil([&] { return !session.isBatchRecalling(); }); };
    // Built from the path in folder B, because the refusal reports what is open and not what was
    // asked for. It is compared as a beginning, so more text may follow it.
    const QString refusal = QStringLiteral("The session could not be opened: Pro Tools shows \"Song\" (") + second + u')';

    // The export queue's recall fails with the reason.
    ExportDataModel data;
    data.addPrint(PrintModel(PrintModel::Init{.name = QStringLiteral("Recalled"), .selected = true}));
    state.exportSessionStateProvider().addSession(VeltoSessionExport(Daw::protools, data, QStringLiteral("Song"), first));
    // The state starts out on a third session. When it reads "Song" with the path in B afterwards,
    // the recall must have written that.
    session.setSessionName(QStringLiteral("Fake Session"));
    session.setSessionPath(QStringLiteral("/tmp/Fake Session/Fake Session.ptx"));
    // The export recall reports a refused open by throwing. Coming back normally would be the
    // mistake, so the line after the call adds a failure of its own; otherwise the test would pass
    // without checking anything.
    try {
        test::runTask(recallExportSession(state, *composition.screens().exportQueuePanelSteps(), 0));
        ADD_FAILURE() << "the recall took the other session for the entry's";
    } catch (const VeltoError &e) {
        EXPECT_TRUE(e.message().startsWith(refusal)) << e.message().toStdString();
    }
    ASSERT_TRUE(recallEnded());
    EXPECT_EQ(session.sessionName(), QStringLiteral("Song"));
    EXPECT_EQ(session.sessionPath(), second) << "the holders name what Pro Tools shows";

    // The import queue's recall restores no tracks.
    Instrument track({.name = QStringLiteral("Kick")});
    state.importSessionStateProvider().addSession(
        VeltoSessionImport::queue(Daw::protools, QStringLiteral("Song"), first, {track}, ImportSwitches{}, {}));
    // The export recall left the path in folder B in the state. Without this reset, the check of
    // the path below would pass even if the import recall wrote nothing.
    session.setSessionName(QStringLiteral("Fake Session"));
    session.setSessionPath(QStringLiteral("/tmp/Fake Session/Fake Session.ptx"));
    // Unlike the export recall, this one is not expected to throw. Its failure shows in the
    // results: the entry carries a Kick track, and the track list has to stay empty.
    test::runTask(recallImportSession(state, *composition.screens().queuePanelSteps(), 0, nullptr, env.prefs.store()));
    ASSERT_TRUE(recallEnded());
    EXPECT_TRUE(state.instrumentNotifierProvider().tracks().isEmpty());
    EXPECT_EQ(session.sessionPath(), second);

    // Pro Tools closes the open session first and then refuses the open:
    // no session is open, and the holders say so.
    const QString refused = root.filePath(QStringLiteral("C/Other/Other.ptx"));
    // This session exists under its own path but answers the open with an error, which is another
    // case than landing on the wrong session: afterwards there is no open session to name.
    test::FakeSessionState broken;
    broken.name = "Other";
    broken.path = refused.toStdString();
    broken.openError = "File is damaged";
    proTools.addKnownSession(broken.path, broken);
    // The recall takes a position in the queue. Clearing the queue first makes the new entry
    // number 0; left in place, the old "Song" entry would be recalled once more.
    state.importSessionStateProvider().clearSessions();
    state.importSessionStateProvider().addSession(
        VeltoSessionImport::queue(Daw::protools, QStringLiteral("Other"), refused, {track}, ImportSwitches{}, {}));
    test::runTask(recallImportSession(state, *composition.screens().queuePanelSteps(), 0, nullptr, env.prefs.store()));
    ASSERT_TRUE(recallEnded());
    // Checked on the fake first: the open session really was closed. The state then has to show
    // the closed marker and no path, where a leftover "Song" would point later steps at a session
    // that is not open.
    EXPECT_FALSE(proTools.session().open);
    EXPECT_EQ(session.sessionName(), kProToolsClosed);
    EXPECT_TRUE(session.sessionPath().isEmpty());
    EXPECT_TRUE(state.instrumentNotifierProvider().tracks().isEmpty());
}

TEST_F(AppCompositionTest, TheScreensGetTheProgramsDialogsAndAnalyticsAndTheEngineShowsOnTheRootNavigator)
{
    const PlatformServices &platform = composition.platform();
    const HomeServices home = composition.screens().homeServices();
    // The pointers are compared, not just tested for null, so a screen that made its own dialogs
    // or analytics would fail. The settings page holds a plain pointer, hence the get().
    EXPECT_EQ(home.fileDialogs, platform.fileDialogs);
    EXPECT_EQ(home.analytics, platform.analytics);
    EXPECT_EQ(composition.screens().settingsPageContext().fileDialogs, platform.fileDialogs.get());

    // Before the root view exists the engine's notice has nowhere to show
    // and completes at once; then it is a pop-up route of the root navigator.
    test::runTask(composition.engine().presenter().showNotice(QStringLiteral("T"), QStringLiteral("M")), 1000);
    // Only after the page is on the navigator does the window become the root. The first notice
    // above had to end without a root; the one that follows has to show.
    Navigator window;
    window.push(new QLabel(QStringLiteral("page")), QStringLiteral("page"));
    window.resize(771, 823);
    window.show();
    composition.navigation().setRoot(&window);
    // Now the notice stays open until it is closed, so it cannot be run to its end here: nobody
    // would be left to close it. It is spawned, and popIfTop closes it once its route is on top.
    spawnGuarded(composition.engine().presenter().showNotice(QStringLiteral("T"), QStringLiteral("M")),
                 QStringLiteral("test notice"));
    ASSERT_TRUE(test::waitUntil([&] { return window.top().name == QStringLiteral("engineNotice"); }));
    popIfTop(&window, window.top().widget);
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, TheSessionChoosersReadTheFakeProToolsAndTheRoutingPageIsBuilt)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.resize(771, 823);
    window.push(new QWidget, QStringLiteral("home"));
    window.show();
    // The test's file-system root holds no Pro Tools bundle, so the flag is set by hand. The test
    // after this one creates the bundle and lets detection set it.
    state.utilityStatesProvider().setProtoolsSet(true);

    // The dialog's task ends when the dialog closes. It is kept and not waited for, so that the
    // test can look at the chooser in between.
    QCoro::Task<void> shown = composition.screens().sessionDialogProTools(&window);
    ASSERT_TRUE(test::waitUntil([&] { return window.top().popup; }, 10000));
    auto *chooser = qobject_cast<SessionChooserDialog *>(window.top().widget);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title(), QStringLiteral("Select your Pro Tools session"));
    // The state was given no session name in this test, so "Fake Session" and the 48000 of the
    // next check were read from the fake Pro Tools while the chooser opened.
    EXPECT_EQ(chooser->tileTexts().first(), QStringLiteral("Current session: Fake Session"));
    EXPECT_EQ(state.sessionInfoProvider().sampleRate(), 48000);
    // The close has to come before the wait. The other way round, the task would wait for a dialog
    // that nothing closes.
    emit chooser->closeRequested();
    test::runTask(std::move(shown));

    std::unique_ptr<QWidget> page(composition.screens().makeRoutingPage());
    EXPECT_NE(qobject_cast<RoutingPage *>(page.get()), nullptr);
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, AnInstalledProToolsShowsItsTilesAndNamesTheOpenSession)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.resize(771, 823);
    window.push(new QWidget, QStringLiteral("home"));
    window.show();
    // A DAW counts as installed when its bundle is in the Applications folder, and that folder is
    // looked up under the test's own root. Empty folders are enough, and the machine's real
    // programs have no influence.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Applications/Logic Pro.app")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Applications/Pro Tools.app")));
    const HomeServices services = composition.screens().homeServices();
    test::runTask(services.getDawInstalled());
    EXPECT_TRUE(state.utilityStatesProvider().protoolsSet());

    QCoro::Task<void> shown = composition.screens().sessionDialogProTools(&window);
    ASSERT_TRUE(test::waitUntil([&] { return window.top().popup; }, 10000));
    auto *chooser = qobject_cast<SessionChooserDialog *>(window.top().widget);
    ASSERT_NE(chooser, nullptr);
    // Compares the whole list, so a missing tile, an extra one or another order fails too. The
    // name in the first tile again comes from the fake Pro Tools.
    EXPECT_EQ(chooser->tileTexts(),
              (QStringList{QStringLiteral("Current session: Fake Session"), QStringLiteral("Open existing session"),
                           QStringLiteral("Create new Pro Tools session")}));
    emit chooser->closeRequested();
    test::runTask(std::move(shown));
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, PrintQueueOnTheChooserQueuesTheOpenProToolsSessionBeforeTheBouncePageOpens)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.resize(1100, 823);
    window.push(new QWidget, QStringLiteral("home"));
    window.show();
    state.utilityStatesProvider().setProtoolsSet(true);
    state.utilityStatesProvider().setDaw(RunningDaw::protools);
    // The state's export source is stored in the queue entry later on. It is set before the
    // chooser opens, so that the entry can be checked to have taken it along.
    state.routeOutputProvider().setRouteOutputsExport({RouteOutput(QStringLiteral("Mix Bus"), QStringLiteral("bus"))});

    QCoro::Task<void> shown = composition.screens().sessionDialogProToolsBatch(&window);
    ASSERT_TRUE(test::waitUntil([&] { return window.top().popup; }, 10000));
    auto *chooser = qobject_cast<SessionChooserDialog *>(window.top().widget);
    ASSERT_NE(chooser, nullptr);
    // Stops the test before the click if the tile is missing, and prints the tiles that are there,
    // since the tile is looked up by this same text.
    ASSERT_TRUE(chooser->tileTexts().contains(QStringLiteral("Print queue")))
        << chooser->tileTexts().join(u',').toStdString();
    // A real mouse click on the tile, so its signal and the chooser's reaction to it are part of
    // what is tested.
    QTest::mouseClick(chooser->tile(QStringLiteral("Print queue")), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<ExportedPrints *>(window.top().widget) != nullptr; }));

    const QList<VeltoSessionExport> &queue = state.exportSessionStateProvider().sessions();
    // Checked as soon as the page is on top. The page reads the queue when it starts its run, so
    // an entry added after that could be passed over.
    ASSERT_FALSE(queue.isEmpty()) << "the session is queued before the page walks the queue";
    EXPECT_EQ(queue.first().daw, Daw::protools);
    EXPECT_EQ(queue.first().sessionName, QStringLiteral("Fake Session"));
    // The path comes from the fake Pro Tools as well: this test put no session into the state,
    // unlike the tests that go through showShellOnFakeSession.
    EXPECT_EQ(queue.first().sessionPath, QStringLiteral("/tmp/Fake Session/Fake Session.ptx"));
    ASSERT_EQ(queue.first().routeOutputs.size(), 1);
    EXPECT_EQ(queue.first().routeOutputs.first().name, QStringLiteral("Mix Bus"));

    // The page walks the queue (one session without prints) to its end; the
    // DAW is free then.
    auto *page = qobject_cast<ExportedPrints *>(window.top().widget);
    // Both conditions are needed, the end of the queue and the end of the run around it, because
    // the DAW is checked for being free right after.
    ASSERT_TRUE(test::waitUntil([&] { return page->run().finished() && !page->run().running(); }, 30000));
    EXPECT_FALSE(state.dawWorkProvider().busy());
    window.pop();
    // Popping the bounce page may bring the chooser back or find it already closed. It is asked to
    // close only if it is still the one on top; either way the task has to end before the window
    // goes.
    if (window.top().popup)
        emit chooser->closeRequested();
    test::runTask(std::move(shown));
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, TheExportScreenIsHeadedByTheQueuePanelWhosePrintQueueQueuesTheOpenSessionFirst)
{
    Navigator window;
    // Leaves the state on "Fake Session" with "Mix Bus" as its source, which is what the print
    // queue is expected to add to the entry queued below.
    showShellOnFakeSession(window);
    // A session queued before: the bounce page opens it, then the open
    // session again.
    state.exportSessionStateProvider().addSession(VeltoSessionExport(
        Daw::protools, ExportDataModel(), QStringLiteral("Take 1"), QStringLiteral("/tmp/Fake Session/Take 1.ptx")));

    composition.navigation().openExportSession();
    Navigator *exports = composition.navigation().exportNavigator();
    ASSERT_NE(exports, nullptr);
    auto *screen = qobject_cast<ExportMain *>(exports->currentPage());
    ASSERT_NE(screen, nullptr);
    auto *panel = screen->findChild<BatchSessions *>();
    ASSERT_NE(panel, nullptr) << "the export queue panel heads the screen";
    EXPECT_FALSE(panel->isHidden());
    // Counts the entry queued before the screen was opened. The open session is not part of it
    // yet; it joins when the queue is started.
    EXPECT_EQ(panel->headerText(), QStringLiteral("1 Queued Session"));
    // The screen loads its data after it is shown. Starting the queue is held back until that is
    // done, so the run does not meet a half-loaded screen.
    ASSERT_TRUE(test::waitUntil([&] { return screen->isReady(); }, 20000));

    spawnGuarded(panel->runAll(), QStringLiteral("test print queue"));
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<ExportedPrints *>(exports->currentPage()) != nullptr; }));
    const QList<VeltoSessionExport> &queue = state.exportSessionStateProvider().sessions();
    // One entry from before plus the open session. The new one is added at the end, so the entry
    // queued first is bounced first and last() is the open session.
    ASSERT_EQ(queue.size(), 2) << "the open session joins the queue before the page walks it";
    EXPECT_EQ(queue.last().sessionPath, QStringLiteral("/tmp/Fake Session/Fake Session.ptx"));
    EXPECT_EQ(queue.last().daw, Daw::protools);
    ASSERT_EQ(queue.last().routeOutputs.size(), 1);

    auto *page = qobject_cast<ExportedPrints *>(exports->currentPage());
    ASSERT_TRUE(test::waitUntil([&] { return page->run().finished() && !page->run().running(); }, 30000));
    // Both entries have to end as done. An entry that failed would also let the run finish, so
    // waiting for the end alone proves nothing about the result.
    EXPECT_EQ(page->run().doneSessions().size(), 2);
    EXPECT_FALSE(state.dawWorkProvider().busy());
    exports->pop();
    composition.navigation().setRoot(nullptr);
}

// Two queued sessions of one name in different folders, and the open of
// the first lands on the second: the first's card reads "Failed" and Pro
// Tools bounces nothing from it; the second is bounced from its own
// session.
TEST_F(AppCompositionTest, AQueuedSessionWhoseOpenLandsOnAnotherIsNotBounced)
{
    Navigator window;
    showShellOnFakeSession(window);

    const QString first = root.filePath(QStringLiteral("A/Song/Song.ptx"));
    const QString second = root.filePath(QStringLiteral("B/Song/Song.ptx"));
    test::FakeSessionState there;
    there.name = "Song";
    there.path = second.toStdString();
    // The Kick track is in the session because the queued prints select a track of that name. The
    // copy made for the first path carries it too, so the first entry does not fail for want of a
    // track.
    there.tracks = {test::fakeTrack("1", "Kick")};
    proTools.addKnownSession(there.path, there);
    // The copy differs in its path and in landsOn: opening the path in folder A leaves the session
    // in folder B open.
    test::FakeSessionState asked = there;
    asked.path = first.toStdString();
    asked.landsOn = there.path;
    proTools.addKnownSession(asked.path, asked);
    // The two entries are alike in name, print, track and source, and only the path differs. If
    // one fails and the other is bounced, the path must have made the difference.
    for (const QString &path : {first, second}) {
        ExportDataModel data;
        data.location = LocationModel(true);
        data.addPrint(PrintModel(PrintModel::Init{
            .name = QStringLiteral("Mix"), .selected = true, .tracks = {TrackModel({.name = "Kick", .selected = true})}}));
        VeltoSessionExport entry(Daw::protools, data, QStringLiteral("Song"), path);
        entry.routeOutputs = {RouteOutput(QStringLiteral("Mix Bus"), QStringLiteral("bus"))};
        state.exportSessionStateProvider().addSession(entry);
    }

    composition.navigation().openExportSession();
    Navigator *exports = composition.navigation().exportNavigator();
    ASSERT_NE(exports, nullptr);
    auto *screen = qobject_cast<ExportMain *>(exports->currentPage());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return screen->isReady(); }, 20000));
    auto *panel = screen->findChild<BatchSessions *>();
    ASSERT_NE(panel, nullptr);
    spawnGuarded(panel->runAll(), QStringLiteral("test print queue"));
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<ExportedPrints *>(exports->currentPage()) != nullptr; }));
    auto *page = qobject_cast<ExportedPrints *>(exports->currentPage());
    // A failed entry must not stop the run: finished() has to come true although the first open
    // was refused.
    ASSERT_TRUE(test::waitUntil([&] { return page->run().finished(); }, 30000));

    // Both sets hold positions in the queue. The first entry is number 0 and the second number 1;
    // the open session, which the print queue adds at the end, comes after them and leaves these
    // numbers as they are.
    EXPECT_TRUE(page->run().failedSessions().contains(0)) << "the first open landed on the second session";
    EXPECT_TRUE(page->run().doneSessions().contains(1)) << page->snacks().join(u'|').toStdString();
    // Brings the cards up to date at once, so the chip is not read from a card drawn before the
    // last change of the run.
    page->rebuildNow();
    // At least two and not exactly two, since starting the print queue also adds the open session
    // to it.
    ASSERT_GE(page->cards().size(), 2);
    const auto *card = qobject_cast<BatchSessionCard *>(page->cards().first());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->look().chip, QStringLiteral("Failed"));
    EXPECT_TRUE(page->snacks().join(u'|').contains(QStringLiteral("The session could not be opened: Pro Tools shows "
                                                                 "\"Song\" (") + second + u')'))
        << page->snacks().join(u'|').toStdString();
    // Pro Tools bounced the second session's print, from the second session,
    // and nothing from the first.
    const Json sessions = proTools.sessionsJson();
    // Bounces per session path. The fake lists the open session apart from the others, so both
    // places are read; the second session is in one or the other, depending on which session was
    // opened last.
    std::map<std::string, size_t> bounces;
    for (const Json &s : sessions["others"])
        bounces[s["path"].get<std::string>()] = s["bounces"].size();
    bounces[sessions["open"]["path"].get<std::string>()] = sessions["open"]["bounces"].size();
    // A path that is not in the map reads as 0 here, so this holds whether the fake lists the
    // first session without bounces or does not list it.
    EXPECT_EQ(bounces[first.toStdString()], 0u);
    EXPECT_GE(bounces[second.toStdString()], 1u);
    // If a print of the first entry had been sent to some other session, the number of requests
    // would be higher than the bounces counted for the second.
    EXPECT_EQ(proTools.requestsFor("ExportMix").size(), bounces[second.toStdString()])
        << "every ExportMix went to the second session";
    exports->pop();
    // The run was awaited only up to finished(), so the DAW may still be held for a moment.
    // Waiting until it is free lets the run let go before the window is destroyed.
    EXPECT_TRUE(test::waitUntil([&] { return !state.dawWorkProvider().busy(); }, 10000));
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, TheExportSettingsButtonOpensTheExportCategoriesPageOnTheExportModule)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    composition.navigation().openExportSession();
    Navigator *exportNavigator = composition.navigation().exportNavigator();
    ASSERT_NE(exportNavigator, nullptr);
    // Goes through the program's own screens and not through the export screen's button, so what
    // is tested is which navigator gets the page.
    composition.screens().showExportSettings();
    // The export screen is the first page and the categories page the second. Depth 2 on the
    // export navigator shows that it was not pushed on the window or on the import module.
    ASSERT_TRUE(test::waitUntil([&] { return exportNavigator->depth() == 2; }));
    auto *page = qobject_cast<ExportCategoriesPage *>(exportNavigator->currentPage());
    ASSERT_NE(page, nullptr);
    // An added category is an unsaved change. Cancelling right after it has to bring the export
    // screen back all the same, with the depth at 1 again.
    page->addCategory();
    page->cancel();
    EXPECT_TRUE(test::waitUntil([&] { return exportNavigator->depth() == 1; }));
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, TheExportModuleShowsTheExportScreenWithThePrintsTableAndItsKeys)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    composition.navigation().openExportSession();
    Navigator *exportNavigator = composition.navigation().exportNavigator();
    ASSERT_NE(exportNavigator, nullptr);
    auto *screen = qobject_cast<ExportMain *>(exportNavigator->currentPage());
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->findChild<PrintsTable *>(), nullptr) << "the prints table fills the screen's body";
    // The keys are counted only once the screen is ready, since it may still be registering them
    // while it loads.
    ASSERT_TRUE(test::waitUntil([&] { return screen->isReady(); }, 20000));
    // A lower limit, because the shell or other screens may hold keys in the same registry. More
    // keys on the export screen do not break the test.
    EXPECT_GE(env.hotKeys.count(), 3);
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, TheDeepLinksFollowTheProgramsBackendSessionAndRefreshItsUploadProjectLists)
{
    test::FakeBackend backend;
    // The backend's start gives 0 when it could not listen. Its address is read only after this,
    // when it is known.
    ASSERT_NE(backend.start(), 0);
    backend.addUser(QStringLiteral("mix@example.com"), QStringLiteral("pw"));
    // This is the client the composition itself was given. Signing in on another one would leave
    // the deep links without a user.
    BackendClient &client = *composition.platform().backend;
    client.initialize(backend.baseUrl(), test::FakeBackend::kAnonKey);
    // Waits until the client has looked for a stored login. A link handled before that could be
    // judged while it is still open whether someone is signed in.
    test::runTask(client.waitUntilRestored());
    DeepLinkDispatcher &links = composition.deepLinks();

    // A module link needs a signed-in user of the program's own client.
    test::runTask(links.handle(QStringLiteral("velto://route?name=export")));
    // The link has been handled to its end by now, so the module that is still on Import was left
    // there on purpose and is not merely late. The same link works once the user has signed in.
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Import);
    test::runTask(client.signInWithPassword(QStringLiteral("mix@example.com"), QStringLiteral("pw")));
    test::runTask(links.handle(QStringLiteral("velto://route?name=export")));
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Export);

    // A new upload-service token drops the lists the library dialog reads.
    int invalidations = 0;
    // Counts the signal and does not just note it, so a token that dropped the lists twice would
    // fail as well.
    QObject::connect(&composition.zaridoProjects(), &ZaridoProjects::invalidated, [&] { ++invalidations; });
    // Announces that a login is under way before its token arrives, in the order a login started
    // from the program would have.
    composition.linkRequests().expect(LinkRequest::zaridoLogin);
    test::runTask(links.handle(QStringLiteral("velto://zarido?token=zt-1")));
    EXPECT_EQ(invalidations, 1);
}

} // namespace

// Uses the fixture although it stands after the anonymous namespace, which is possible because
// both are in the same source file.
TEST_F(AppCompositionTest, TheProgramsSettingsPageOpensOnTheShownModuleWithItsServices)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    window.resize(771, 823);
    window.show();
    // The services are looked at in the context first, so a missing one is told apart from a page
    // that does not open.
    const SettingsPageContext context = composition.screens().settingsPageContext();
    EXPECT_NE(context.fileDialogs, nullptr);
    EXPECT_TRUE(bool(context.report));
    EXPECT_TRUE(bool(context.readOutputs));

    // The page is looked up right after this call without a wait, so showSettings has to push it
    // before it suspends for the first time.
    auto shown = composition.screens().showSettings();
    Navigator *imports = composition.navigation().importNavigator();
    ASSERT_NE(imports, nullptr);
    auto *page = qobject_cast<SettingsPage *>(imports->top().widget);
    ASSERT_NE(page, nullptr);
    // The expected number comes from the state, so the test holds when the standard categories
    // change.
    EXPECT_EQ(page->importTab()->categoryRows().size(), state.instrumentClassProvider().categories().size());
    page->backButton()->click();
    // The click ends the page, and only then can the task end. Its result is expected to be true.
    EXPECT_TRUE(test::runTask(std::move(shown)));
    // The old pointer is only compared and not followed, since the page may be deleted by now.
    // Once another kind of page is on top, the cast gives null, which differs from it as well.
    EXPECT_NE(qobject_cast<SettingsPage *>(imports->top().widget), page);
    composition.navigation().setRoot(nullptr);
}

// Every child the program starts goes through the platform's runner: the
// engine's detection and scripts, the session watcher's checks and the
// import screen's probe of its local server.
TEST(AppCompositionRunnerTest, ChildrenStartOnThePlatformsRunner)
{
    // This test has no fixture, so it sets the fast pace itself and puts it back in its last line.
    setDelayPace(0.001);
    test::AppEnvironment env;
    // The test keeps its own share of the runner to read the recorded calls, while the composition
    // holds it through the platform.
    auto runner = std::make_shared<test::ScriptedProcessRunner>();
    PlatformServices platform = env.platform();
    platform.processRunner = runner;
    AppComposition composition{platform};

    // A coroutine lambda reads its captures from the lambda object and does not copy them into the
    // task. The functions stored here therefore have to outlive their tasks, and they do: each
    // task ends inside the loop, before the array goes.
    struct Case {
        const char *what;
        std::function<QCoro::Task<void>()> start;
        QString program;
    };
    EngineServices &engine = composition.engine();
    const Case cases[] = {
        {"the engine's DAW detection",
         [&]() -> QCoro::Task<void> { co_await engine.detection().detectRunningDaw(); }, kPgrep},
        {"the Logic Pro automations",
         [&]() -> QCoro::Task<void> {
             // The automations are kept in a local of the coroutine, so they live until the call
             // they started has ended.
             std::unique_ptr<Automations> logic = engine.automations(Daw::logicpro);
             co_await logic->getSelectedTracks();
         },
         kOsascript},
        {"the print name's dialog",
         [&]() -> QCoro::Task<void> { co_await engine.presenter().askPrintName(); }, kOsascript},
        {"the session watcher",
         [&]() -> QCoro::Task<void> { co_await composition.screens().sessions().watcher().runCycle(); }, kPgrep},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first and the last case both look for pgrep. Without clearing the list, the
        // detection's call would let the session watcher pass without starting anything.
        runner->calls.clear();
        try {
            test::runTask(c.start());
        } catch (const std::exception &) {
            // The empty answers may not read; what ran is what counts.
        }
        // Looks for one call of the program among those made and ignores its arguments, because a
        // case may start other tools as well.
        EXPECT_TRUE(std::any_of(runner->calls.cbegin(), runner->calls.cend(),
                                [&](const auto &call) { return call.program == c.program; }));
    }
    // The probe itself is not started here. It is enough that the import screen is handed this
    // very runner, compared by pointer.
    EXPECT_EQ(composition.screens().homeServices().processRunner, runner);
    setDelayPace(1.0);
}
