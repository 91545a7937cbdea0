/*
 * Tests the set-up that reads the open session from the DAW, stores its facts and then, if asked,
 * reads the output destinations and brings the program to the front. Answers are scripted first,
 * runTask drives the coroutine to its end, and the checks read the state holders, the presenter's
 * calls, the process calls and the navigator. Reads that bring no usable session are repeated up
 * to a limit, which ends in an exception with or without a dialog. The last test covers the way
 * back: emptying the workspace and returning to the first route.
 */
#include "core/daw/logic/logic_process.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "features/sessions/session_setup.h"
#include "platform/peer_addresses.h"

#include "core/utils/delay.h"
#include "shared/navigation/navigator.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"

#include "app/features/sessions/session_fakes.h"
#include "fakes/recording_engine_presenter.h"
#include "fakes/scripted_process_runner.h"
#include "support/navigator_fixture.h"
#include "support/limit_floor.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;
using velto::test::runTask;

namespace {

// Holds one set-up with all it is built from. The set-up is declared last, because its initialiser
// uses the members above it. The changed delay pace outlasts the fixture object, so TearDown
// restores it for the tests that follow.
class SessionSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDelayPace(0.001);
        navigator.resize(700, 600);
        navigator.push(new QWidget, QStringLiteral("home"));
        navigator.show();
    }
    void TearDown() override { setDelayPace(1.0); }

    // Whether the program asked to come to the front.
    bool focused() const
    {
        // Coming to the front leaves no trace but the recorded process call, so an osascript call
        // with "activate" among its arguments is taken as the sign. It may have come at any point
        // of the test.
        for (const auto &call : runner->calls)
            if (call.program == QStringLiteral("osascript") && call.arguments.join(u' ').contains(QStringLiteral("activate")))
                return true;
        return false;
    }
    int dialogsOnTop() const { return navigator.top().popup ? 1 : 0; }

    StateContainer state;
    test::ScriptedSessionInfo sessionInfo;
    test::RecordingEnginePresenter presenter;
    std::shared_ptr<test::ScriptedProcessRunner> runner = std::make_shared<test::ScriptedProcessRunner>();
    Navigator navigator;
    ProToolsEnglishWarning englishWarning{MachinePaths{}};
    LogicProcess logic{*runner};
    SessionSetup setup{state, sessionInfo, presenter, [this] { return &navigator; }, PeerAddresses{}.localServer,
                       englishWarning, *runner, logic};
};

TEST_F(SessionSetupTest, AnOpenSessionIsStoredAtOnceAndTheDestinationsAreReadForAShownCaller)
{
    sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"))};
    QWidget caller;
    int openingSeen = 0;
    // The flag is up only while the set-up runs and is down again at the end, so it has to be
    // caught through the change signal. A check after runTask would see only false.
    QObject::connect(&state.sessionInfoProvider(), &StateHolder::changed, [&] {
        openingSeen += state.sessionInfoProvider().isSettingSession() ? 1 : 0;
    });

    runTask(setup.setSession(&caller));

    const SessionInfoNotifier &session = state.sessionInfoProvider();
    // The first usable answer ends the reading; there is no second read to confirm it.
    EXPECT_EQ(sessionInfo.calls, 1);
    EXPECT_EQ(session.sessionName(), QStringLiteral("Song"));
    EXPECT_EQ(session.sessionPath(), QStringLiteral("/s/Song.ptx"));
    EXPECT_EQ(session.sampleRate(), 48000);
    EXPECT_EQ(session.bitDepth(), QStringLiteral("24"));
    EXPECT_GT(openingSeen, 0);
    EXPECT_FALSE(session.isSettingSession());
    EXPECT_EQ(setup.viewModel().state(), SessionSetupState::ready);
    EXPECT_FALSE(presenter.calls.isEmpty()) << "the destinations were read";
    EXPECT_TRUE(focused());
}

TEST_F(SessionSetupTest, WithoutReadingDestinationsNothingFollowsTheFacts)
{
    sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"))};
    QWidget caller;
    // getOuts switches off two things together: reading the destinations and coming to the front.
    runTask(setup.setSession(&caller, {.getOuts = false}));
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), QStringLiteral("Song"));
    EXPECT_TRUE(presenter.calls.isEmpty());
    EXPECT_FALSE(focused());
}

TEST_F(SessionSetupTest, ACallerThatWentAwaySkipsTheDestinationsButStillComesToTheFront)
{
    sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"))};
    auto *caller = new QWidget;
    QPointer<QWidget> gone(caller);
    delete caller;
    // getOuts keeps its default here, so it is the missing caller alone that stops the
    // destinations from being read.
    runTask(setup.setSession(gone));
    EXPECT_TRUE(presenter.calls.isEmpty());
    EXPECT_TRUE(focused());
}

TEST_F(SessionSetupTest, ReportsWithoutANameOrPathOrAFailedReadAreWaitedThrough)
{
    // Four answers in turn: an empty object, a name without a path, a null that makes the fake
    // throw, and the full facts. Each takes one read, hence the four calls below.
    sessionInfo.answers = {Json::object(), Json{{"session_name", "Song"}}, Json(),
                           test::ScriptedSessionInfo::session(QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"))};
    runTask(setup.setSession(nullptr, {.getOuts = false}));
    EXPECT_EQ(sessionInfo.calls, 4);
    EXPECT_EQ(state.sessionInfoProvider().sessionPath(), QStringLiteral("/s/Song.ptx"));
    EXPECT_FALSE(state.sessionInfoProvider().isSettingSession());
}

TEST_F(SessionSetupTest, AMalformedRateKeepsNameAndPathClearsTheFlagAndFails)
{
    Json facts = test::ScriptedSessionInfo::session(QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"));
    // Text where a number belongs. Unlike a missing name or path it is not waited through: the
    // set-up fails at once, and by then the name and path are already stored.
    facts["sample_rate"] = "48k";
    sessionInfo.answers = {facts};
    EXPECT_THROW(runTask(setup.setSession(nullptr)), VeltoError);
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), QStringLiteral("Song"));
    EXPECT_EQ(state.sessionInfoProvider().sessionPath(), QStringLiteral("/s/Song.ptx"));
    EXPECT_FALSE(state.sessionInfoProvider().isSettingSession());
}

TEST_F(SessionSetupTest, AWaitWithoutASessionEndsAtItsLimitWithTheTimeOutMessage)
{
    const test::LimitFloor floor; // aims at a limit
    sessionInfo.answers = {Json::object()};
    bool timedOut = false;
    // The pointers are parameters and not captures, because a coroutine copies its parameters into
    // its own frame. Captures would live in the lambda object, which is gone after this statement
    // while the task still runs.
    auto run = [](SessionSetup *setup, bool *timedOut) -> QCoro::Task<void> {
        try {
            co_await setup->setSession(nullptr);
        } catch (const TimeoutError &) {
            *timedOut = true;
        }
    }(&setup, &timedOut);
    // The caller is null, yet the dialog has to come up: showing it does not depend on a caller.
    ASSERT_TRUE(test::waitUntil([&] { return navigator.top().popup; }, 20000));
    EXPECT_FALSE(state.sessionInfoProvider().isSettingSession());
    EXPECT_GT(sessionInfo.calls, 1);
    auto *dialog = navigator.top().widget;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("dawTimeoutDialog"));
    navigator.pop();
    runTask(std::move(run));
    // The dialog does not replace the exception; the caller still learns that the wait timed out.
    EXPECT_TRUE(timedOut);
}

TEST_F(SessionSetupTest, TheWatcherFormOfTheTimeOutShowsNothing)
{
    const test::LimitFloor floor; // aims at a limit
    sessionInfo.answers = {Json::object()};
    // With reportTimeout off, the exception is the only sign of the limit, and the caller has to
    // deal with it.
    EXPECT_THROW(runTask(setup.setSession(nullptr, {.getOuts = false, .reportTimeout = false}), 20000), TimeoutError);
    EXPECT_FALSE(navigator.top().popup);
    EXPECT_FALSE(state.sessionInfoProvider().isSettingSession());
}

TEST_F(SessionSetupTest, ClearSessionEmptiesTheWorkspaceAndReturnsToTheFirstRoute)
{
    InstrumentNotifier &instruments = state.instrumentNotifierProvider();
    instruments.addInstrument(Instrument(Instrument::Init{.color = 0xFF112233, .name = QStringLiteral("Kick")}));
    // Each holder is given something other than its empty value, so that the checks below can tell
    // clearing from never having been set.
    instruments.setUndoJournal(Json::array({Json{{"type", "rename"}}}));
    state.fileProvider().addFiles({AudioFile(FileEntry{QStringLiteral("/a/kick.wav")})});
    SessionInfoNotifier &session = state.sessionInfoProvider();
    session.setSessionName(QStringLiteral("Song"));
    session.setSessionSampleRate(48000);
    session.setChangedSession(true);
    state.importStateFlowProvider().setIsClassifying(true);
    auto *page = new QWidget;
    // A second route, so that the return to the first one has something to pop.
    navigator.push(page, QStringLiteral("routing"));

    runTask(setup.clearSession(page));

    EXPECT_TRUE(instruments.tracks().isEmpty());
    EXPECT_TRUE(instruments.undoJournal().empty());
    EXPECT_TRUE(state.fileProvider().files().isEmpty());
    EXPECT_TRUE(session.sessionName().isEmpty());
    EXPECT_EQ(session.sampleRate(), 0);
    EXPECT_TRUE(session.changedSession()) << "the watcher's flags stay";
    EXPECT_FALSE(state.importStateFlowProvider().isClassifying());
    EXPECT_EQ(navigator.depth(), 1);

    // From the first route nothing is popped.
    runTask(setup.clearSession(navigator.currentPage()));
    // The second call gets the page now on top, since the first call took the routing page off.
    // One pop too many would show here as a depth below 1.
    EXPECT_EQ(navigator.depth(), 1);
}

} // namespace
