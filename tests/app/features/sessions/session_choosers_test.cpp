/*
 * Drives the session choosers through a shown navigator, with the DAW, the processes and the file
 * dialogs scripted. A typical test fills a rig with answers, starts a chooser coroutine, waits for
 * its dialog, clicks a tile or the close icon and then runs the held task to its end. The checks
 * read the session holder, the recorded process calls, the server's requests and the navigator's
 * routes. The task has to be kept while the dialog is up, because it ends only after the chooser
 * has been dealt with. Answers and state go in before the chooser is started, since opening it
 * already reads them.
 */
#include "features/sessions/session_choosers.h"

#include "core/daw/logic/logic_process.h"
#include "core/daw/session/pro_tools_poll.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "platform/peer_addresses.h"
#include "core/utils/delay.h"
#include "features/sessions/session_chooser_dialog.h"
#include "features/sessions/session_setup.h"
#include "state/daw_work.h"
#include "features/sessions/daw_timeout_dialog.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/velto_menu.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "app/features/sessions/session_fakes.h"
#include "fakes/fake_local_server.h"
#include "fakes/recording_engine_presenter.h"
#include "fakes/scripted_file_dialogs.h"
#include "fakes/scripted_process_runner.h"
#include "support/run_task.h"
#include "support/limit_floor.h"
#include "support/missing_net_library.h"

#include <QLabel>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::runTask;
using velto::test::waitUntil;

namespace {

// One program's worth of choosers over a shown root navigator, with the
// DAW scripted.
struct ChooserRig {
    // `server`: the local server the choosers ask which session opened.
    explicit ChooserRig(QString server = PeerAddresses{}.localServer) : localServer(std::move(server))
    {
        // Each process call ends with exit code 0 and, unless matched below, no output. The lambda
        // reads proToolsRunning and logicTitle through this at the time of the call, so a test can
        // set them after the rig is built. For the same reason a rig must stay where it was built.
        runner->answer = [this](const QString &program, const QStringList &args) {
            ProcessResult r;
            r.exitCode = 0;
            // The running state shows in the output alone: a process id when proToolsRunning is
            // set, nothing otherwise, with exit code 0 both times.
            if (program == QStringLiteral("pgrep"))
                r.stdoutData = proToolsRunning ? QByteArray("4242\n") : QByteArray();
            // Only the script that mentions "- Tracks" is given a title; other osascript calls
            // fall through with empty output.
            if (program == QStringLiteral("osascript") && args.join(u' ').contains(QStringLiteral("- Tracks"))) {
                // logicTitle may be unset, and calling an empty std::function throws, so it is
                // tested first.
                const QString title = logicTitle ? logicTitle() : QString();
                // The title goes out on stderr, not stdout: "Mix" is answered as "Mix - Tracks",
                // an empty or unset title as an error text without that ending.
                r.stderrData = title.isEmpty() ? QByteArray("execution error") : (title + " - Tracks").toUtf8();
            }
            return r;
        };
        navigator.resize(800, 700);
        // The home page is the route that remains when the popups are gone, so a test can take
        // top().popup being false as the sign that no dialog was left over.
        navigator.push(new QWidget, QStringLiteral("home"));
        navigator.show();
    }

    SessionChooserDialog *chooser() const
    {
        // Only the top route is looked at. A chooser that is still open beneath a page or another
        // dialog gives null here.
        return navigator.top().popup ? qobject_cast<SessionChooserDialog *>(navigator.top().widget) : nullptr;
    }
    // Waits for the chooser to show.
    SessionChooserDialog *shownChooser() const
    {
        // The result of the wait is dropped: if the chooser never shows, null goes back and the
        // caller's ASSERT_NE stops the test.
        waitUntil([this] { return chooser() != nullptr; });
        return chooser();
    }
    AlertDialog *timeoutDialog() const
    {
        // This finds any AlertDialog on top, not just the time-out one. Tests that expect another
        // message, such as "No new session", tell them apart by the title text.
        return navigator.top().popup ? qobject_cast<AlertDialog *>(navigator.top().widget) : nullptr;
    }
    int callsOf(const QString &program) const
    {
        // Counted by program name alone, whatever the arguments, over the whole life of the rig.
        int n = 0;
        for (const auto &call : runner->calls)
            n += call.program == program ? 1 : 0;
        return n;
    }

    // Members are built in the order they are declared, and later ones are built from earlier
    // ones: logic from runner, setup from state, sessionInfo and logic, choosers from setup. They
    // are destroyed in reverse, so the choosers go before the things they were given. Keep this
    // order when adding a member.
    StateContainer state;
    test::ScriptedSessionInfo sessionInfo;
    test::RecordingEnginePresenter presenter;
    std::shared_ptr<test::ScriptedProcessRunner> runner = std::make_shared<test::ScriptedProcessRunner>();
    std::shared_ptr<test::ScriptedFileDialogs> dialogs = std::make_shared<test::ScriptedFileDialogs>();
    bool proToolsRunning = true;
    // A function rather than a string, so that the title can change from one check to the next
    // while a chooser waits.
    std::function<QString()> logicTitle;
    Navigator navigator;
    QWidget caller;
    int importQueueOpened = 0;
    int bounceOpened = 0;
    int captured = 0;
    // This has to stay above setup and choosers: their initialisers read it, and further down it
    // would not be constructed yet.
    QString localServer;
    ProToolsEnglishWarning englishWarning{MachinePaths{}};
    LogicProcess logic{*runner};
    SessionSetup setup{state, sessionInfo, presenter, [this] { return &navigator; }, localServer, englishWarning, *runner,
                       logic};
    // The page callbacks are told apart by position: the first builds the import queue page, the
    // second the page behind the "Print queue" tile, and the third is a task that the choosers can
    // wait on.
    SessionChoosers choosers{state, setup, sessionInfo, [this] { return &navigator; },
                             SessionChooserPages{[this] {
                                                     ++importQueueOpened;
                                                     return new QWidget;
                                                 },
                                                 [this] {
                                                     ++bounceOpened;
                                                     return new QWidget;
                                                 },
                                                 [this] { return capture(); }},
                             *dialogs, localServer, *runner, logic};
    // It has nothing to wait for, so it holds up no chooser; it only leaves a count of how often
    // it was started.
    QCoro::Task<void> capture()
    {
        ++captured;
        co_return;
    }
};

// Runs each test at a delay pace of 0.001 instead of 1.0. The pace is set by a free function and
// outlasts the fixture object, so TearDown has to put 1.0 back or the next tests in the same
// program would inherit it.
class SessionChoosersTest : public ::testing::Test {
protected:
    void SetUp() override { setDelayPace(0.001); }
    void TearDown() override { setDelayPace(1.0); }
};

// One character more than a tile shows whole: the sixteen letters are cut to fifteen and "...",
// while the first fifteen alone are shown as they are.
const QString kSixteen = QStringLiteral("ABCDEFGHIJKLMNOP");

TEST_F(SessionChoosersTest, TitlesAndTilesFollowTheDawValues)
{
    // Says which of the three choosers a row opens; the conditional in the loop turns it into the
    // call.
    enum class Which { proTools, batch, batchImport };
    struct Case {
        const char *name;
        Which which;
        bool running;
        // Goes to setProtoolsSet. When it is false, the Pro Tools and export choosers name the
        // current session "Logic Pro" whatever the session name is, and drop their last tile.
        bool installed;
        RunningDaw daw;
        QString sessionName;
        QString title;
        // The exact texts in the order shown, so a swapped pair fails as well as a missing tile.
        // The order differs by chooser: with Pro Tools, the import queue puts creating before
        // opening, the Pro Tools chooser after it.
        QStringList tiles;
    };
    const QString select = QStringLiteral("Select your Pro Tools session");
    const QString open = QStringLiteral("Open existing session");
    const QString create = QStringLiteral("Create new Pro Tools session");
    // Rows that look alike differ on purpose. An empty name still gives the Pro Tools chooser a
    // "Current session: " tile with nothing after it, while the import queue drops that tile. The
    // closed names hide the tile in both.
    const Case cases[] = {
        {"running, installed, a session", Which::proTools, true, true, RunningDaw::protools, QStringLiteral("Song"),
         select, {QStringLiteral("Current session: Song"), open, create}},
        {"only Logic Pro installed", Which::proTools, true, false, RunningDaw::protools, QStringLiteral("Song"), select,
         {QStringLiteral("Current session: Logic Pro"), open}},
        {"Pro Tools not running", Which::proTools, false, true, RunningDaw::none, QStringLiteral("Song"),
         QStringLiteral("Pro Tools is not running"), {open, create}},
        {"no session open", Which::proTools, true, true, RunningDaw::protools, kProToolsClosed, select, {open, create}},
        {"a name of 16 characters is cut", Which::proTools, true, true, RunningDaw::protools, kSixteen, select,
         {QStringLiteral("Current session: ABCDEFGHIJKLMNO..."), open, create}},
        {"a name of 15 characters stays whole", Which::proTools, true, true, RunningDaw::protools, kSixteen.left(15),
         select, {QStringLiteral("Current session: ABCDEFGHIJKLMNO"), open, create}},
        {"an empty name", Which::proTools, true, true, RunningDaw::protools, QString(), select,
         {QStringLiteral("Current session: "), open, create}},
        {"export side", Which::batch, true, true, RunningDaw::protools, QStringLiteral("Song"), select,
         {QStringLiteral("Current session: Song"), open, QStringLiteral("Print queue")}},
        {"export side, Logic Pro only", Which::batch, true, false, RunningDaw::protools, QStringLiteral("Song"), select,
         {QStringLiteral("Current session: Logic Pro"), open}},
        {"import queue, Pro Tools", Which::batchImport, true, true, RunningDaw::protools, QStringLiteral("Song"), select,
         {QStringLiteral("Current session: Song"), create, open, QStringLiteral("Import queue")}},
        {"import queue, Logic Pro", Which::batchImport, false, false, RunningDaw::logic, QStringLiteral("Mix"),
         QStringLiteral("Select your Logic Pro project"),
         {QStringLiteral("Current session: Mix"), QStringLiteral("Create Logic Pro project"), open}},
        {"import queue hides both closed names", Which::batchImport, true, true, RunningDaw::protools, kLogicClosed,
         select, {create, open, QStringLiteral("Import queue")}},
        {"import queue hides an empty name", Which::batchImport, true, true, RunningDaw::protools, QString(), select,
         {create, open, QStringLiteral("Import queue")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row, so that no name, route or recorded call carries over from the
        // row before.
        ChooserRig rig;
        rig.proToolsRunning = c.running;
        rig.state.utilityStatesProvider().setProtoolsSet(c.installed);
        rig.state.utilityStatesProvider().setDaw(c.daw);
        // A name is read from Pro Tools as the chooser opens; the closed and
        // empty names are what the holder had.
        if (c.sessionName.isEmpty() || c.sessionName == kProToolsClosed || c.sessionName == kLogicClosed)
            rig.state.sessionInfoProvider().setSessionName(c.sessionName);
        else
            rig.sessionInfo.answers = {test::ScriptedSessionInfo::session(c.sessionName, QStringLiteral("/s/x.ptx"))};
        // For rows without a scripted answer the fake returns an empty object, so the name put in
        // the holder above is the one the chooser goes by. Just one of the three coroutines is
        // started.
        QCoro::Task<void> shown = c.which == Which::proTools ? rig.choosers.sessionDialogProTools(&rig.caller)
                                  : c.which == Which::batch  ? rig.choosers.sessionDialogProToolsBatch(&rig.caller)
                                                             : rig.choosers.sessionDialogProToolsBatchImport(&rig.caller);
        SessionChooserDialog *chooser = rig.shownChooser();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->title(), c.title);
        EXPECT_EQ(chooser->tileTexts(), c.tiles);
        // Closing makes no choice, but it lets the held task finish. The last check then shows
        // that the dialog left the navigator.
        QTest::mouseClick(chooser->closeIcon(), Qt::LeftButton);
        runTask(std::move(shown));
        EXPECT_EQ(rig.chooser(), nullptr);
    }
}

TEST_F(SessionChoosersTest, AChooserWhoseCallerWentAwayIsNotShown)
{
    ChooserRig rig;
    auto *caller = new QWidget;
    // The QPointer is made before the delete, so it turns null by itself. That is the state a
    // caller is in when its page goes away while a chooser is still reading.
    QPointer<QWidget> gone(caller);
    delete caller;
    // No dialog has to be answered here, so the task can be run straight to its end.
    runTask(rig.choosers.sessionDialogProTools(gone));
    EXPECT_EQ(rig.chooser(), nullptr);
    EXPECT_EQ(rig.callsOf(QStringLiteral("pgrep")), 1) << "the opening reads ran";
}

TEST_F(SessionChoosersTest, OpenExistingOffersSessionsAndProjectsAndStoresWhatTheLocalServerReports)
{
    test::FakeLocalServer server;
    server.start();
    // Three replies in turn: no name yet, a path without a name, then the full facts. The first
    // two must be waited through, hence at least three requests below. The session's name travels
    // under "message".
    server.respondSequence(QStringLiteral("GET"), QStringLiteral("/session_name"),
                           {test::FakeResponse::json({{"message", nullptr}}),
                            test::FakeResponse::json({{"session_path", "/s/Song.ptx"}}),
                            test::FakeResponse::json({{"message", "Song"},
                                                      {"session_path", "/s/Song.ptx"},
                                                      {"sample_rate", 44100},
                                                      {"bit_depth", 32}})});
    ChooserRig rig(server.baseUrl());
    rig.state.utilityStatesProvider().setProtoolsSet(true);
    // This single answer repeats for each read and agrees with the server's last reply, so the
    // stored facts are the same whichever read comes last.
    rig.sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"),
                                                                  44100, 32)};
    // The two clicks below take these in turn: the first dialog is cancelled, the second picks the
    // session.
    rig.dialogs->answers = {std::nullopt, QStringLiteral("/s/Song.ptx")};
    QCoro::Task<void> shown = rig.choosers.sessionDialogProTools(&rig.caller);
    SessionChooserDialog *chooser = rig.shownChooser();
    ASSERT_NE(chooser, nullptr);

    // A cancelled file dialog leaves the chooser open and starts nothing.
    QTest::mouseClick(chooser->tile(QStringLiteral("Open existing session")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return rig.dialogs->asks.size() == 1; }));
    // The flow ends (its hold on the DAW goes) once the dialog was answered.
    ASSERT_TRUE(waitUntil([&] { return !rig.state.dawWorkProvider().busy(); }));
    // The same pointer means that the dialog stayed up, not that a new one was opened in its
    // place.
    EXPECT_EQ(rig.chooser(), chooser);
    EXPECT_EQ(rig.callsOf(QStringLiteral("open")), 0);
    EXPECT_EQ(rig.dialogs->asks.first().extensions, (QStringList{QStringLiteral("ptx"), QStringLiteral("logicx")}));

    // This click takes the second answer, and with a file picked the task can now run to its end.
    QTest::mouseClick(chooser->tile(QStringLiteral("Open existing session")), Qt::LeftButton);
    runTask(std::move(shown));
    const SessionInfoNotifier &session = rig.state.sessionInfoProvider();
    EXPECT_EQ(session.sessionName(), QStringLiteral("Song"));
    EXPECT_EQ(session.sessionPath(), QStringLiteral("/s/Song.ptx"));
    EXPECT_EQ(session.sampleRate(), 44100);
    // The holder keeps the depth as text but the rate as a number, so the 32 from the server is
    // compared as "32".
    EXPECT_EQ(session.bitDepth(), QStringLiteral("32"));
    EXPECT_GE(server.requestsTo(QStringLiteral("/session_name")).size(), 3);
    // The index counts every process call of the rig, so it also says that just one call came
    // before the open. Another process call made while the chooser opens would shift it.
    EXPECT_EQ(rig.runner->calls.at(1).program, QStringLiteral("open"));
    EXPECT_EQ(rig.runner->calls.at(1).arguments, QStringList{QStringLiteral("/s/Song.ptx")});
}

// A dialog comes up over the chooser while the opened session loads (the
// set-up's language question, an error); when the session is in, the
// chooser closes all the same: one dialog at a time.
TEST_F(SessionChoosersTest, TheChooserClosesWhenTheSessionIsOpenEvenUnderTheNextDialog)
{
    test::FakeLocalServer server;
    server.start();
    // A null name keeps the open waiting, which leaves time to put another dialog on top. The
    // reply is replaced further down to let the wait end.
    server.respond(QStringLiteral("GET"), QStringLiteral("/session_name"),
                   test::FakeResponse::json({{"message", nullptr}}));
    ChooserRig rig(server.baseUrl());
    rig.state.utilityStatesProvider().setProtoolsSet(true);
    rig.sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("Second"),
                                                                  QStringLiteral("/s/Second.ptx"))};
    rig.dialogs->answers = {QStringLiteral("/s/Second.ptx")};
    QCoro::Task<void> shown = rig.choosers.sessionDialogProTools(&rig.caller);
    SessionChooserDialog *chooser = rig.shownChooser();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->tile(QStringLiteral("Open existing session")), Qt::LeftButton);
    // The first request shows that the file was picked and the open is already asking; only then
    // does the next dialog go over the chooser.
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo(QStringLiteral("/session_name")).isEmpty(); }));
    // The test shows this dialog itself; no limit has been reached. The coroutine runs up to its
    // first wait as soon as it is called, so the dialog can be checked on the next line without
    // waiting.
    QCoro::Task<void> next = showDawTimeoutDialog(&rig.navigator, QStringLiteral("Logic Pro"));
    ASSERT_NE(rig.timeoutDialog(), nullptr);

    server.respond(QStringLiteral("GET"), QStringLiteral("/session_name"),
                   test::FakeResponse::json({{"message", "Second"},
                                             {"session_path", "/s/Second.ptx"},
                                             {"sample_rate", 48000},
                                             {"bit_depth", 24}}));
    runTask(std::move(shown));
    // All routes are searched, because chooser() sees only the top one and would miss a chooser
    // left beneath the dialog.
    for (const RouteInfo &route : rig.navigator.routes())
        EXPECT_EQ(qobject_cast<SessionChooserDialog *>(route.widget), nullptr) << "the chooser is gone";
    // The chooser has to be taken out from under this dialog. Popping whatever is on top would
    // have closed the wrong one.
    ASSERT_NE(rig.timeoutDialog(), nullptr);
    QTest::mouseClick(rig.timeoutDialog()->button(QStringLiteral("OK")), Qt::LeftButton);
    runTask(std::move(next));
    EXPECT_FALSE(rig.navigator.top().popup);
    EXPECT_EQ(rig.state.sessionInfoProvider().sessionName(), QStringLiteral("Second"));
}

// The watcher sees the DAW on another session while the chooser is up: the
// chooser gives way to the "Session Changed" question.
TEST_F(SessionChoosersTest, AChangedSessionClosesTheChooser)
{
    ChooserRig rig;
    rig.state.utilityStatesProvider().setProtoolsSet(true);
    QCoro::Task<void> shown = rig.choosers.sessionDialogProTools(&rig.caller);
    ASSERT_NE(rig.shownChooser(), nullptr);
    // Setting the name also changes the session holder, so the chooser must tell the
    // changed-session flag from other news.
    rig.state.sessionInfoProvider().setSessionName(QStringLiteral("Still the same"));
    EXPECT_NE(rig.chooser(), nullptr) << "other session facts leave it open";
    rig.state.sessionInfoProvider().setChangedSession(true);
    // There is no wait in between: the chooser has to be gone by the time setChangedSession
    // returns.
    EXPECT_EQ(rig.chooser(), nullptr);
    runTask(std::move(shown));
    EXPECT_FALSE(rig.navigator.top().popup);
}

TEST_F(SessionChoosersTest, OpenExistingWithoutAnAnswerTimesOutNamingTheInstalledDaw)
{
    const test::LimitFloor floor; // aims at a limit
    // No reply is set up for /session_name, so the open learns of no session and uses up its whole
    // limit.
    test::FakeLocalServer server;
    server.start();
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "Pro Tools installed" : "Logic Pro only");
        ChooserRig rig(server.baseUrl());
        rig.state.utilityStatesProvider().setProtoolsSet(installed);
        // Both rounds pick a Logic project, so the name in the message can only come from what is
        // installed, not from the kind of file.
        rig.dialogs->answers = {QStringLiteral("/p/Mix.logicx")};
        QCoro::Task<void> shown = rig.choosers.sessionDialogProTools(&rig.caller);
        SessionChooserDialog *chooser = rig.shownChooser();
        ASSERT_NE(chooser, nullptr);
        QTest::mouseClick(chooser->tile(QStringLiteral("Open existing session")), Qt::LeftButton);
        // The longer bound leaves room for the open to run into its own limit before this wait
        // gives up.
        ASSERT_TRUE(waitUntil([&] { return rig.timeoutDialog() != nullptr; }, 20000));
        EXPECT_EQ(rig.timeoutDialog()->titleLabel()->text(),
                  QStringLiteral("Couldn't reach ") + (installed ? QStringLiteral("Pro Tools") : QStringLiteral("Logic Pro")));
        // The chooser's task has to end while the alert is still showing; OK is clicked only
        // afterwards.
        runTask(std::move(shown));
        QTest::mouseClick(rig.timeoutDialog()->button(QStringLiteral("OK")), Qt::LeftButton);
        EXPECT_FALSE(rig.navigator.top().popup);
        // Reads are counted even when they bring an empty object, as they do here with no answers
        // scripted. A set-up after the open would add its own reads and push the count past 5.
        EXPECT_EQ(rig.sessionInfo.calls, 5) << "a Logic project starts no session set-up";
    }
}

// Without the network library no request can be made: the open says so
// with the reason at once instead of asking until its limit and then
// blaming the DAW.
TEST_F(SessionChoosersTest, OpenExistingWithoutTheNetworkLibrarySaysWhyAndAsksNoMore)
{
    const test::LimitFloor floor; // a wait to the limit would show the timeout
    test::FakeLocalServer server;
    server.start();
    // A named object lasts to the end of the test; a temporary would be gone after this line. It
    // is made before the rig, so it is there for all that the choosers do.
    const test::MissingNetLibrary missing;
    ChooserRig rig(server.baseUrl());
    rig.state.utilityStatesProvider().setProtoolsSet(true);
    rig.dialogs->answers = {QStringLiteral("/s/Song.ptx")};
    QCoro::Task<void> shown = rig.choosers.sessionDialogProTools(&rig.caller);
    SessionChooserDialog *chooser = rig.shownChooser();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->tile(QStringLiteral("Open existing session")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return rig.timeoutDialog() != nullptr; }, 20000));
    AlertDialog *said = rig.timeoutDialog();
    EXPECT_EQ(said->titleLabel()->text(), QStringLiteral("The opened session could not be read"));
    bool namesTheLibrary = false;
    // The reason may stand in any label of the alert. The path alone is looked for, so the wording
    // around it can change freely.
    for (const QLabel *label : said->findChildren<QLabel *>())
        namesTheLibrary = namesTheLibrary || label->text().contains(test::MissingNetLibrary::kPath);
    EXPECT_TRUE(namesTheLibrary);
    QTest::mouseClick(said->button(QStringLiteral("OK")), Qt::LeftButton);
    runTask(std::move(shown));
    EXPECT_FALSE(rig.navigator.top().popup);
    // The server is up and would have recorded a request, so an empty list means that none was
    // sent.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/session_name")).isEmpty());
}

TEST_F(SessionChoosersTest, CreateNewWaitsAreBoundedForBothDaws)
{
    const test::LimitFloor floor; // aims at a limit
    struct Case {
        const char *name;
        RunningDaw daw;
        QString tile;
        QString dawName;
    };
    // The tile texts have to match exactly what the chooser shows for each DAW; the two are not
    // worded alike.
    const Case cases[] = {
        {"Pro Tools", RunningDaw::protools, QStringLiteral("Create new Pro Tools session"), QStringLiteral("Pro Tools")},
        {"Logic Pro", RunningDaw::logic, QStringLiteral("Create Logic Pro project"), QStringLiteral("Logic Pro")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rig has no session answers and no Logic title, so neither DAW ever shows a new
        // session and both waits run to their limit.
        ChooserRig rig;
        rig.state.utilityStatesProvider().setProtoolsSet(true);
        rig.state.utilityStatesProvider().setDaw(c.daw);
        // This chooser words its create tile by the running DAW, so one entry point serves both
        // rows.
        QCoro::Task<void> shown = rig.choosers.sessionDialogProToolsBatchImport(&rig.caller);
        SessionChooserDialog *chooser = rig.shownChooser();
        ASSERT_NE(chooser, nullptr);
        QTest::mouseClick(chooser->tile(c.tile), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return rig.timeoutDialog() != nullptr; }, 20000));
        EXPECT_EQ(rig.timeoutDialog()->titleLabel()->text(), QStringLiteral("Couldn't reach ") + c.dawName);
        // Checked while the alert is still up: the flag has to be down before the message is
        // answered, not after.
        EXPECT_FALSE(rig.state.sessionInfoProvider().isSettingSession());
        // The alert is never answered in this test, and the task must end all the same.
        runTask(std::move(shown));
    }
}

// "Create new" closes the open session first: while Pro Tools still shows
// that one, it is not taken for the new session; when it stays, nothing is
// stored and the message names it.
TEST_F(SessionChoosersTest, CreateNewNeverTakesTheClosedSessionForTheNewOne)
{
    const test::LimitFloor floor; // the second case aims at the limit
    const Json old = test::ScriptedSessionInfo::session(QStringLiteral("Old"), QStringLiteral("/s/Old.ptx"), 48000);
    // The same session read later, with another rate: stored, it would show.
    const Json oldAgain = test::ScriptedSessionInfo::session(QStringLiteral("Old"), QStringLiteral("/s/Old.ptx"), 96000);
    struct Case {
        const char *name;
        QList<Json> answers; // the first is read as the chooser opens
        QString stored;      // the name the holder ends with
        // Whether the wait is expected to end in the "No new session" alert instead of a stored
        // session.
        bool refused;
    };
    // In the first row the opening takes old, the next two reads bring oldAgain and must be passed
    // over, and the fourth brings New, which is stored. In the second row oldAgain is the last
    // answer, so it repeats until the limit.
    const Case cases[] = {
        {"the close comes late", {old, oldAgain, oldAgain,
                                  test::ScriptedSessionInfo::session(QStringLiteral("New"), QStringLiteral("/s/New.ptx"))},
         QStringLiteral("New"), false},
        {"the close never comes", {old, oldAgain}, QStringLiteral("Old"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChooserRig rig;
        rig.state.utilityStatesProvider().setProtoolsSet(true);
        rig.state.utilityStatesProvider().setDaw(RunningDaw::protools);
        rig.sessionInfo.answers = c.answers;
        QCoro::Task<void> shown = rig.choosers.sessionDialogProTools(&rig.caller);
        SessionChooserDialog *chooser = rig.shownChooser();
        ASSERT_NE(chooser, nullptr);
        // The old name has to be in the holder before the click, because it is what a session read
        // later is told apart from.
        ASSERT_EQ(rig.state.sessionInfoProvider().sessionName(), QStringLiteral("Old"));
        QTest::mouseClick(chooser->tile(QStringLiteral("Create new Pro Tools session")), Qt::LeftButton);
        if (c.refused) {
            ASSERT_TRUE(waitUntil([&] { return rig.timeoutDialog() != nullptr; }, 20000));
            // This is not the "Couldn't reach" alert: Pro Tools did answer, but with the session
            // that should have closed.
            EXPECT_EQ(rig.timeoutDialog()->titleLabel()->text(), QStringLiteral("No new session"));
            const auto texts = rig.timeoutDialog()->findChildren<QLabel *>();
            // Only the start of the text is compared, up to the quoted name, so the advice after
            // it can be reworded.
            EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [](const QLabel *l) {
                return l->text().startsWith(QStringLiteral("Pro Tools still shows \"Old\""));
            }));
            QTest::mouseClick(rig.timeoutDialog()->button(QStringLiteral("OK")), Qt::LeftButton);
        }
        runTask(std::move(shown));
        const SessionInfoNotifier &session = rig.state.sessionInfoProvider();
        EXPECT_EQ(session.sessionName(), c.stored);
        if (c.refused) {
            EXPECT_EQ(session.sampleRate(), 48000) << "the old session's later facts were not stored";
            EXPECT_EQ(rig.chooser(), nullptr);
        }
    }
}

TEST_F(SessionChoosersTest, TheLogicOpenWaitEndsOnThePickedProjectNotOnAnotherOne)
{
    ChooserRig rig;
    rig.state.utilityStatesProvider().setDaw(RunningDaw::logic);
    int checks = 0;
    // The counter also runs for the reads made while the chooser opens, so how many of the three
    // "Old" answers are left for the wait depends on how many the opening took.
    rig.logicTitle = [&] {
        // The project that was open before answers first.
        return ++checks < 4 ? QStringLiteral("Old") : QStringLiteral("New Song");
    };
    // The file's base name, "New Song", is the title given from the fourth check on; "Old" must
    // not end the wait.
    rig.dialogs->answers = {QStringLiteral("/p/New Song.logicx")};
    QCoro::Task<void> shown = rig.choosers.sessionDialogLogicPro(&rig.caller);
    SessionChooserDialog *chooser = rig.shownChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title(), QStringLiteral("Select your Logic Pro project"));
    EXPECT_EQ(chooser->tileTexts(), (QStringList{QStringLiteral("Current project: Old"),
                                                 QStringLiteral("Open existing project"),
                                                 QStringLiteral("Create new Logic Pro project")}));
    QTest::mouseClick(chooser->tile(QStringLiteral("Open existing project")), Qt::LeftButton);
    runTask(std::move(shown));
    EXPECT_EQ(rig.state.sessionInfoProvider().sessionName(), QStringLiteral("New Song"));
    // Four checks mean that all three "Old" answers were read and none of them was taken for the
    // picked project.
    EXPECT_GE(checks, 4);
    EXPECT_FALSE(rig.state.sessionInfoProvider().isSettingSession());
    // Only Logic projects are offered here, while the Pro Tools chooser offers both kinds of file.
    EXPECT_EQ(rig.dialogs->asks.first().extensions, QStringList{QStringLiteral("logicx")});
}

TEST_F(SessionChoosersTest, TheAnyDawChooserShowsTheNamesReadAndItsProToolsTileSetsTheRoad)
{
    ChooserRig rig;
    rig.logicTitle = [] { return QStringLiteral("Mix"); };
    // At 26 characters this is well over the 15 that the Pro Tools chooser shows, yet here the
    // tile carries it whole.
    rig.sessionInfo.answers = {test::ScriptedSessionInfo::session(QStringLiteral("A rather long session name"),
                                                                  QStringLiteral("/s/Long.ptx"))};
    QCoro::Task<void> shown = rig.choosers.sessionDialogAll(&rig.caller);
    SessionChooserDialog *chooser = rig.shownChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title(), QStringLiteral("Select your session or project"));
    EXPECT_EQ(chooser->tileTexts(), (QStringList{QStringLiteral("Current Pro Tools session: A rather long session name"),
                                                 QStringLiteral("Current Logic Pro session: Mix"),
                                                 QStringLiteral("Open existing session or project"),
                                                 QStringLiteral("Create new Logic Pro project")}));
    // The tile is found by the first part of its text; the full text goes on with the session
    // name.
    QTest::mouseClick(chooser->tile(QStringLiteral("Current Pro Tools session")), Qt::LeftButton);
    runTask(std::move(shown));
    // This chooser lists both DAWs, so it is the tile that settles which of them the work goes on
    // with.
    EXPECT_EQ(rig.state.utilityStatesProvider().currentDaw(), Daw::protools);
    EXPECT_EQ(rig.state.sessionInfoProvider().sessionPath(), QStringLiteral("/s/Long.ptx"));
}

TEST_F(SessionChoosersTest, TheNoDawChooserOffersOpeningAndCreating)
{
    ChooserRig rig;
    QCoro::Task<void> shown = rig.choosers.sessionDialogNone(&rig.caller);
    SessionChooserDialog *chooser = rig.shownChooser();
    ASSERT_NE(chooser, nullptr);
    // The rig reports a running Pro Tools by default, yet no tile for a current session is offered
    // here.
    EXPECT_EQ(chooser->tileTexts(), (QStringList{QStringLiteral("Open existing session or project"),
                                                 QStringLiteral("Create new Logic Pro project")}));
    QTest::mouseClick(chooser->closeIcon(), Qt::LeftButton);
    runTask(std::move(shown));
}

TEST_F(SessionChoosersTest, QueueTilesOpenTheirPagesOverTheChooser)
{
    ChooserRig rig;
    rig.state.utilityStatesProvider().setProtoolsSet(true);
    rig.state.utilityStatesProvider().setDaw(RunningDaw::protools);
    QCoro::Task<void> shown = rig.choosers.sessionDialogProToolsBatch(&rig.caller);
    SessionChooserDialog *chooser = rig.shownChooser();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->tile(QStringLiteral("Print queue")), Qt::LeftButton);
    // The wait is on the page alone, and the count after it is read without a further wait, so
    // capture has to have started by the time the page is built.
    ASSERT_TRUE(waitUntil([&] { return rig.bounceOpened == 1; }));
    EXPECT_EQ(rig.captured, 1);
    // The page hides the chooser from chooser(), which sees only the top route, so it is popped
    // first. The same pointer then shows that the chooser was kept and not opened again.
    rig.navigator.pop();
    EXPECT_EQ(rig.chooser(), chooser) << "the chooser stays beneath the page";
    QTest::mouseClick(chooser->closeIcon(), Qt::LeftButton);
    runTask(std::move(shown));
}

} // namespace
