/*
 * Runs the shortcut print tasks against a fake Pro Tools and a fake local server and checks the
 * prints they add to the export state. A test marks tracks as selected in the fake session, runs a
 * task or sends key events, then reads the prints and the recorded notifications. road() hands the
 * tasks their dialogs and services, with the two dialogs replaced by counters. The last two tests
 * go through HotKeyManager and ShortcutHotKeys, where a print goes on after the key event has
 * returned and has to be waited for.
 */
#include "features/export/shortcut_prints/shortcut_hot_keys.h"

#include "core/daw/automations/automations.h"
#include "core/daw/engine_services.h"
#include "core/models/export_data_model.h"
#include "core/daw/ptsl/ptsl_client.h"
#include "core/repositories/local_server_repository.h"
#include "core/utils/delay.h"
#include "fakes/fake_local_server.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/recording_notifications.h"
#include "platform/hot_keys.h"
#include "state/record_holder.h"
#include "state/state_container.h"
#include "state/daw_work.h"
#include "state/utility_states.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

class ShortcutPrintTest : public ::testing::Test {
protected:
    ShortcutPrintTest()
    {
        // The pace is set outside the fixture, so the destructor puts 1.0 back; otherwise later
        // tests in the same process would run with the shortened delays.
        setDelayPace(0.001);
        engine.setLocalServer(std::make_shared<LocalServerRepository>(server.baseUrl()));
        // Two separate values: the running DAW, which one test sets to none to reach the chooser,
        // and the current DAW, by which road() picks the automations.
        state.utilityStatesProvider().setDaw(RunningDaw::protools);
        state.utilityStatesProvider().setCurrentDaw(Daw::protools);
        fake.editSession([](FakeSessionState &s) {
            s.name = "Song";
            s.path = "/tmp/velto-fake/Song/Song.ptx";
            s.tracks = {fakeTrack("t1", "Drums", "TT_RoutingFolder"), fakeTrack("t2", "Kick", "TT_Audio", "Drums"),
                        fakeTrack("t3", "Snare", "TT_Audio", "Drums"), fakeTrack("t4", "Bass")};
            s.timelineSelection = Json{{"in_time", "48000"}, {"out_time", "96000"}};
        });
    }
    ~ShortcutPrintTest() override
    {
        setDelayPace(1.0);
    }

    // Replaces the whole selection: a track missing from names is deselected. A name that no track
    // in the session has is passed over silently, so a misspelt one leaves nothing selected.
    void select(const QStringList &names)
    {
        fake.editSession([&](FakeSessionState &s) {
            for (auto &t : s.tracks)
                t.selected = names.contains(QString::fromStdString(t.name));
        });
    }

    ShortcutPrintRoad road()
    {
        ShortcutPrintRoad r;
        r.sessionDialogNone = [this] { ++noneDialogs; };
        // Reads answer when the prompt is called, not when road() is, so a test can change it
        // between runs. The lambdas hold this, so a road must not outlive the fixture.
        r.askPrintName = [this]() -> QCoro::Task<PrintNameAnswer> {
            ++prompts;
            co_return answer;
        };
        r.notifications = shown;
        r.ptsl = engine.sharedPtsl();
        r.automations = [this] { return engine.automations(state.utilityStatesProvider().currentDaw()); };
        return r;
    }

    const ExportDataModel &data() { return state.exportProvider().value(); }
    QStringList trackNames(const PrintModel &p)
    {
        QStringList out;
        for (const auto &t : p.tracks)
            out << t.name;
        return out;
    }

    // The fakes, started, as the engine's peers.
    PeerAddresses startedPeers()
    {
        fake.start();
        server.start();
        PeerAddresses peers;
        peers.ptsl = fake.address();
        peers.localServer = server.baseUrl();
        return peers;
    }

    // The order of these members matters. They are constructed from top to bottom, so both fakes
    // exist when startedPeers() starts them for engine, and state gets a finished engine.
    // Destruction runs the other way, so engine goes before the peers it talks to.
    FakeProTools fake;
    FakeLocalServer server;
    EngineServices engine{nullptr, {}, {}, startedPeers()};
    StateContainer state{engine};
    std::shared_ptr<RecordingNotifications> shown = std::make_shared<RecordingNotifications>();
    ConsoleCapture console;
    PrintNameAnswer answer;
    int prompts = 0;
    int noneDialogs = 0;
};

TEST_F(ShortcutPrintTest, OneSelectedTrackNamesThePrintWithoutAPrompt)
{
    select({"Bass"});
    runTask(createCustomPrintFromShortcut(state, road()));
    ASSERT_EQ(data().prints().size(), 1);
    const PrintModel &p = data().prints()[0];
    EXPECT_EQ(p.name, "Bass");
    EXPECT_EQ(trackNames(p), QStringList{"Bass"});
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(p.selected);
    EXPECT_TRUE(p.fromShortcut);
    EXPECT_TRUE(p.isSetSoloExport);
    EXPECT_FALSE(p.format.individualTracks);
    EXPECT_EQ(p.index, 0);
    ASSERT_TRUE(p.selectionTimeline.has_value());
    EXPECT_EQ((*p.selectionTimeline)["in_time"], "48000");
    ASSERT_EQ(shown->shown.size(), 1);
    EXPECT_EQ(shown->shown[0].title, "Grouped tracks print created");
    EXPECT_EQ(shown->shown[0].body, "Bass: 1 - tracks");
    // The notification is closed again under the id it was shown with, and nothing else is closed.
    EXPECT_EQ(shown->closed, QList<int>{shown->shown[0].id});
}

TEST_F(ShortcutPrintTest, SeveralTracksAskForTheNameAndCancelMakesNoPrint)
{
    struct Case {
        PrintNameAnswer answer;
        QString name; // "" for no print
    };
    select({"Bass", "Drums"});
    // Three prints to begin with, so that the default name can be told from a fixed one. The first
    // case adds "Rhythm" as the fourth print; with four present, an empty answer gives "Print 5",
    // the count plus one. Changing the order of the cases changes that number.
    for (int i = 0; i < 3; ++i)
        state.exportProvider()->addPrint(PrintModel(PrintModel::Init{.name = "P" + QString::number(i)}));
    for (const Case &c : {Case{PrintNameAnswer::typed("Rhythm"), "Rhythm"},
                          Case{PrintNameAnswer::nothingTyped(), "Print 5"}, Case{PrintNameAnswer::cancelled(), ""}}) {
        SCOPED_TRACE(c.name.toStdString());
        const auto before = data().prints().size();
        const auto notes = shown->shown.size();
        answer = c.answer;
        runTask(createCustomPrintFromShortcutLogic(state, road()));
        if (c.name.isEmpty()) {
            EXPECT_EQ(data().prints().size(), before);
            EXPECT_EQ(shown->shown.size(), notes);
        } else {
            EXPECT_EQ(data().prints()[data().prints().size() - 1].name, c.name);
            EXPECT_EQ(shown->shown.size(), notes + 1);
        }
    }
    EXPECT_EQ(prompts, 3);
}

TEST_F(ShortcutPrintTest, BusyDoesNothingAndNoDawOpensTheChooser)
{
    select({"Bass"});
    {
        // Other DAW work under way: the key does nothing.
        const DawWork::Claim running = state.dawWorkProvider().claim(QStringLiteral("Printing"));
        // Cleared once the claim is held, so the empty list below shows that the busy check comes
        // before any request to Pro Tools. The claim ends with this block.
        fake.clearRequests();
        runTask(createCustomPrintFromShortcut(state, road()));
        EXPECT_TRUE(data().prints().isEmpty());
        EXPECT_TRUE(fake.requests().empty());
    }

    state.utilityStatesProvider().setDaw(RunningDaw::none);
    runTask(createCustomPrintFromShortcutMultipleFiles(state, road()));
    EXPECT_TRUE(data().prints().isEmpty());
    // Covers both runs: the busy one opened no chooser either, or the count would be 2.
    EXPECT_EQ(noneDialogs, 1);
    EXPECT_TRUE(shown->shown.isEmpty());
}

TEST_F(ShortcutPrintTest, IndividualFilesOnOneFolderHoldTheTracksInside)
{
    select({"Drums"});
    // The reply lists the folder together with the tracks in it. Of these three entries the print
    // keeps two: Drums gives the print its name but is not among its tracks, hence the "2" in the
    // notification.
    server.setSelectedTracks(Json::array({Json{{"name", "Drums"}, {"type", 15}, {"id", "t1"}},
                                          Json{{"name", "Kick"}, {"type", 2}, {"id", "t2"}},
                                          Json{{"name", "Snare"}, {"type", 2}, {"id", "t3"}}}));
    runTask(createCustomPrintFromShortcutMultipleFiles(state, road()));
    ASSERT_EQ(data().prints().size(), 1);
    const PrintModel &p = data().prints()[0];
    EXPECT_EQ(p.name, "Drums");
    EXPECT_EQ(trackNames(p), (QStringList{"Kick", "Snare"}));
    EXPECT_TRUE(p.format.individualTracks);
    EXPECT_EQ(shown->shown[0].title, "Individual tracks print created");
    EXPECT_EQ(shown->shown[0].body, "Drums: 2 - tracks");
}

TEST_F(ShortcutPrintTest, TheThreeKeysMakeTheirPrintsOnlyWhileTheScreenLives)
{
    HotKeyManager keys;
    auto screen = std::make_unique<QWidget>();
    screen->show();
    ShortcutHotKeys shortcut(keys, state, road(), screen.get());
    runTask(shortcut.addHotkey());
    EXPECT_EQ(keys.count(), 3);
    // Selected after the keys are registered: the selection is read when a key is pressed.
    select({"Bass"});

    QTest::keyClick(screen.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    // The print can be in the list before its task has ended, and a key pressed while running() is
    // true is ignored. Waiting for both keeps the next key from getting lost.
    ASSERT_TRUE(waitUntil([&] { return data().prints().size() == 1 && !shortcut.running(); }));
    // On macOS Qt reports the Command key as ControlModifier and the Control key as MetaModifier,
    // so this is the Ctrl+Opt+C of the message below and the key before it is Cmd+Opt+C.
    QTest::keyClick(screen.get(), Qt::Key_C, Qt::MetaModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return data().prints().size() == 2 && !shortcut.running(); }));
    QTest::keyClick(screen.get(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return data().prints().size() == 3 && !shortcut.running(); }));
    EXPECT_TRUE(data().prints()[0].isSetSoloExport);
    EXPECT_FALSE(data().prints()[1].isSetSoloExport) << "Ctrl+Opt+C prints everything but the selection";
    EXPECT_TRUE(data().prints()[2].isSetSoloExport);
    EXPECT_TRUE(data().prints()[2].format.individualTracks);

    shortcut.unregisterHotkeys();
    EXPECT_EQ(keys.count(), 0);
}

// A key pressed again while its print is still being made makes no second
// print: one shortcut print drives the DAW at a time.
TEST_F(ShortcutPrintTest, AKeyPressedWhileAShortcutPrintRunsIsIgnored)
{
    HotKeyManager keys;
    auto screen = std::make_unique<QWidget>();
    screen->show();
    ShortcutHotKeys shortcut(keys, state, road(), screen.get());
    runTask(shortcut.addHotkey());
    select({"Bass"});

    QTest::keyClick(screen.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    // The key event has been handled but the print is still under way. The two keys that follow,
    // one of them for the other kind of print, therefore arrive during the run.
    ASSERT_TRUE(shortcut.running());
    QTest::keyClick(screen.get(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(screen.get(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return !shortcut.running(); }));
    EXPECT_EQ(data().prints().size(), 1);
    EXPECT_TRUE(console.hasLineContaining("Shortcut print ignored: A shortcut print is running."));

    QTest::keyClick(screen.get(), Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return data().prints().size() == 2 && !shortcut.running(); }));
    shortcut.unregisterHotkeys();
}

} // namespace
