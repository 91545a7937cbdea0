/*
 * Runs single cycles of a SessionWatcher against scripted detection, session facts and process
 * results, then checks what reaches the shared StateContainer: session name and path, current DAW
 * and the change flag. Tests set the fields of the fakes and call cycle(), which runs one pass to
 * its end, so changing a field between two cycles plays a DAW or project opening or closing.
 * Misses add up from cycle to cycle, so the number and order of cycles matter. One test starts the
 * perpetual loop instead, and the last one gives its own watcher a session set-up callback.
 */
#include "features/sessions/session_watcher.h"

#include "core/daw/logic/logic_process.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "features/sessions/session_setup.h"
#include "platform/peer_addresses.h"
#include "shared/navigation/navigator.h"

#include "core/daw/session/pro_tools_poll.h"
#include "core/utils/delay.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "app/features/sessions/session_fakes.h"
#include "fakes/recording_engine_presenter.h"
#include "fakes/scripted_process_runner.h"
#include "support/change_counter.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;
using velto::test::runTask;

namespace {

// Members are built in the order they are declared: logic needs *runner, and watcher takes
// references to the state, the fakes and logic. Moving watcher further up would hand it objects
// that do not exist yet.
class SessionWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pace is set through a free function and not on an object of this fixture, so it
        // outlives the test; TearDown puts 1.0 back for the tests that follow.
        setDelayPace(0.001);
        // The answer is worked out when a program is run, from the fields as they are then, which
        // lets a test change them between cycles. A program other than the two below gets exit
        // code 0 and no output.
        runner->answer = [this](const QString &program, const QStringList &) {
            ProcessResult r;
            r.exitCode = 0;
            // The exit code stays 0 even when nothing is found, so empty output alone stands for
            // "not running". failedToStart is a third case: the check itself gave no answer.
            if (program == QStringLiteral("pgrep")) {
                r.failedToStart = pgrepFails;
                r.stdoutData = proToolsRunning ? QByteArray("4242\n") : QByteArray();
            }
            // The window title travels on stderr, not stdout. "Mix" is sent as "Mix - Tracks" and
            // must come out as the project name "Mix"; an empty title sends "execution error",
            // which counts as no project.
            if (program == QStringLiteral("osascript"))
                r.stderrData = logicTitle.isEmpty() ? QByteArray("execution error") : (logicTitle + " - Tracks").toUtf8();
            return r;
        };
    }
    void TearDown() override { setDelayPace(1.0); }

    void cycle() { runTask(watcher.runCycle()); }

    StateContainer state;
    test::ScriptedSessionInfo sessionInfo;
    test::ScriptedDetection detection;
    test::RecordingEnginePresenter presenter;
    std::shared_ptr<test::ScriptedProcessRunner> runner = std::make_shared<test::ScriptedProcessRunner>();
    bool proToolsRunning = false;
    bool pgrepFails = false;
    QString logicTitle;
    LogicProcess logic{*runner};
    // No set-up callback is passed here, so these cycles run without a SessionSetup.
    SessionWatcher watcher{state, detection, sessionInfo, *runner, logic};
};

TEST_F(SessionWatcherTest, WithoutADawTheThirdEmptyCycleMarksTheSessionClosed)
{
    detection.running = RunningDaw::none;
    SessionInfoNotifier &session = state.sessionInfoProvider();
    session.setSessionName(QStringLiteral("Song"));
    // The counter is made after the name is set, so "Song" itself is not counted as a change.
    test::ChangeCounter changes(session);

    // Misses one and two leave the name alone, so a short gap in detection does not close the
    // session. The third one writes kProToolsClosed, which is the single change counted.
    cycle();
    cycle();
    EXPECT_EQ(session.sessionName(), QStringLiteral("Song"));
    EXPECT_EQ(changes.count(), 0);
    cycle();
    EXPECT_EQ(session.sessionName(), kProToolsClosed);
    EXPECT_EQ(changes.count(), 1);
    cycle();
    EXPECT_EQ(changes.count(), 1) << "an unchanged name notifies nobody";

    // A Logic Pro cycle sets the count back.
    detection.running = RunningDaw::logic;
    logicTitle = QStringLiteral("Mix");
    cycle();
    EXPECT_EQ(watcher.missCount(), 0);
    EXPECT_EQ(session.sessionName(), QStringLiteral("Mix"));
    EXPECT_EQ(state.utilityStatesProvider().currentDaw(), Daw::logicpro);
}

// A Logic Pro project is named in the log when it opens, once, and again
// when another one opens; no project (the title script fails) names none.
TEST_F(SessionWatcherTest, AnOpenedLogicProjectIsNamedInTheLogOnce)
{
    detection.running = RunningDaw::logic;
    test::ConsoleCapture console;
    // Matches the end of the line, so anything the log puts in front of the message does no harm,
    // while the project name must fit to its last letter.
    const auto named = [&](const QString &project) {
        return int(std::count_if(console.lines().begin(), console.lines().end(), [&](const QString &line) {
            return line.endsWith(QStringLiteral("Open Logic Pro project: ") + project);
        }));
    };

    // The title is still empty here, so the script answers with its error text and no project may
    // be logged.
    cycle();
    EXPECT_FALSE(console.hasLineContaining(QStringLiteral("Open Logic Pro project")));
    logicTitle = QStringLiteral("Mix A");
    // The second cycle sees the same title and must add no line; without a memory of the last
    // project the count would be 2.
    cycle();
    cycle();
    EXPECT_EQ(named(QStringLiteral("Mix A")), 1);
    logicTitle = QStringLiteral("Mix B");
    cycle();
    EXPECT_EQ(named(QStringLiteral("Mix B")), 1);
    EXPECT_EQ(named(QStringLiteral("Mix A")), 1);
}

TEST_F(SessionWatcherTest, APathChangeIsReportedOnlyAfterTheFirstPathAndNeverDuringARecall)
{
    detection.running = RunningDaw::protools;
    proToolsRunning = true;
    SessionInfoNotifier &session = state.sessionInfoProvider();
    sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("A"), QStringLiteral("/s/A.ptx"))};
    test::ConsoleCapture console;

    cycle();
    EXPECT_EQ(session.sessionName(), QStringLiteral("A"));
    // The test gives the fake only a name and a path, so the rate is the fake's own default. 48000
    // Hz divided by 1000 gives the 48.0 kHz below.
    EXPECT_EQ(session.sampleRate(), 48000);
    EXPECT_DOUBLE_EQ(session.sampleRateKhz(), 48.0);
    EXPECT_FALSE(session.changedSession()) << "the first path is no change";
    EXPECT_EQ(state.utilityStatesProvider().currentDaw(), Daw::protools);

    cycle();
    EXPECT_FALSE(session.changedSession()) << "the same path again";

    // The recall holds back only the change flag: the name still moves on to "B" in the same
    // cycle.
    session.setIsBatchRecalling(true);
    sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("B"), QStringLiteral("/s/B.ptx"))};
    cycle();
    EXPECT_FALSE(session.changedSession()) << "a recall opens sessions on purpose";
    EXPECT_EQ(session.sessionName(), QStringLiteral("B"));

    session.setIsBatchRecalling(false);
    // C differs from both A and B, so the flag must go up whether or not the path seen during the
    // recall was remembered.
    sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("C"), QStringLiteral("/s/C.ptx"))};
    cycle();
    EXPECT_TRUE(session.changedSession());
    EXPECT_TRUE(console.contains(QStringLiteral("DEBUG SESSION CHANGE: real session path change detected")));
}

TEST_F(SessionWatcherTest, ProToolsWithoutAnOpenSessionKeepsTheLastNameAndAFailedCheckCountsNoMiss)
{
    detection.running = RunningDaw::protools;
    SessionInfoNotifier &session = state.sessionInfoProvider();
    session.setSessionName(QStringLiteral("Kept"));

    proToolsRunning = true;
    // These facts carry a name but no path. Pro Tools runs, so this is neither a new session nor a
    // miss.
    sessionInfo.answers = {Json{{"session_name", "Kept"}}};
    cycle();
    EXPECT_EQ(session.sessionName(), QStringLiteral("Kept"));
    EXPECT_EQ(watcher.missCount(), 0);

    proToolsRunning = false;
    pgrepFails = true;
    // Four cycles are one more than the three misses that close a session. If a failed check were
    // counted, the name would be kProToolsClosed by now.
    for (int i = 0; i < 4; ++i)
        cycle();
    EXPECT_EQ(watcher.missCount(), 0);
    EXPECT_EQ(session.sessionName(), QStringLiteral("Kept"));
    EXPECT_EQ(state.utilityStatesProvider().currentDaw(), Daw::protools);
}

TEST_F(SessionWatcherTest, BothDawsRunningFollowTheOneWithASession)
{
    // proToolsRunning stays false throughout, so pgrep would find nothing. The session is still
    // taken up, which shows that with both DAWs detected the session facts decide.
    detection.running = RunningDaw::all;
    UtilityStates &utility = state.utilityStatesProvider();

    // Only Pro Tools has a session: it is set up.
    sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"))};
    cycle();
    EXPECT_EQ(utility.currentDaw(), Daw::protools);
    EXPECT_EQ(state.sessionInfoProvider().sessionPath(), QStringLiteral("/s/Song.ptx"));

    // Only Logic Pro has a project.
    sessionInfo.answers = {Json::object()};
    // An empty object holds no session, so the title is what tips the choice to Logic Pro.
    logicTitle = QStringLiteral("Mix");
    cycle();
    EXPECT_EQ(utility.currentDaw(), Daw::logicpro);
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), QStringLiteral("Mix"));

    // Neither: the third empty cycle marks the session closed.
    logicTitle.clear();
    cycle();
    cycle();
    // The Logic Pro cycle above began the count afresh, so two empty cycles are not yet enough and
    // "Mix" stays.
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), QStringLiteral("Mix"));
    cycle();
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), kProToolsClosed);
}

TEST_F(SessionWatcherTest, ASecondStartReturnsAtOnceAndTheLoopRunsOn)
{
    detection.running = RunningDaw::none;
    watcher.perpetualCheckProtools();
    EXPECT_TRUE(watcher.started());
    // The call comes back after its first cycle has asked the detection, and the loop goes on
    // while events are processed. The count is therefore exactly 1 before any waiting.
    EXPECT_EQ(detection.calls, 1) << "the first cycle runs at once";
    watcher.perpetualCheckProtools();
    EXPECT_EQ(detection.calls, 1) << "a second start adds no loop";

    // Detection is asked at the start of a cycle, so a count of 3 could be seen before the third
    // miss is handled. The fourth call shows that the third cycle has finished and the closed name
    // is set.
    ASSERT_TRUE(test::waitUntil([&] { return detection.calls >= 4; }));
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), kProToolsClosed);
}

// Detection looks for both DAWs: "none" means that neither runs, so the
// cycle checks no process and reads no session; it counts a miss.
TEST_F(SessionWatcherTest, WithNoDawRunningNoProcessIsCheckedAndNoSessionRead)
{
    detection.running = RunningDaw::none;
    // A running process and a readable session are on offer on purpose: a cycle that looked at
    // either would leave "Demo" or a recorded call behind.
    proToolsRunning = true;
    sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("Demo"), QStringLiteral("/s/Demo.ptx"))};
    state.sessionInfoProvider().setSessionName(QStringLiteral("Song"));
    for (int i = 0; i < 3; ++i)
        cycle();
    // Only pgrep is ruled out here; the loop says nothing about other programs that were run.
    for (const auto &call : runner->calls)
        EXPECT_NE(call.program, QStringLiteral("pgrep"));
    EXPECT_EQ(sessionInfo.calls, 0);
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), kProToolsClosed);
}

// With both DAWs running and only Pro Tools showing a session, the facts go
// through the session set-up, which shows that the session opens meanwhile.
TEST_F(SessionWatcherTest, BothRunningSetsTheProToolsSessionUpThroughTheSessionSetUp)
{
    detection.running = RunningDaw::all;
    sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"))};
    ProToolsEnglishWarning englishWarning{MachinePaths{}};
    // The navigator getter returns null and the callback below passes nullptr as first argument,
    // so this set-up has to work without any user interface.
    SessionSetup setup(state, sessionInfo, presenter, [] { return static_cast<Navigator *>(nullptr); },
                       PeerAddresses{}.localServer, englishWarning, *runner, logic);
    // The callback holds setup by reference, so setup must be declared first and outlive this
    // watcher. It shares the fixture's state with the other watcher but keeps its own count of
    // misses.
    SessionWatcher withSetUp(state, detection, sessionInfo, *runner, logic, [&setup] {
        return setup.setSession(nullptr, SessionSetup::Options{.getOuts = false, .reportTimeout = false});
    });
    // What the top bar reads: "Opening your session" while the flag is up.
    QList<bool> opening;
    SessionInfoNotifier &session = state.sessionInfoProvider();
    // The notifier also fires for changes other than the flag, so a value is stored only when it
    // differs from the last one. A notification sent before the flag went up would put false in
    // front and fail the comparison with {true, false}.
    const auto watch = QObject::connect(&session, &StateHolder::changed, [&] {
        if (opening.isEmpty() || opening.last() != session.isSettingSession())
            opening << session.isSettingSession();
    });
    runTask(withSetUp.runCycle());
    // The lambda writes to a local list while the notifier belongs to the fixture and lives
    // longer, so the connection must end before this function does.
    QObject::disconnect(watch);
    EXPECT_EQ(opening, (QList<bool>{true, false}));
    EXPECT_EQ(state.utilityStatesProvider().currentDaw(), Daw::protools);
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), QStringLiteral("Song"));
    EXPECT_EQ(withSetUp.missCount(), 0);
}

} // namespace
