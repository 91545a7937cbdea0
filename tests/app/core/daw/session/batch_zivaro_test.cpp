/*
 * Runs BatchZivaro's session opening against a fake Pro Tools server and fake command-line tools,
 * and checks the commands sent, the dialogs dismissed and the session reported back. A test first
 * sets the installed Pro Tools version or Logic Pro's scripted answers, then runs the open, then
 * reads the logs of both fakes. The version decides the Pro Tools path: a recent one gets just the
 * open command, an older one is closed first and then watched through window scripts. Logic Pro is
 * driven by scripts and the open tool, without PTSL. Commands go through the repository, while the
 * session shown afterwards is read through sessionInfo and its own worker.
 */
#include "core/daw/session/batch_zivaro.h"
#include "core/daw/logic/logic_process.h"

#include "core/daw/ptsl/ptsl_client.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/daw/ptsl/ptsl_worker.h"
#include "core/daw/session/daw_session.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/services/system_info.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "support/app_environment.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace velto;

namespace {

// The fake reports this session under the name "Next Song", which the tests compare with the name
// given back.
const QString kSession = QStringLiteral("/Sessions/Next Song/Next Song.ptx");

// Makes a rule for osascript runs whose script contains the given text. Answers are handed out in
// turn, so {false, true} models a probe that succeeds at the second asking; a single answer serves
// repeated calls, which the five-pass test depends on. The text goes to stderr because that is
// where AppleScript's log command writes.
Json scripted(const char *contains, QList<std::pair<QString, int>> answers)
{
    Json responses = Json::array();
    for (const auto &[stderrText, exitCode] : answers)
        responses.push_back(Json{{"stderr", stderrText.toStdString()}, {"exitCode", exitCode}});
    return Json{{"tool", "osascript"}, {"contains", Json::array({contains})}, {"responses", responses}};
}

// Fixture for both DAWs. The fakes are members, so each test starts with empty logs apart from the
// one registration made in SetUp.
class OpenSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The address is valid here because the initializer of sessionInfo has already started the
        // fake.
        repository = std::make_unique<PTSLRepository>(std::make_shared<PtslClient>(fake.address()));
        // The channel comes up at full pace; the paced waits below still
        // leave each registration 400 ms.
        test::runTask(repository->ensureRegistered());
        setDelayPace(0.05);
    }
    void TearDown() override
    {
        // The pace is not tied to the fixture's lifetime, so it has to be put back for the tests
        // that follow. The repository goes before the fake stops, so its client is released while
        // the server is still there.
        setDelayPace(1.0);
        repository.reset();
        fake.stop();
    }
    // The session opened as the program opens it, the versions read from
    // the test's applications folder.
    QCoro::Task<BatchZivaro::OpenedSession> open(QString path, Daw daw = Daw::protools)
    {
        // This helper is no coroutine itself: it passes on the task, and the caller must run it
        // with runTask while the fixture is alive, since the task works on the fixture's members.
        return BatchZivaro::openSession(*repository, sessionInfo, std::move(path), daw, apps.path(), tools.runner, logic);
    }
    QString startedAddress()
    {
        fake.start();
        return fake.address();
    }
    void installProTools(const QString &version)
    {
        // The plist is created without content. The version comes from the answer set for the
        // defaults tool, ending in a line break as command output does.
        QDir().mkpath(apps.filePath(QStringLiteral("Pro Tools.app/Contents")));
        QFile(apps.filePath(QStringLiteral("Pro Tools.app/Contents/Info.plist"))).open(QIODevice::WriteOnly);
        tools.answer(QStringLiteral("defaults"), {QStringLiteral("Pro Tools.app")}, version + u'\n');
    }
    // The osascript runs, each named by what its script does.
    QStringList scriptKinds() const
    {
        QStringList out;
        for (const auto &call : tools.callsOf(QStringLiteral("osascript"))) {
            // argv leaves out the tool's own name, so index 1 is the second argument, the script
            // text. value() gives an empty string when it is absent, and such a run ends up as
            // "other".
            const QString s = call.argv.value(1);
            // The first match wins. The general texts "click button" and "keystroke" are tried
            // last because a script with a more specific purpose could contain them too; moving
            // them up could change the names the tests expect.
            if (s.contains(QStringLiteral("AXDocument")))
                out.append(QStringLiteral("projectPath"));
            else if (s.contains(QStringLiteral("log (title of first window")))
                out.append(QStringLiteral("projectTitle"));
            else if (s.contains(QStringLiteral("set windowNames to name of every window")))
                out.append(QStringLiteral("windows"));
            else if (s.contains(QStringLiteral("subrole is \"AXDialog\"")))
                out.append(QStringLiteral("dialogs"));
            else if (s.contains(QStringLiteral("whose name contains \"Edit: \"")))
                out.append(QStringLiteral("ready"));
            else if (s.contains(QStringLiteral("whose name contains \"- Tracks\"")))
                out.append(QStringLiteral("logicReady"));
            else if (s.contains(QStringLiteral("click button")))
                out.append(QStringLiteral("dismiss"));
            else if (s.contains(QStringLiteral("keystroke")))
                out.append(QStringLiteral("keystroke"));
            else
                out.append(QStringLiteral("other"));
        }
        return out;
    }
    // The PTSL commands after the first registration, up to the read-back
    // of the session shown; the fake logs each on its own thread, so the
    // log is awaited first.
    QStringList ptslCommands(size_t expected) const
    {
        // The expected number counts entries of the raw log, registrations and read-back included,
        // not entries of the returned list: 8 is passed where the list should hold just
        // OpenSession.
        fake.waitForRequests(expected, 2000);
        QStringList out;
        for (const auto &r : fake.requests()) {
            // GetSessionName marks the start of the read-back, so stopping here leaves just the
            // commands of the open itself.
            if (r.command == "GetSessionName")
                break;
            if (r.command != "RegisterConnection")
                out.append(QString::fromStdString(r.command));
        }
        return out;
    }
    // Logic Pro shows this project (its path and window title) when asked.
    void logicShows(const QString &path, const QString &title)
    {
        // The path is given as a file URL with a line break and the title with its " - Tracks"
        // ending. The open has to strip these to report the plain path and name.
        tools.addRule(scripted("AXDocument", {{QStringLiteral("file://") + path + u'\n', 0}}));
        tools.addRule(scripted("log (title of first window", {{title + QStringLiteral(" - Tracks\n"), 0}}));
    }

    test::AppEnvironment env;
    QTemporaryDir apps;
    test::FakeTools tools{{QStringLiteral("osascript"), QStringLiteral("defaults"), QStringLiteral("open"),
                           QStringLiteral("pgrep")}};
    // Takes its runner from tools, which therefore has to be declared above it.
    LogicProcess logic{tools.runner};
    test::FakeProTools fake;
    std::unique_ptr<PTSLRepository> repository;
    // The session shown afterwards is read over a client of its own.
    std::shared_ptr<PtslWorker> worker = std::make_shared<PtslWorker>();
    // This initializer starts the fake, and members are built in the order of their declaration,
    // so fake and worker must stay above this line. Moving it up would use them before they exist.
    PtslSessionInfoRepository sessionInfo{worker, startedAddress()};
};

// With 2025.6.0 the open command is enough to replace the running session: there is no
// CloseSession, no window script and no launch through the open tool.
TEST_F(OpenSessionTest, ARecentProToolsOnlyGetsTheOpenCommand)
{
    installProTools(QStringLiteral("2025.6.0"));
    const BatchZivaro::OpenedSession opened = test::runTask(open(kSession));
    EXPECT_EQ(ptslCommands(8), QStringList({"OpenSession"}));
    // What Pro Tools shows afterwards is given back.
    EXPECT_EQ(opened.name, QStringLiteral("Next Song"));
    EXPECT_EQ(opened.path, kSession);
    // The path must reach Pro Tools unchanged, space included.
    EXPECT_EQ(fake.requestsFor("OpenSession").at(0).jsonBody()["session_path"], kSession.toStdString());
    EXPECT_TRUE(tools.callsOf(QStringLiteral("osascript")).isEmpty());
    EXPECT_TRUE(tools.callsOf(QStringLiteral("open")).isEmpty());
}

// Two passes are played through. In the first the readiness probe says false and the window list
// holds Session Notes, which is dismissed; in the second the probe says true and just the edit
// window is left.
TEST_F(OpenSessionTest, AnOlderProToolsClosesOpensAndDismissesTheSessionNotes)
{
    installProTools(QStringLiteral("2024.10.2"));
    // The window names arrive joined by this separator. The title "Edit: Next Song, v2" contains a
    // comma, so splitting on commas would put a wrong list into the log line checked below.
    const QString sep(scripts::kIoItemSeparator);
    tools.addRule(scripted("set windowNames to name of every window",
                           {{QStringLiteral("Session Notes") + sep + QStringLiteral("Edit: Next Song, v2\n"), 0},
                            {QStringLiteral("Edit: Next Song, v2\n"), 0}}));
    tools.addRule(scripted("whose name contains \"Edit: \"", {{"false\n", 0}, {"true\n", 0}}));

    test::runTask(open(kSession));

    EXPECT_EQ(ptslCommands(10), QStringList({"CloseSession", "OpenSession"}));
    // The window list is read in the second pass too, although the probe has already answered
    // true.
    EXPECT_EQ(scriptKinds(), QStringList({"ready", "windows", "dismiss", "ready", "windows"}));
    // Index 2 is the dismiss run in the order checked just above.
    const QString dismiss = tools.callsOf(QStringLiteral("osascript"))[2].argv.value(1);
    EXPECT_TRUE(dismiss.contains(QStringLiteral("click button \"No\" of window \"Session Notes\"")));
    const QStringList log = env.console.lines();
    for (const char *line : {"Closing current session first", "session closed",
                             "Attempt 0 - Currently opened windows: [Session Notes, Edit: Next Song, v2]",
                             "Closing window: Session Notes",
                             "Window closed, waiting for potential cascading windows...",
                             "Pro Tools is ready after 1 attempts"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
}

TEST_F(OpenSessionTest, AWindowProbeThatKeepsFailingEndsAfterFiveEmptyPasses)
{
    // A version with two parts has to be recognized as an older one as well; the window scripts
    // expected below belong to that path.
    installProTools(QStringLiteral("2023.12"));
    // A probe that fails counts as a pass without windows. Five of them, up to count 5/5, end the
    // waiting, and the call still returns normally because the session shown afterwards is the
    // right one.
    tools.addRule(scripted("set windowNames to name of every window", {{"execution error: -1719\n", 1}}));
    tools.addRule(scripted("whose name contains \"Edit: \"", {{"false\n", 0}}));

    test::runTask(open(kSession));

    EXPECT_EQ(scriptKinds(), QStringList({"ready", "windows", "ready", "windows", "ready", "windows", "ready",
                                          "windows", "ready", "windows"}));
    EXPECT_TRUE(env.console.contains(QStringLiteral("No windows found (count: 5/5), waiting for windows to appear...")));
    EXPECT_TRUE(env.console.contains(
        QStringLiteral("Waited long enough with no windows, checking if Pro Tools is ready...")));
}

// The check of a queue entry against the session a DAW shows.
TEST(QueuedSessionCheckTest, TheNameAndTheFolderMustBeTheEntrys)
{
    // Neither the name nor the path is enough alone, because a session can be copied to another
    // folder under the same name. An empty entry path leaves just the name to compare. Rows that
    // give no DAW use the default of the entry type.
    struct Case {
        const char *name;
        BatchZivaro::QueuedSession entry;
        BatchZivaro::OpenedSession shown;
        bool same;
    };
    const Case cases[] = {
        {"the entry's session", {"Song", "/a/Song/Song.ptx"}, {"Song", "/a/Song/Song.ptx"}, true},
        {"same name, other folder", {"Song", "/a/Song/Song.ptx"}, {"Song", "/b/Song/Song.ptx"}, false},
        {"other name, same path", {"Song", "/a/Song/Song.ptx"}, {"Song 2", "/a/Song/Song.ptx"}, false},
        {"an entry without a path compares by name", {"Song", ""}, {"Song", "/b/Song/Song.ptx"}, true},
        {"... and still by name", {"Song", ""}, {"Other", "/a/Song/Song.ptx"}, false},
        {"a trailing slash is the same folder", {"Mix", "/p/Mix.logicx/", Daw::logicpro}, {"Mix", "/p/Mix.logicx"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BatchZivaro::isQueuedSession(c.entry, c.shown), c.same);
    }
}

// The open of a queued session through Pro Tools: what it shows afterwards
// is given back when it is the entry's session; otherwise the call fails
// naming what Pro Tools shows instead, and carries it.
TEST_F(OpenSessionTest, AQueuedSessionOpensOnlyWhenProToolsShowsItAfterwards)
{
    // Same session name as kSession but another folder, so a comparison by name alone would accept
    // it.
    const QString elsewhere = QStringLiteral("/Elsewhere/Next Song/Next Song.ptx");
    // The path of a default FakeSessionState, which the loop below restores before each case.
    const QString kept = QStringLiteral("/tmp/Fake Session/Fake Session.ptx");
    struct Case {
        const char *name;
        QString version;
        std::function<void()> arrange;
        std::optional<QString> shownPath; // none: Pro Tools shows no session
        QString error;                    // the failure's text; empty: the open succeeds
    };
    // The version explains the last two rows. With 2025.6.0 nothing is closed beforehand, so a
    // refused open leaves the default session showing. With 2024.10.2 the close has already gone
    // through, so the same refusal leaves no session. The refusal's own text follows after a
    // semicolon; the second row has none because the open command itself succeeded, just on the
    // wrong session.
    const Case cases[] = {
        {"opened", QStringLiteral("2025.6.0"), [] {}, kSession, QString()},
        {"landed on the same name in another folder", QStringLiteral("2025.6.0"),
         [&] {
             test::FakeSessionState target;
             target.name = "Next Song";
             target.path = elsewhere.toStdString();
             fake.addKnownSession(target.path, target);
             test::FakeSessionState asked;
             asked.name = "Next Song";
             asked.path = kSession.toStdString();
             asked.landsOn = target.path;
             fake.addKnownSession(asked.path, asked);
         },
         elsewhere,
         QStringLiteral("The session could not be opened: Pro Tools shows \"Next Song\" (") + elsewhere + u')'},
        {"refused, the old session stays", QStringLiteral("2025.6.0"),
         [&] { fake.replyError("OpenSession", test::fakeErrorJson("File not found", false, "PT_FileNotFound")); },
         kept, QStringLiteral("The session could not be opened: Pro Tools shows \"Fake Session\" (") + kept +
                   QStringLiteral("); File not found")},
        {"closed first, then refused", QStringLiteral("2024.10.2"),
         [&] { fake.replyError("OpenSession", test::fakeErrorJson("File not found", false, "PT_FileNotFound")); },
         std::nullopt, QStringLiteral("The session could not be opened: Pro Tools shows no session; File not found")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, and an earlier case may have left another session open.
        // Clearing comes first because installProTools and arrange add rules of their own, which a
        // later clear would remove.
        fake.clearRules();
        tools.clearRules();
        fake.editSession([](test::FakeSessionState &s) { s = test::FakeSessionState{}; });
        installProTools(c.version);
        c.arrange();
        const BatchZivaro::QueuedSession entry{QStringLiteral("Next Song"), kSession, Daw::protools};
        try {
            const BatchZivaro::OpenedSession opened = test::runTask(BatchZivaro::openQueuedSession(
                *repository, sessionInfo, entry, apps.path(), tools.runner, logic));
            // Reaching this line in a case that names an error is a failure: the call should have
            // thrown.
            EXPECT_TRUE(c.error.isEmpty()) << "opened " << opened.path.toStdString();
            EXPECT_EQ(opened.name, QStringLiteral("Next Song"));
            EXPECT_EQ(opened.path, kSession);
        } catch (const BatchZivaro::SessionNotOpenedError &e) {
            // The opposite mismatch: a failure in the case that should open. An exception of
            // another type is not caught here and fails the test.
            ASSERT_FALSE(c.error.isEmpty()) << e.message().toStdString();
            EXPECT_EQ(e.message(), c.error);
            // Both sides must agree on whether a session is shown before the optional is
            // dereferenced below.
            ASSERT_EQ(e.shown().has_value(), c.shownPath.has_value());
            if (c.shownPath) {
                EXPECT_EQ(e.shown()->path, *c.shownPath);
            }
        }
        // Pro Tools shows what the call reported.
        const test::FakeSessionState now = fake.session();
        // In the successful case shownPath is kSession, so this check covers that case as well as
        // the failed ones.
        if (c.shownPath)
            EXPECT_EQ(QString::fromStdString(now.path), *c.shownPath);
        else
            EXPECT_FALSE(now.open);
    }
}

// A close that fails for a real reason must stop the call before the open, or the session that
// would not close could be replaced.
TEST_F(OpenSessionTest, AFailedCloseEndsTheCallAndOpensNothing)
{
    installProTools(QStringLiteral("2024.10.2"));
    fake.replyError("CloseSession", test::fakeErrorJson("Session is busy"));
    EXPECT_ANY_THROW(test::runTask(open(kSession)));
    EXPECT_EQ(ptslCommands(3), QStringList({"CloseSession"}));
}

// An earlier open that failed left no session open: the close is refused
// for that, and the open goes on.
TEST_F(OpenSessionTest, WithNoSessionOpenTheOpenGoesOn)
{
    installProTools(QStringLiteral("2024.10.2"));
    // The error type PT_NoOpenedSession tells this refusal apart from the busy one above, which
    // gives no such type and ends the call.
    fake.replyError("CloseSession", test::fakeErrorJson("No open session", false, "PT_NoOpenedSession"));
    tools.addRule(scripted("whose name contains \"Edit: \"", {{"true\n", 0}}));
    const BatchZivaro::OpenedSession opened = test::runTask(open(kSession));
    EXPECT_EQ(ptslCommands(10), QStringList({"CloseSession", "OpenSession"}));
    EXPECT_EQ(opened.path, kSession);
}

TEST_F(OpenSessionTest, LogicProClosesOpensAndWaitsForItsTracksWindowWithoutPtsl)
{
    // A process id from pgrep makes Logic Pro count as running, so there is a project to save and
    // close first.
    tools.answer(QStringLiteral("pgrep"), {QStringLiteral("Logic Pro")}, QStringLiteral("4242\n"));
    const QString project = QStringLiteral("/Projects/Next Song.logicx");
    logicShows(project, QStringLiteral("Next Song"));
    tools.addRule(scripted("subrole is \"AXDialog\"", {{"\n", 0}}));
    // The answers are used up over two passes: false twice in the first, where the probe is
    // repeated after the dialog check, then true in the second.
    tools.addRule(scripted("whose name contains \"- Tracks\"", {{"false\n", 0}, {"false\n", 0}, {"true\n", 0}}));

    const BatchZivaro::OpenedSession opened =
        test::runTask(open(project, Daw::logicpro));
    EXPECT_EQ(opened.name, QStringLiteral("Next Song"));
    EXPECT_EQ(opened.path, project);

    EXPECT_EQ(fake.requests().size(), 1u) << "Logic Pro never touches PTSL (one registration of the set-up)";
    ASSERT_EQ(tools.callsOf(QStringLiteral("open")).size(), 1);
    // The project path is the sole argument, with no application named.
    EXPECT_EQ(tools.callsOf(QStringLiteral("open"))[0].argv, QStringList({project}));
    // Two keystroke runs save and close the old project. The first pass asks readiness, dialogs,
    // readiness; the second asks readiness and dialogs and is done. Path and title come last,
    // since they describe what is shown once the waiting is over.
    EXPECT_EQ(scriptKinds(), QStringList({"keystroke", "keystroke", "logicReady", "dialogs", "logicReady",
                                          "logicReady", "dialogs", "projectPath", "projectTitle"}));
    for (const char *line : {"Closing current session first", "session closed",
                             "Attempt 0 - Currently opened windows: []", "Logic Pro is not ready",
                             "No windows found (count: 1/5), waiting for windows to appear...",
                             "Logic Pro is ready after 1 attempts"})
        EXPECT_TRUE(env.console.contains(QString::fromUtf8(line))) << line;
}

TEST_F(OpenSessionTest, LogicProAlertCollectorIsDismissed)
{
    tools.answer(QStringLiteral("pgrep"), {QStringLiteral("Logic Pro")}, QStringLiteral("4242\n"));
    logicShows(QStringLiteral("/p.logicx"), QStringLiteral("p"));
    // The dialog shows up in the first pass and is gone in the second, so exactly one dismissal is
    // expected.
    tools.addRule(scripted("subrole is \"AXDialog\"", {{"Alert Collector\n", 0}, {"\n", 0}}));
    tools.addRule(scripted("whose name contains \"- Tracks\"", {{"false\n", 0}, {"false\n", 0}, {"true\n", 0}}));

    test::runTask(open(QStringLiteral("/p.logicx"), Daw::logicpro));

    EXPECT_EQ(scriptKinds(), QStringList({"keystroke", "keystroke", "logicReady", "dialogs", "logicReady", "dismiss",
                                          "logicReady", "dialogs", "projectPath", "projectTitle"}));
    // Index 5 is the dismiss run, after the two keystrokes, the first readiness probe, the dialog
    // list and the second probe. The button is clicked in window 1, not in a window found by
    // title.
    const QString dismiss = tools.callsOf(QStringLiteral("osascript"))[5].argv.value(1);
    EXPECT_TRUE(dismiss.contains(QStringLiteral("click button \"Continue\" of window 1")));
}

// Logic running under another of its names: every script of the open
// (save and close, the readiness and dialog probes, the project path and
// title) addresses that process; one naming "Logic Pro" finds nothing.
TEST_F(OpenSessionTest, ALogicRunningUnderAnotherNameIsAddressedByItsName)
{
    const QString name = QStringLiteral("Logic Pro X");
    const QString proc = QStringLiteral("process \"") + name + u'"';
    // An exact search for this one name finds a process. The catch-all on the next line makes
    // searches for other names fail, and it has to follow the specific rule to leave it effective.
    tools.answerExact(QStringLiteral("pgrep"), {QStringLiteral("-x"), name}, QStringLiteral("4242\n"));
    tools.answer(QStringLiteral("pgrep"), {}, {}, {}, 1);
    const QString project = QStringLiteral("/Projects/Other Name.logicx");
    // A rule with two texts needs both in the script, so a script with the right action but
    // another process name falls through to the error rule at the end.
    tools.answer(QStringLiteral("osascript"), {proc, QStringLiteral("keystroke")}, {});
    tools.answer(QStringLiteral("osascript"), {proc, QStringLiteral("AXDocument")}, {},
                 QStringLiteral("file://") + project + u'\n');
    tools.answer(QStringLiteral("osascript"), {proc, QStringLiteral("log (title of first window")}, {},
                 QStringLiteral("Other Name - Tracks\n"));
    tools.answer(QStringLiteral("osascript"), {proc, QStringLiteral("subrole is \"AXDialog\"")}, {}, QStringLiteral("\n"));
    tools.answer(QStringLiteral("osascript"), {proc, QStringLiteral("whose name contains \"- Tracks\"")}, {},
                 QStringLiteral("true\n"));
    tools.answer(QStringLiteral("osascript"), {}, {},
                 QStringLiteral("execution error: System Events got an error: Can\u2019t get process. (-1728)\n"), 1);

    const BatchZivaro::OpenedSession opened = test::runTask(open(project, Daw::logicpro));
    EXPECT_EQ(opened.name, QStringLiteral("Other Name"));
    EXPECT_EQ(opened.path, project);
    const auto runs = tools.callsOf(QStringLiteral("osascript"));
    // Without this check an empty list would let the loop below pass without having looked at a
    // script.
    ASSERT_FALSE(runs.isEmpty());
    for (const auto &run : runs) {
        EXPECT_TRUE(run.argv.value(1).contains(proc)) << run.argv.value(1).toStdString();
        // The closing quote belongs to the searched text; without it, "Logic Pro X" would match as
        // well.
        EXPECT_FALSE(run.argv.value(1).contains(QStringLiteral("process \"Logic Pro\""))) << run.argv.value(1).toStdString();
    }
}

// Logic Pro shows no project once its passes are over (the open went
// nowhere): the call fails instead of ending as if it had opened.
TEST_F(OpenSessionTest, ALogicProjectThatNeverShowsFails)
{
    tools.answer(QStringLiteral("pgrep"), {QStringLiteral("Logic Pro")}, QStringLiteral("4242\n"));
    // Path and title both fail, so there is no project to report. The readiness probe keeps
    // answering false, which makes the open use up its passes before it gives up.
    tools.addRule(scripted("AXDocument", {{"execution error: no window (-1719)\n", 1}}));
    tools.addRule(scripted("log (title of first window", {{"execution error: no window\n", 1}}));
    tools.addRule(scripted("subrole is \"AXDialog\"", {{"\n", 0}}));
    tools.addRule(scripted("whose name contains \"- Tracks\"", {{"false\n", 0}}));
    EXPECT_THROW(test::runTask(open(QStringLiteral("/p.logicx"), Daw::logicpro)),
                 VeltoError);
}

} // namespace
