/*
 * Checks how the program learns which DAW is running or installed and which session it shows. For
 * Pro Tools, evaluateProToolsPoll turns one poll into a result and applyProToolsPoll writes the
 * fields that are set into the SessionInfoNotifier, while the session facts come over PTSL from a
 * fake server. For Logic Pro, pgrep finds the process and a script reads the project name from its
 * window title. Much of the checking concerns the difference between "closed" and "no answer": a
 * closed DAW is recorded as such, a failed question leaves the stored state alone.
 */
#include "core/daw/logic/logic_process.h"
#include "core/daw/ptsl/ptsl_client.h"
#include "core/daw/ptsl/ptsl_worker.h"
#include "core/daw/session/daw_detection.h"
#include "core/daw/session/daw_session.h"
#include "core/daw/session/pro_tools_poll.h"
#include "core/utils/delay.h"
#include "state/daw_session_state.h"
#include "state/session_info_notifier.h"
#include "state/utility_states.h"

#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "support/change_counter.h"
#include "support/console_capture.h"
#include "support/limit_floor.h"
#include "support/run_task.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::runTask;

namespace {

using velto::test::kOsascript;
const QString kPgrep = QStringLiteral("pgrep");
const QString kOpen = QStringLiteral("open");

TEST(ProToolsPollTest, EvaluatesEachPollAsTheWatcherExpects)
{
    const Json good = {{"session_name", "Song"}, {"session_path", "/s/Song.ptx"},
                       {"sample_rate", 48000}, {"bit_depth", 24}};
    Json textRate = good;
    // A rate sent as text instead of a number is dropped on its own; the rest of the poll is still
    // used.
    textRate["sample_rate"] = "48000";
    const Json emptyPath = {{"session_name", "Song"}, {"session_path", ""}};
    const Json numberName = {{"session_name", 5}, {"session_path", "/s/Song.ptx"}};
    const QString closed = kProToolsClosed;
    const QString path = QStringLiteral("/s/Song.ptx");

    // The expected results are filled by position: new miss count, session name, the path twice,
    // sample rate, bit depth and the change flag. Members left out stay unset and so are not
    // written later.
    struct Case {
        const char *name;
        bool recalling;
        int missCount;
        QString lastPath;
        bool running;
        Json info;
        ProToolsPollResult expected;
    };
    // Misses are counted before Pro Tools is called closed: a count of 2 and another miss give 3
    // and the closed name, while counts 0 and 1 give just 1 and 2. A poll with Pro Tools running
    // resets the count to 0 even when its map is unusable, but then sets no name. A change needs
    // an earlier path that differs and no batch recall in progress, so the first poll, with an
    // empty last path, reports none.
    const Case cases[] = {
        {"first miss", false, 0, path, false, Json::object(), {1}},
        {"second miss", false, 1, path, false, Json::object(), {2}},
        {"third miss names the session closed", false, 2, path, false, Json::object(), {3, closed}},
        {"fourth miss again", false, 3, path, false, Json::object(), {4, closed}},
        {"good poll resets the count", false, 4, path, true, good,
         {0, QStringLiteral("Song"), path, path, 48000, 24, false}},
        {"same path is no change", false, 0, path, true, good, {0, QStringLiteral("Song"), path, path, 48000, 24, false}},
        {"other path is a change", false, 0, QStringLiteral("/s/Old.ptx"), true, good,
         {0, QStringLiteral("Song"), path, path, 48000, 24, true}},
        {"no change during a batch recall", true, 0, QStringLiteral("/s/Old.ptx"), true, good,
         {0, QStringLiteral("Song"), path, path, 48000, 24, false}},
        {"no change on the first poll", false, 0, QString(), true, good,
         {0, QStringLiteral("Song"), path, path, 48000, 24, false}},
        {"a text sample rate is not taken", false, 0, path, true, textRate,
         {0, QStringLiteral("Song"), path, path, std::nullopt, 24, false}},
        {"running without a session path", false, 2, path, true, emptyPath, {0}},
        {"running with an empty map", false, 2, path, true, Json::object(), {0}},
        {"running with a name that is no text", false, 2, path, true, numberName, {0}},
        {"running with a map that is no object", false, 2, path, true, Json::array(), {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evaluateProToolsPoll(c.recalling, c.missCount, c.lastPath, c.running, c.info), c.expected);
    }
}

TEST(ProToolsPollTest, WatcherWritesOnlyTheFieldsThatAreSet)
{
    SessionInfoNotifier session;
    session.setSessionName(QStringLiteral("Kept"));
    // A result holding just a miss count is what an unusable poll gives; it must neither blank the
    // stored name nor raise the change flag.
    applyProToolsPoll(session, {0});
    EXPECT_EQ(session.sessionName(), QStringLiteral("Kept"));
    EXPECT_FALSE(session.changedSession());

    test::ConsoleCapture console;
    applyProToolsPoll(session, {0, QStringLiteral("Song"), QStringLiteral("/p"), QStringLiteral("/p"), 44100, 32, true});
    EXPECT_EQ(session.sessionName(), QStringLiteral("Song"));
    EXPECT_EQ(session.sessionPathForCheck(), QStringLiteral("/p"));
    EXPECT_EQ(session.sampleRate(), 44100);
    // The poll carries the bit depth as a number, but the notifier keeps it as text, unlike the
    // sample rate.
    EXPECT_EQ(session.bitDepth(), QStringLiteral("32"));
    EXPECT_TRUE(session.changedSession());
    EXPECT_TRUE(console.contains(QStringLiteral("DEBUG SESSION CHANGE: real session path change detected")));
}

class DawDetectionTest : public ::testing::Test {
protected:
    // The detection service below runs its commands through QtProcessRunner instead of the fakes'
    // own runner, so the fake tools are reached by name through PATH. Changing PATH therefore cuts
    // them off.
    test::FakeTools tools{{kPgrep, kOsascript, kOpen}};
    // On the machine's own file-system root.
    MacDawDetectionService detection{MachinePaths{}, std::make_shared<QtProcessRunner>()};
    test::ConsoleCapture console;
};

TEST_F(DawDetectionTest, RunningDawLooksForLogicProAndProTools)
{
    struct Case {
        const char *name;
        QString logicOut;
        QString proToolsOut;
        QString code;
    };
    const Case cases[] = {
        {"Logic Pro X alone", QStringLiteral("4242\n"), QStringLiteral(""), QStringLiteral("logic")},
        {"Pro Tools alone", QStringLiteral(" \n"), QStringLiteral("501\n"), QStringLiteral("protools")},
        {"both", QStringLiteral("4242\n"), QStringLiteral("501\n"), QStringLiteral("all")},
        {"nothing", QStringLiteral(" \n"), QStringLiteral("\n"), QStringLiteral("none")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tools.clearRules();
        // Both answers exit with 1, even where a process id is printed, so it is the output that
        // decides. Output made of blanks, such as a space and a line break, counts as not running.
        tools.answerExact(kPgrep, {QStringLiteral("Logic Pro")}, c.logicOut, {}, 1);
        tools.answerExact(kPgrep, {QStringLiteral("Pro Tools")}, c.proToolsOut, {}, 1);
        const auto running = runTask(getRunningDaw(detection));
        // An empty optional would mean the question failed, which is different from the answer
        // "none"; it also must not be dereferenced below.
        ASSERT_TRUE(running);
        EXPECT_EQ(runningDawText(*running), c.code);
    }
}

TEST_F(DawDetectionTest, RunningDawStoresItsCodeOnceAndNothingOnError)
{
    UtilityStates states;
    test::ChangeCounter changes(states);
    tools.answerExact(kPgrep, {QStringLiteral("Logic Pro")}, QStringLiteral("77\n"));
    EXPECT_EQ(runTask(getRunningDaw(states, detection)), std::optional<RunningDaw>(RunningDaw::logic));
    EXPECT_EQ(runTask(getRunningDaw(states, detection)), std::optional<RunningDaw>(RunningDaw::logic));
    EXPECT_EQ(states.daw(), RunningDaw::logic);
    // Two calls found the same DAW, so listeners are told once. Storing an equal value must not
    // notify again.
    EXPECT_EQ(changes.count(), 1);

    // pgrep cannot be started: nothing, and the stored DAW stays.
    qputenv("PATH", QByteArray("/nonexistent-velto"));
    // Nothing is returned here, not RunningDaw::none: a pgrep that cannot run does not show that
    // the DAWs are gone, so the stored value is kept.
    EXPECT_EQ(runTask(getRunningDaw(states, detection)), std::nullopt);
    EXPECT_EQ(states.daw(), RunningDaw::logic);
}

TEST_F(DawDetectionTest, InstalledDawsFollowTheApplicationFoldersOfLogicProAndProTools)
{
    struct Case {
        const char *name;
        QStringList apps;
        InstalledDaws installed;
        bool protoolsSetBefore;
        bool protoolsSetAfter;
    };
    // Where a DAW is installed, the flag starts at the opposite of its expected value, so a call
    // that did nothing would fail. The first row starts at true and must stay there, since finding
    // no DAW gives no reason to change it.
    const Case cases[] = {
        {"nothing installed leaves the flag", {}, InstalledDaws::none, true, true},
        {"Logic Pro alone", {QStringLiteral("Logic Pro.app")}, InstalledDaws::logicOnly, true, false},
        {"Pro Tools alone", {QStringLiteral("Pro Tools.app")}, InstalledDaws::proToolsOnly, false, true},
        {"both", {QStringLiteral("Logic Pro.app"), QStringLiteral("Pro Tools.app")}, InstalledDaws::both, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case keeps application folders made for an earlier case from being
        // found.
        QTemporaryDir root;
        MachinePaths paths;
        paths.fileSystemRoot = root.path();
        const MacDawDetectionService rooted(paths, std::make_shared<QtProcessRunner>());
        for (const QString &app : c.apps)
            ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Applications/") + app));
        UtilityStates states;
        states.setProtoolsSet(c.protoolsSetBefore);
        EXPECT_EQ(runTask(rooted.detectInstalledDaws()), c.installed);
        // detectInstalledDaws just reports; this call looks again and stores the outcome in the
        // flag.
        runTask(getDawInstalled(states, rooted));
        EXPECT_EQ(states.protoolsSet(), c.protoolsSetAfter);
    }
    EXPECT_EQ(installedDawsText(InstalledDaws::logicOnly), QStringLiteral("InstalledDaws.logicOnly"));
}

// The SR_ prefix is required, so a bare "44100" gives 0. For the bit depth the digits after Bit
// count and a trailing word is ignored: Bit32Float gives 32. Unreadable text gives 0 instead of an
// error.
TEST(SessionFactsTest, ConvertsSampleRateAndBitDepthTexts)
{
    EXPECT_EQ(sampleRateFromText(QStringLiteral("SR_44100")), 44100);
    EXPECT_EQ(sampleRateFromText(QStringLiteral("44100")), 0);
    EXPECT_EQ(sampleRateFromText(QStringLiteral("SR_x")), 0);
    EXPECT_EQ(bitDepthFromText(QStringLiteral("Bit32Float")), 32);
    EXPECT_EQ(bitDepthFromText(QStringLiteral("Bit24")), 24);
    EXPECT_EQ(bitDepthFromText(QStringLiteral("BitX")), 0);
}

class ProToolsSessionInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake is already running at this point, so the edit changes the session it will
        // report to later requests.
        fake.editSession([](test::FakeSessionState &s) {
            s.name = "Song";
            s.path = "/tmp/Song/Song.ptx";
            s.sampleRate = "SR_44100";
            s.bitDepth = "Bit32Float";
        });
    }
    void TearDown() override
    {
        setDelayPace(1.0);
        fake.stop();
    }
    QString startedAddress()
    {
        // Called from the initializer of sessionInfo, before SetUp runs; fake and worker are
        // declared above that member for this reason.
        fake.start();
        return fake.address();
    }
    test::FakeProTools fake;
    test::ConsoleCapture console;
    std::shared_ptr<PtslWorker> worker = std::make_shared<PtslWorker>();
    PtslSessionInfoRepository sessionInfo{worker, startedAddress()};
};

TEST_F(ProToolsSessionInfoTest, ReadsTheOpenSession)
{
    // The fake's texts SR_44100 and Bit32Float must come out as the numbers 44100 and 32, the form
    // in which the poll evaluation accepts them.
    const Json info = runTask(sessionInfo.getSessionInfo());
    EXPECT_EQ(info, (Json{{"session_name", "Song"}, {"session_path", "/tmp/Song/Song.ptx"},
                          {"sample_rate", 44100}, {"bit_depth", 32}}));
}

TEST_F(ProToolsSessionInfoTest, GivesTheEmptyMapWithinTheRegistrationLimit)
{
    setDelayPace(0.01); // the 8 s limit becomes its floor of 1 s
    // Pro Tools would answer the registration long after the wait below
    // ends: only the limit can give the answer in time. (Stopping the fake
    // ends the delay.)
    fake.delay("RegisterConnection", 120'000);
    // The test's own limit of 20 s lies between the shortened registration limit and the fake's
    // delay of 120 s, so a missing limit shows up as a failed run, not as a late answer.
    const Json info = runTask(getProToolsSessionInfo(worker, fake.address()), 20000);
    // Checked separately because empty() is also true for a null value and an empty array, while
    // callers are promised a map.
    EXPECT_TRUE(info.is_object());
    EXPECT_TRUE(info.empty());
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("getProToolsSessionInfo failed")));
}

TEST_F(ProToolsSessionInfoTest, GivesTheEmptyMapWhenACommandFails)
{
    // Registration succeeds here and the session name is refused. One refused command empties the
    // whole result, so callers do not get a map with some facts missing.
    fake.replyError("GetSessionName", std::string(R"({"errors":[{"command_error_type":"PT_NoOpenedSession","is_warning":false}]})"));
    EXPECT_EQ(runTask(getProToolsSessionInfo(worker, fake.address())), Json::object());
}

class LogicProjectTest : public ::testing::Test {
protected:
    void logicRunsAs(const QString &name)
    {
        // An exact pgrep search for this name gives a process id, and the rule after it lets other
        // searches fail. The specific rule has to be added first, or the catch-all would answer
        // for it.
        tools.answerExact(kPgrep, {QStringLiteral("-x"), name}, QStringLiteral("12\n"));
        tools.answer(kPgrep, {}, {}, {}, 1);
    }
    test::FakeTools tools{{kPgrep, kOsascript, kOpen}};
    LogicProcess logic{tools.runner};
    test::ConsoleCapture console;
};

TEST_F(LogicProjectTest, ReadsTheProjectNameFromTheTracksWindow)
{
    logicRunsAs(QStringLiteral("Logic Pro"));
    // The name is the title without its " - Tracks" ending and line break: "MySong - Tracks" gives
    // "MySong".
    tools.answer(kOsascript, {QStringLiteral("- Tracks")}, {}, QStringLiteral("MySong - Tracks\n"));
    EXPECT_EQ(runTask(getLogicSessionName(logic)), QStringLiteral("MySong"));
    SessionInfoNotifier session;
    EXPECT_TRUE(runTask(setLogicSessionName(session, logic)));
    EXPECT_EQ(session.sessionName(), QStringLiteral("MySong"));
    EXPECT_TRUE(runTask(setLogicProSessionInfo(session, logic)));
    EXPECT_EQ(session.sessionName(), QStringLiteral("MySong"));
}

TEST_F(LogicProjectTest, NoProjectWindowMarksLogicClosed)
{
    logicRunsAs(QStringLiteral("Logic Pro"));
    // The script did answer, but without a tracks window title, which counts as no open project.
    // This differs from a script that was killed and said nothing.
    tools.answer(kOsascript, {}, {}, QStringLiteral("execution error\n"));
    EXPECT_EQ(runTask(getLogicSessionName(logic)), QString());
    SessionInfoNotifier session;
    session.setSessionName(QStringLiteral("Old"));
    // Both setters return false here, but they treat the stored name differently: this one leaves
    // "Old" in place, while setLogicProSessionInfo below replaces it with kLogicClosed.
    EXPECT_FALSE(runTask(setLogicSessionName(session, logic)));
    EXPECT_EQ(session.sessionName(), QStringLiteral("Old"));
    EXPECT_FALSE(runTask(setLogicProSessionInfo(session, logic)));
    EXPECT_EQ(session.sessionName(), kLogicClosed);
}

// A title script killed at its limit (or ended in failure without a word)
// says nothing: Logic is neither open nor closed, and the name stays.
TEST_F(LogicProjectTest, AKilledTitleScriptIsNoAnswer)
{
    logicRunsAs(QStringLiteral("Logic Pro"));
    // The small pace shrinks the script's time limit and the floor keeps it from shrinking too
    // far. The sleeping script lasts 60 times the floor, so it is the limit that ends it.
    const test::DelayPaceScope pace(0.001);
    const test::LimitFloor floor;
    struct Case {
        const char *what;
        int exitCode;
        int sleepMs;
        QString logged;
    };
    // Exit code 137 is 128 plus 9, the usual way to report a process ended by SIGKILL.
    const QList<Case> cases{
        {"never answered", 0, 60 * test::kAimedFloorMs, QStringLiteral("got no answer in time and was killed")},
        {"killed from outside", 137, 0, QStringLiteral("ended with exit code 137")},
    };
    for (const Case &c : cases) {
        // Clearing also removes the pgrep rules, so Logic has to be declared running again, or the
        // case would stop at a missing process instead of the killed script.
        tools.clearRules();
        logicRunsAs(QStringLiteral("Logic Pro"));
        console.clear();
        tools.answer(kOsascript, {QStringLiteral("- Tracks")}, {}, {}, c.exitCode, c.sleepMs);
        // An empty optional is a third answer besides open and closed. Treating it as closed would
        // overwrite the name with kLogicClosed each time a script is slow.
        EXPECT_EQ(runTask(logicProjectIsOpen(logic)), std::nullopt) << c.what;
        SessionInfoNotifier session;
        session.setSessionName(QStringLiteral("Old"));
        EXPECT_FALSE(runTask(setLogicProSessionInfo(session, logic))) << c.what;
        EXPECT_EQ(session.sessionName(), QStringLiteral("Old")) << c.what;
        EXPECT_TRUE(console.hasLineContaining(c.logged)) << c.what;
    }
}

TEST_F(LogicProjectTest, ScriptAddressesTheRunningLogicName)
{
    logicRunsAs(QStringLiteral("Logic Pro X"));
    // This rule accepts whatever script is run, because the test looks at the script's text and
    // not at the name it returns.
    tools.answer(kOsascript, {}, {}, QStringLiteral("Song - Tracks\n"));
    runTask(getLogicSessionName(logic));
    const QString script = tools.callsOf(kOsascript).last().argv.value(1);
    EXPECT_TRUE(script.contains(QStringLiteral("tell process \"Logic Pro X\"")));
    EXPECT_TRUE(script.contains(QStringLiteral("display dialog \"To use Velto!, make sure Logic Pro is set to English.\"")));
}

TEST_F(LogicProjectTest, NewSessionStopsAtTheFirstNameThatOpens)
{
    logicRunsAs(QStringLiteral("Logic Pro"));
    // The first name fails with exit code 1 and the catch-all below lets the next one succeed.
    // Exactly two runs are then expected, because further names must not be tried once one has
    // opened.
    tools.answerExact(kOpen, {QStringLiteral("-a"), QStringLiteral("Logic Pro")}, {}, {}, 1);
    tools.answer(kOpen, {}, {});
    runTask(newLogicSession(logic));
    const auto opens = tools.callsOf(kOpen);
    ASSERT_EQ(opens.size(), 2);
    EXPECT_EQ(opens.at(1).argv, (QStringList{QStringLiteral("-a"), QStringLiteral("Logic Pro Creator Studio")}));
    // The script may start after the task has returned, so its run is awaited. Calling last() on a
    // list that is still empty would be invalid.
    ASSERT_TRUE(test::waitUntil([&] { return !tools.callsOf(kOsascript).isEmpty(); }));
    EXPECT_TRUE(tools.callsOf(kOsascript).last().argv.value(1).contains(
        QStringLiteral("click UI element \"New\" of menu \"File\" of menu bar item \"File\" of menu bar 1")));
}

} // namespace
