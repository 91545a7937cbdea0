/*
 * Covers how output and bus destinations are read from Pro Tools and Logic, for import and for
 * export. The parsing tests pass fixed script logs to the helpers. The fixture tests run whole
 * readings: a fake osascript answers by script text, the lists pass through the parsers into the
 * route notifier, and a recording presenter notes which panels were shown. Import readings report
 * a failure on a panel with a retry, whereas export readings that fail end in an exception for the
 * caller. Several tests seed an earlier list first, to show whether a reading replaces it, adds to
 * it or leaves it alone.
 */
#include "core/daw/outputs/outputs_reading.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/daw/scripts/io_setup_scripts.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/daw/session/daw_detection.h"
#include "core/models/export_data_model.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "platform/peer_addresses.h"
#include "shared/engine_ui/engine_panels.h"
#include "shared/engine_ui/navigator_engine_presenter.h"
#include "shared/navigation/navigator.h"
#include "state/instrument_notifier.h"
#include "state/outputs_state.h"
#include "state/route_output_notifier.h"
#include "state/utility_states.h"

#include "fakes/fake_tools.h"
#include "fakes/recording_engine_presenter.h"
#include "support/console_capture.h"
#include "support/limit_floor.h"
#include "support/navigator_fixture.h"
#include "support/route_names.h"
#include "support/run_task.h"

#include <QDir>
#include <functional>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::runTask;

namespace {

using velto::test::kOsascript;
// These two fragments tell the outputs script from the bus script, since both run through
// osascript.
const QString kOutputsTab = QStringLiteral("table \"Output Setup\"");
const QString kBusTab = QStringLiteral("rows of table 1 of window");

// What a script logs for one list: the count, then the items joined.
QString counted(const QStringList &items)
{
    // For "A" and "B" this gives 2, a line break, then both joined by the separator. The leading
    // count lets the reader notice a list that was split or cut short.
    return QString::number(items.size()) + u'\n' + items.join(scripts::kIoItemSeparator) + u'\n';
}

using velto::test::bus;
using velto::test::out;

TEST(OutputsParsingTest, CountedListsAreRefusedWhenTheCountDisagrees)
{
    test::ConsoleCapture console;
    // The comma inside the first title must not split it, as the separator is a character of its
    // own.
    EXPECT_EQ(countedList(counted({"Out 1-2, Main", "B"}), QStringLiteral("x")),
              (QStringList{QStringLiteral("Out 1-2, Main"), QStringLiteral("B")}));
    // A count of 0 with an empty line is a valid empty list, which is not the same as the refusal
    // checked below.
    EXPECT_EQ(countedList(QStringLiteral("0\n\n"), QStringLiteral("x")), QStringList());
    // A title with a line break in it split the list: 3 read, 2 listed.
    const QString broken = QStringLiteral("2\nA") + scripts::kIoItemSeparator + QStringLiteral("B") +
                           scripts::kIoItemSeparator + QStringLiteral("C\n");
    EXPECT_FALSE(countedList(broken, QStringLiteral("bus titles")));
    EXPECT_TRUE(console.contains(QStringLiteral("Refused the bus titles: 3 items read where 2 were listed")));
    // Without a count on the first line there is nothing to check the items against, so the list
    // is refused.
    EXPECT_FALSE(countedList(QStringLiteral("Main, Out"), QStringLiteral("x")));
}

TEST(OutputsParsingTest, BusGroupsNameTheirDestination)
{
    // The marker at the end is cut off and inactive outputs are kept, because a bus may still
    // point at one. An entry without a marker is dropped.
    const QStringList hardware = hardwareOutputNames(
        {QStringLiteral("Out 1-2 Active. "), QStringLiteral("Mon, L/R Inactive. "), QStringLiteral("no marker")});
    EXPECT_EQ(hardware, (QStringList{QStringLiteral("Out 1-2"), QStringLiteral("Mon, L/R")}));

    // Names are kept as read, markers included; display code drops them.
    const QStringList titles{QStringLiteral(" Checked. "), QStringLiteral("Active. Bus, 1"), QStringLiteral("Mon, L/R"),
                             QStringLiteral(" Unchecked. "), QStringLiteral("Verb"), QStringLiteral("Active. Verb In"),
                             QStringLiteral("Checked."), QStringLiteral("x"), QStringLiteral("y"),
                             QStringLiteral("Checked."), QStringLiteral("Inactive. Bus, 1"), QStringLiteral("z"),
                             QStringLiteral("Checked."), QStringLiteral("Active. Bus, 1"), QStringLiteral("w")};
    // A new group starts at each "Checked." or "Unchecked." title, with spaces around it ignored.
    // The 15 titles hold five such marks, so five groups of three.
    const QList<QStringList> groups = groupBusTitles(titles);
    ASSERT_EQ(groups.size(), 5);
    test::ConsoleCapture console;
    // The first group ends in a hardware output, so it becomes an output. The second takes its
    // name from the third title, where the marker is. "x" and "y" carry no marker and leave an
    // empty name. The fifth repeats the name of the first and adds nothing, which leaves four.
    EXPECT_EQ(busDestinations(groups, hardware),
              (RouteOutputList{out("Active. Bus, 1"), bus("Active. Verb In"), bus(""), bus("Inactive. Bus, 1")}));
    EXPECT_TRUE(console.contains(QStringLiteral("Active. Bus, 1 Mon, L/R")));

    // A group needs its third title to be judged. One that stops after two is an error and is not
    // skipped.
    const QList<QStringList> shortRow{{QStringLiteral("Checked."), QStringLiteral("only")}};
    EXPECT_THROW(busDestinations(shortRow, hardware), VeltoError);
}

TEST(OutputsParsingTest, LogicLinesSwitchTypeAtTheMarker)
{
    const QChar us = scripts::kIoItemSeparator;
    // Lines before the marker are buses and lines after it are outputs. The range entry "33 - 64"
    // is dropped and the error line goes to the console, yet reading continues with "Bus 33". "Bus
    // 1" after the marker is already in the list as a bus and is not added again.
    const QString answer = QStringLiteral("Bus 1") + us + QStringLiteral("Bus 2, Drums") + us + QStringLiteral("33 - 64") +
                           QStringLiteral("\n0:42: execution error: Logic Pro got an error\n") + QStringLiteral("Bus 33\n") +
                           QStringLiteral("@@OUTS@@\n") + QStringLiteral("Stereo Out") + us + QStringLiteral("Bus 1\n");
    test::ConsoleCapture console;
    EXPECT_EQ(parseLogicOutputs(answer),
              (RouteOutputList{bus("Bus 1"), bus("Bus 2, Drums"), bus("Bus 33"), out("Stereo Out")}));
    EXPECT_TRUE(console.contains(QStringLiteral("getOutputsLogic: 0:42: execution error: Logic Pro got an error")));
    // Without the marker the type does not switch, so each line is a bus.
    EXPECT_EQ(parseLogicOutputs(QStringLiteral("A\nB\n")), (RouteOutputList{bus("A"), bus("B")}));
}

TEST(OutputsParsingTest, ExportTakesActiveTitlesOnly)
{
    // Here inactive titles are dropped, whereas hardwareOutputNames keeps them.
    EXPECT_EQ(activeDestinations({QStringLiteral("Out 1 Active. "), QStringLiteral("Out 2 Inactive. ")},
                                 QStringLiteral("out")),
              (RouteOutputList{out("Out 1")}));
    TrackList tracks;
    auto track = [](const char *input, const char *output) {
        TrackModel::Init init;
        init.name = QStringLiteral("t");
        TrackModel t(std::move(init));
        t.input = QString::fromUtf8(input);
        t.output = QString::fromUtf8(output);
        return t;
    };
    // Inputs and outputs go into one list, "Not Found" is left out, and a name that occurs on
    // several tracks appears once. "Stereo Out" is given the bus type too, since all of these are
    // sources for the export.
    tracks << track("Not Found", "Not Found") << track("Not Found", "Stereo Out") << track("Bus 2", "Bus 2")
           << track("Bus 1", "Stereo Out") << track("Bus 30 FX", "Bus 3 Drums");
    // Numbers by value: "Bus 3 Drums" before "Bus 30 FX".
    EXPECT_EQ(logicExportDestinations(tracks), (RouteOutputList{bus("Bus 1"), bus("Bus 2"), bus("Bus 3 Drums"),
                                                                bus("Bus 30 FX"), bus("Stereo Out")}));
}

TEST(OutputsParsingTest, ExportSourcesKeepEachNameOnceWhereverItsTwinsSort)
{
    // "Bus 7" and "Bus 007" are equal in natural order: a stable sort leaves
    // them as listed, so a name's second showing need not be next to its
    // first. Each text is kept once, in the sorted order.
    TrackList tracks;
    // Sorted, the inputs begin "Bus 7", "Bus 007", "Bus 7", "Bus 007". Dropping equal neighbours
    // alone would leave both names in twice.
    for (const char *name : {"Bus 7", "Bus 007", "Bus 7", "Bus 8", "Bus 007", "bus 7"}) {
        TrackModel::Init init;
        init.name = QStringLiteral("t");
        TrackModel t(std::move(init));
        t.input = QString::fromUtf8(name);
        t.output = QStringLiteral("Bus 8");
        tracks << t;
    }
    // "bus 7" sorts behind "Bus 8" and stays as a name of its own, so upper and lower case count
    // as different.
    EXPECT_EQ(logicExportDestinations(tracks),
              (RouteOutputList{bus("Bus 7"), bus("Bus 007"), bus("Bus 8"), bus("bus 7")}));
}

class OutputsReadingTest : public ::testing::Test {
protected:
    // Pro Tools is the starting point for each test. Those about Logic switch it themselves.
    void SetUp() override { utility.setCurrentDaw(Daw::protools); }
    void TearDown() override
    {
        // Undoes a shortened pace, which would otherwise reach the tests that run later.
        setDelayPace(1.0);
    }
    // Both lists are put on the error stream, where the readings look for them. A test that wants
    // one script to fail sets its rules by hand.
    void proToolsAnswers(const QStringList &outputs, const QStringList &buses)
    {
        tools.answer(kOsascript, {kOutputsTab}, {}, counted(outputs));
        tools.answer(kOsascript, {kBusTab}, {}, counted(buses));
    }
    // Leaves outputRoute unset, which makes the track one that still needs a destination.
    static Instrument instrument(const char *name)
    {
        Instrument::Init init;
        init.name = QString::fromUtf8(name);
        return Instrument(std::move(init));
    }

    // Below the test's own file-system root (no Pro Tools bundle: English).
    MachinePaths rootedPaths() const
    {
        MachinePaths paths;
        paths.fileSystemRoot = root.path();
        return paths;
    }

    // Has to be declared before englishWarning, whose initializer calls rootedPaths() and so reads
    // this directory's path.
    QTemporaryDir root;
    ProToolsEnglishWarning englishWarning{rootedPaths()};
    const QString localServer = PeerAddresses{}.localServer;
    // Comes before logic, which is built from this object's runner.
    test::FakeTools tools{{kOsascript, QStringLiteral("defaults"), QStringLiteral("pgrep"), QStringLiteral("open")}};
    LogicProcess logic{tools.runner};
    test::ConsoleCapture console;
    test::RecordingEnginePresenter presenter;
    UtilityStates utility;
    RouteOutputNotifier routing;
    InstrumentNotifier instruments;
};

TEST_F(OutputsReadingTest, ProToolsReadingFillsTheDestinationsAndTheTracksWithout)
{
    // A leftover of an earlier reading, which must be gone from the result.
    routing.addRouteOutput(bus("Old"));
    InstrumentList tracks{instrument("Kick"), instrument("Bass")};
    // A destination that is already set must survive the reading. Just the track without one
    // receives the first destination found.
    tracks[1].outputRoute = bus("Mine");
    instruments.setInstruments(tracks);
    // "Drums, Room" points at "x", which is no hardware output, and becomes a bus. "Main" points
    // at "Out 1-2" and becomes an output.
    proToolsAnswers({QStringLiteral("Out 1-2 Active. ")},
                    {QStringLiteral("Checked."), QStringLiteral("Active. Drums, Room"), QStringLiteral("x"),
                     QStringLiteral("Checked."), QStringLiteral("Active. Main"), QStringLiteral("Out 1-2")});
    runTask(getOutputs(presenter, utility, routing, instruments, localServer, englishWarning, tools.runner, logic));
    EXPECT_EQ(routing.outputs(), (RouteOutputList{bus("Active. Drums, Room"), out("Active. Main")}));
    EXPECT_EQ(instruments.tracks().at(0).outputRoute, bus("Active. Drums, Room"));
    EXPECT_EQ(instruments.tracks().at(1).outputRoute, bus("Mine"));
    // The loading panel has to be taken down again, and no error panel may appear.
    EXPECT_EQ(presenter.dialogs(), (QStringList{QStringLiteral("loading"), QStringLiteral("loadingRemoved")}));
    EXPECT_EQ(presenter.calls.first().text, kReadingDawText);
}

TEST_F(OutputsReadingTest, AnEmptyBusTabFailsOnlyWhenATrackNeedsADestination)
{
    // The outputs can be read but the bus list is validly empty, so there is no destination to
    // offer.
    proToolsAnswers({QStringLiteral("Out 1-2 Active. ")}, {});
    InstrumentList tracks{instrument("Kick")};
    tracks[0].outputRoute = bus("Mine");
    instruments.setInstruments(tracks);
    runTask(getOutputs(presenter, utility, routing, instruments, localServer, englishWarning, tools.runner, logic));
    EXPECT_TRUE(routing.outputs().isEmpty());
    // The single track already has its destination, so the empty list harms nobody and no panel is
    // shown.
    EXPECT_FALSE(presenter.dialogs().contains(QStringLiteral("error")));

    // This track has no destination, and the same empty answer now counts as a failure.
    instruments.setInstruments({instrument("Snare")});
    runTask(getOutputs(presenter, utility, routing, instruments, localServer, englishWarning, tools.runner, logic));
    // One error panel over both readings. No answer was prepared for it, and the reading is not
    // repeated.
    EXPECT_EQ(presenter.dialogs().count(QStringLiteral("error")), 1);
    EXPECT_EQ(presenter.calls.last().text,
              QStringLiteral("Failed to read Pro Tools I/O Setup\nMake sure Pro Tools is open and accessible"));
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("Error reading Pro Tools I/O Setup: ")));
}

TEST_F(OutputsReadingTest, RetryReadsAgainAndAFailedScriptNamesItsList)
{
    // Each entry is standard output, error stream and exit status. The first call fails and the
    // second, after the retry, succeeds.
    tools.answerSequence(kOsascript, {kOutputsTab},
                         {{QString(), QStringLiteral("execution error: no window"), 1},
                          {QString(), counted({QStringLiteral("Out 1-2 Active. ")}), 0}});
    tools.answer(kOsascript, {kBusTab}, {},
                 counted({QStringLiteral("Checked."), QStringLiteral("Active. Main"), QStringLiteral("x")}));
    instruments.setInstruments({instrument("Kick")});
    // Answers the error panel with a retry.
    presenter.errorAnswers = {true};
    runTask(getOutputs(presenter, utility, routing, instruments, localServer, englishWarning, tools.runner, logic));
    // The loading panel is removed before the error panel comes up, and the retry shows it afresh.
    EXPECT_EQ(presenter.dialogs(),
              (QStringList{QStringLiteral("loading"), QStringLiteral("loadingRemoved"), QStringLiteral("error"),
                           QStringLiteral("loading"), QStringLiteral("loadingRemoved")}));
    EXPECT_TRUE(console.contains(
        QStringLiteral("Error reading Pro Tools I/O Setup: Failed to get hardware outputs: execution error: no window")));
    EXPECT_EQ(routing.outputs(), (RouteOutputList{bus("Active. Main")}));
}

TEST_F(OutputsReadingTest, BrokenListsAreRefused)
{
    tools.answer(kOsascript, {kOutputsTab}, {}, counted({QStringLiteral("Out 1-2 Active. ")}));
    // The count promises 5 items and 1 follows, as if the log had been cut off.
    tools.answer(kOsascript, {kBusTab}, {}, QStringLiteral("5\nChecked.\n"));
    instruments.setInstruments({instrument("Kick")});
    runTask(getOutputs(presenter, utility, routing, instruments, localServer, englishWarning, tools.runner, logic));
    // A refused list fails the reading as a whole; the one title that did arrive is not used.
    EXPECT_TRUE(routing.outputs().isEmpty());
    EXPECT_TRUE(console.contains(QStringLiteral("Refused the bus titles: 1 items read where 5 were listed")));
    EXPECT_TRUE(presenter.dialogs().contains(QStringLiteral("error")));
}

TEST_F(OutputsReadingTest, LanguageWarningIsShownOncePerRun)
{
    // Places an application bundle with a Japanese resource folder below the test's root, so the
    // language check finds something other than English. The other tests leave the root empty.
    QDir(root.path()).mkpath(QStringLiteral("Applications/Pro Tools.app/Contents/Resources/ja.lproj"));
    tools.answer(QStringLiteral("defaults"), {QStringLiteral("ProToolsPreferredLanguage")}, QStringLiteral("3\n"));
    proToolsAnswers({QStringLiteral("Out 1-2 Active. ")},
                    {QStringLiteral("Checked."), QStringLiteral("Active. Main"), QStringLiteral("x")});
    runTask(getOutputs(presenter, utility, routing, instruments, localServer, englishWarning, tools.runner, logic));
    runTask(getOutputs(presenter, utility, routing, instruments, localServer, englishWarning, tools.runner, logic));
    // Two readings through the same englishWarning show one panel, so that object is what
    // remembers it.
    EXPECT_EQ(presenter.dialogs().count(QStringLiteral("proToolsLanguage")), 1);

    // The import road checks every time, and only for Pro Tools.
    EXPECT_FALSE(runTask(ensureProToolsEnglish(presenter, RunningDaw::protools, rootedPaths(), tools.runner)));
    // Taken after the Pro Tools check, so the comparison below shows that the other two cases
    // start no tool at all.
    const auto before = tools.calls().size();
    EXPECT_TRUE(runTask(ensureProToolsEnglish(presenter, RunningDaw::logic, rootedPaths(), tools.runner)));
    EXPECT_TRUE(runTask(ensureProToolsEnglish(presenter, RunningDaw::none, rootedPaths(), tools.runner)));
    EXPECT_EQ(tools.calls().size(), before);
}

TEST_F(OutputsReadingTest, ExportReadingsKeepToProTools)
{
    utility.setCurrentDaw(Daw::logicpro);
    // Must still be there afterwards: with Logic chosen, both export readings return without
    // touching the list.
    routing.setRouteOutputsExport({bus("Kept")});
    runTask(getOutputsExport(&presenter, utility, routing, &englishWarning, tools.runner));
    runTask(getOutputsExportSettings(presenter, utility, routing, englishWarning, tools.runner));
    EXPECT_EQ(routing.exportOutputs(), (RouteOutputList{bus("Kept")}));
    EXPECT_TRUE(tools.calls().isEmpty());

    utility.setCurrentDaw(Daw::protools);
    // A single script delivers both lists here, the outputs first and the buses after the marker
    // line.
    const QString answer = counted({QStringLiteral("Out 1 Active. "), QStringLiteral("Out 2 Inactive. ")}) +
                           scripts::kIoListMarker + u'\n' + counted({QStringLiteral("Bus, A Active. ")});
    // The exit status is 1 although the answer is complete, and the lists are still used.
    tools.answer(kOsascript, {scripts::kIoListMarker}, {}, answer, 1);
    // Presenter and language warning may both be null, in which case the reading runs without
    // panels.
    runTask(getOutputsExport(nullptr, utility, routing, nullptr, tools.runner));
    EXPECT_EQ(routing.exportOutputs(), (RouteOutputList{out("Out 1"), bus("Bus, A")}));

    tools.clearRules();
    // The same exit status, now with no text, leaves nothing to parse and is a failure.
    tools.answer(kOsascript, {scripts::kIoListMarker}, {}, {}, 1);
    presenter.errorAnswers = {false};
    // Declined after the error panel: the caller learns the reading failed.
    EXPECT_THROW(runTask(getOutputsExport(&presenter, utility, routing, &englishWarning, tools.runner)),
                 ExportOutputsReadError);
    // The two sources read just before are gone, so a failed reading does not leave old ones on
    // offer.
    EXPECT_TRUE(routing.exportOutputs().isEmpty());
    EXPECT_TRUE(console.contains(QStringLiteral("Error reading Pro Tools I/O Setup Export: AppleScript execution failed: ")));
    EXPECT_EQ(presenter.calls.last().text,
              QStringLiteral("Failed to read Pro Tools I/O Export Setup\nMake sure Pro Tools is open and accessible"));
}

// A reading of the export sources that fails is a failure with its reason,
// never an empty list of sources.
TEST_F(OutputsReadingTest, AFailedExportReadingIsAFailureWithItsReasonNotAnEmptyList)
{
    // answer installs the rules for a case and read starts the reading, so one loop can drive both
    // export functions.
    struct Case {
        const char *name;
        std::function<void()> answer;
        std::function<QCoro::Task<void>()> read;
        QString reason;
    };
    // Not a coroutine itself: it hands on the task of getOutputsExport, so nothing here has to
    // outlive the call.
    const auto exportReading = [this]() -> QCoro::Task<void> {
        return getOutputsExport(nullptr, utility, routing, nullptr, tools.runner);
    };
    const auto settingsReading = [this]() -> QCoro::Task<void> {
        return getOutputsExportSettings(presenter, utility, routing, englishWarning, tools.runner);
    };
    // The expected reason is the full message. A script that fails without text leaves it ending
    // after the colon in the first case, while the settings reading gives "exit code 1" in the
    // last. The second case announces 3 items and delivers 1.
    const QList<Case> cases{
        {"export, script failed", [&] { tools.answer(kOsascript, {scripts::kIoListMarker}, {}, {}, 1); },
         exportReading, "Failed to read Pro Tools I/O Export Setup: AppleScript execution failed: "},
        {"export, list cut short",
         [&] { tools.answer(kOsascript, {scripts::kIoListMarker}, {}, QStringLiteral("3\nOut 1 Active. \n"), 0); },
         exportReading, "Failed to read Pro Tools I/O Export Setup: The export outputs could not be read in one piece"},
        {"settings, outputs script failed",
         [&] { tools.answer(kOsascript, {kOutputsTab}, {}, QStringLiteral("execution error: no window"), 1); },
         settingsReading, "Failed to read the Pro Tools export outputs: execution error: no window"},
        {"settings, buses script failed",
         [&] {
             // The outputs succeed here so that the failure falls on the second script.
             tools.answer(kOsascript, {kOutputsTab}, {}, counted({QStringLiteral("Out 1 Active. ")}));
             tools.answer(kOsascript, {kBusTab}, {}, {}, 1);
         },
         settingsReading, "Failed to read the Pro Tools export buses: exit code 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rules pile up otherwise, and those of the previous case could answer for this one.
        tools.clearRules();
        c.answer();
        routing.setRouteOutputsExport({bus("Stale")});
        try {
            runTask(c.read());
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "the failed reading came back as a list";
        } catch (const ExportOutputsReadError &e) {
            EXPECT_EQ(e.message(), c.reason);
        }
        EXPECT_FALSE(routing.exportOutputs().contains(bus("Stale"))) << "no source of an earlier reading is offered";
    }
    // The outputs read before a failed bus reading stay.
    EXPECT_EQ(routing.exportOutputs(), RouteOutputList{out("Out 1")});
}

TEST_F(OutputsReadingTest, ExportSettingsReadOutputsThenBuses)
{
    // "Out 1" is on both lists. It is kept twice, once as an output and once as a bus, because the
    // two entries differ in type.
    proToolsAnswers({QStringLiteral("Out 1 Active. "), QStringLiteral("Out 2 Inactive. ")},
                    {QStringLiteral("Bus 1 Active. "), QStringLiteral("Out 1 Active. ")});
    runTask(getOutputsExportSettings(presenter, utility, routing, englishWarning, tools.runner));
    EXPECT_EQ(routing.exportOutputs(), (RouteOutputList{out("Out 1"), bus("Bus 1"), bus("Out 1")}));
    EXPECT_TRUE(console.contains(QStringLiteral("all outs Out 1, Bus 1, Out 1")));
}

TEST_F(OutputsReadingTest, ProToolsReadingEmptiesTheListBeforeItsFirstScript)
{
    routing.addRouteOutput(bus("Old"));
    instruments.setInstruments({instrument("Kick")});
    tools.answer(kOsascript, {kOutputsTab}, {}, QStringLiteral("execution error: no window"), 1);
    QList<RouteOutputList> seen;
    // Notes the list at the moment a panel appears. Checking it after the reading alone could not
    // show when it was emptied.
    presenter.onPanel = [&](const test::RecordingEnginePresenter::Call &) { seen << routing.outputs(); };
    runTask(getOutputs(presenter, utility, routing, instruments, localServer, englishWarning, tools.runner, logic));
    // While loading and when the failure is shown, the earlier reading is gone.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].isEmpty());
    EXPECT_TRUE(seen[1].isEmpty());
    EXPECT_TRUE(routing.outputs().isEmpty());
}

TEST_F(OutputsReadingTest, ExportSettingsKeepTheOutputsWhenTheBusReadingFails)
{
    const test::LimitFloor floor; // aims at a limit
    // 20 s times 0.001 would be 20 ms, too little even for the outputs script that has to succeed,
    // hence the floor.
    setDelayPace(0.001); // the 20 s limit of a reading becomes its floor of 1 s
    tools.answer(kOsascript, {kOutputsTab}, {}, counted({QStringLiteral("Out 1 Active. ")}));
    // Holds the bus answer back well past the limit, while the outputs answer comes at once.
    tools.answer(kOsascript, {kBusTab}, {}, {}, 0, 60000);
    routing.setRouteOutputsExport({bus("Earlier")});
    // A time-out comes through as TimeoutError and is not turned into ExportOutputsReadError.
    EXPECT_THROW(runTask(getOutputsExportSettings(presenter, utility, routing, englishWarning, tools.runner)), TimeoutError);
    // "Earlier" has been replaced by the outputs, which were stored before the buses were asked
    // for.
    EXPECT_EQ(routing.exportOutputs(), (RouteOutputList{out("Out 1")}));
}

TEST_F(OutputsReadingTest, LogicReadingAddsToTheList)
{
    utility.setCurrentDaw(Daw::logicpro);
    // No Logic process is found, so the script runs under the default name.
    tools.answer(QStringLiteral("pgrep"), {}, {}, {}, 1);
    routing.addRouteOutput(bus("Earlier"));
    tools.answer(kOsascript, {QStringLiteral("@@OUTS@@")}, {},
                 QStringLiteral("Bus 1\n@@OUTS@@\nStereo Out\n"));
    runTask(getOutputs(presenter, utility, routing, instruments, localServer, englishWarning, tools.runner, logic));
    // Logic's destinations are added behind what is already there, unlike a Pro Tools reading,
    // which empties the list first.
    EXPECT_EQ(routing.outputs(), (RouteOutputList{bus("Earlier"), bus("Bus 1"), out("Stereo Out")}));
    EXPECT_EQ(presenter.dialogs(), (QStringList{QStringLiteral("loading"), QStringLiteral("loadingRemoved")}));
}

TEST_F(OutputsReadingTest, LogicExportTracksBecomeSources)
{
    ExportDataModel exportData;
    TrackModel::Init init;
    init.name = QStringLiteral("Vox");
    TrackModel vox(std::move(init));
    // The bus it listens to becomes the export source. The output "Not Found" adds none.
    vox.input = QStringLiteral("Bus 3");
    vox.output = QStringLiteral("Not Found");
    routing.addRouteOutput(bus("Import"));
    applyLogicExportTracks(routing, exportData, {vox}, 48000);
    // Taking over export tracks also clears the import destinations, so the entry added above is
    // gone.
    EXPECT_TRUE(routing.outputs().isEmpty());
    EXPECT_EQ(exportData.sessionTracks.size(), 1);
    EXPECT_EQ(exportData.sampleRate, 48000);
    EXPECT_EQ(routing.exportOutputs(), (RouteOutputList{bus("Bus 3")}));
}

TEST_F(OutputsReadingTest, ErrorPanelRetryRunsTheReadingAgainOffscreen)
{
    Navigator navigator;
    test::showWithHome(navigator);
    // The presenter asks for its navigator through a callback each time it needs one, and this one
    // outlives the reading.
    NavigatorEnginePresenter shown([&] { return &navigator; }, std::make_shared<QtProcessRunner>());

    // Fails once and then succeeds, so the retry click is what leads to the result.
    tools.answerSequence(kOsascript, {kOutputsTab},
                         {{QString(), QStringLiteral("execution error"), 1},
                          {QString(), counted({QStringLiteral("Out 1-2 Active. ")}), 0}});
    tools.answer(kOsascript, {kBusTab}, {},
                 counted({QStringLiteral("Checked."), QStringLiteral("Active. Main"), QStringLiteral("x")}));
    instruments.setInstruments({instrument("Kick")});

    bool done = false;
    // The lambda is a coroutine that reaches its captures through the closure object, so it is
    // kept in a named variable that outlives the task.
    auto run = [&]() -> QCoro::Task<void> {
        co_await getOutputs(shown, utility, routing, instruments, localServer, englishWarning, tools.runner, logic);
        done = true;
    };
    // Kept and not run to its end with runTask, because the reading stops at the error panel until
    // the test clicks.
    auto task = run();
    ASSERT_TRUE(test::waitUntil([&] { return navigator.top().name == QStringLiteral("errorPanel"); }, 10000));
    auto *panel = qobject_cast<ErrorPanel *>(navigator.top().widget);
    // The panel is used right below, so the test has to stop here if the widget is of another
    // type.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), QStringLiteral("Failed to read Pro Tools I/O Setup"));
    EXPECT_EQ(panel->size(), QSize(450, 200));
    // Lets the waiting coroutine go on and read both lists again.
    panel->retryButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 10000));
    EXPECT_EQ(routing.outputs(), (RouteOutputList{bus("Active. Main")}));
    // Neither the error panel nor the loading panel may be left on top of the home screen.
    EXPECT_EQ(navigator.top().name, QStringLiteral("home"));
    // The failed outputs script, its repeat and the bus script. After the first failure the buses
    // were not asked for.
    EXPECT_EQ(tools.callsOf(kOsascript).size(), 3);
}

} // namespace
