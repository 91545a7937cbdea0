/*
 * Checks how LogicProcess finds the name Logic runs under, remembers it and writes it into
 * AppleScripts before they go to osascript, along with the helpers that check the project window,
 * close Logic and open a project. The fixture puts fakes in place of pgrep, osascript and open:
 * running() decides which process names pgrep finds, the test adds its osascript answers, runs the
 * coroutine with runTask, then inspects the recorded calls and the console. running() drops
 * earlier rules, so it has to come before a test's own answers. Recorded calls survive that reset,
 * so some counts add up over several steps.
 */
#include "core/daw/logic/logic_process.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"

#include "fakes/fake_tools.h"
#include "support/applescript_source.h"
#include "support/limit_floor.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace velto;
using namespace std::chrono_literals;

namespace {

const QString kPgrep = QStringLiteral("pgrep");
using velto::test::kOsascript;

class LogicProcessTest : public ::testing::Test {
protected:
    // The pace is set through a free function, outside the fixture, so a test that shortens its
    // limits would hand them on to the next test without this reset.
    void TearDown() override { setDelayPace(1.0); }
    // Only `name` runs (none when empty).
    void running(const QString &name) { runningAll(name.isEmpty() ? QStringList{} : QStringList{name}); }
    // Only `names` run.
    void runningAll(const QStringList &names)
    {
        tools.clearRules();
        for (const QString &name : names)
            tools.answerExact(kPgrep, {QStringLiteral("-x"), name}, {});
        // Exit status 1 is how pgrep reports that nothing matched. This catch-all comes after the
        // exact names, which must win over it.
        tools.answer(kPgrep, {}, {}, {}, 1);
    }
    QStringList pgrepNames() const
    {
        // Each entry is the whole argument line, such as "-x Logic Pro X", so the exact-match flag
        // is checked along with the name.
        QStringList names;
        for (const auto &c : tools.callsOf(kPgrep))
            names << c.argv.join(u' ');
        return names;
    }

    // Declared ahead of logic, which takes its runner from here during construction.
    test::FakeTools tools{{kPgrep, kOsascript, QStringLiteral("open")}};
    LogicProcess logic{tools.runner};
    test::ConsoleCapture console;
};

TEST_F(LogicProcessTest, ScriptsRunUnderTheRunningNameWhichIsRemembered)
{
    running(QStringLiteral("Logic Pro X"));
    // The name stands in three places: twice as a literal of its own, which has to be replaced,
    // and once inside the longer window title "Logic Pro - Tracks", which has to stay.
    const QString script = QStringLiteral(
        "tell application \"Logic Pro\" to activate\n"
        "tell application \"System Events\" to tell process \"Logic Pro\"\n"
        "\tclick button 1 of (first window whose name contains \"Logic Pro - Tracks\")\n"
        "end tell");
    test::runTask(logic.runScript(script));
    test::runTask(logic.runScript(script));

    // Three candidates on the first call, one check of the remembered name
    // on the second.
    EXPECT_EQ(pgrepNames(), (QStringList{QStringLiteral("-x Logic Pro"), QStringLiteral("-x Logic Pro Creator Studio"),
                                         QStringLiteral("-x Logic Pro X"), QStringLiteral("-x Logic Pro X")}));
    const auto runs = tools.callsOf(kOsascript);
    ASSERT_EQ(runs.size(), 2);
    const QString ran = runs[0].argv.value(1);
    EXPECT_EQ(runs[0].argv.value(0), QStringLiteral("-e"));
    EXPECT_TRUE(ran.contains(QStringLiteral("tell application \"Logic Pro X\" to activate")));
    EXPECT_TRUE(ran.contains(QStringLiteral("tell process \"Logic Pro X\"")));
    EXPECT_TRUE(ran.contains(QStringLiteral("name contains \"Logic Pro - Tracks\"")));
    EXPECT_TRUE(ran.contains(QStringLiteral("application \"System Events\"")));
    // The second run goes by the remembered name and must give the same text as the first.
    EXPECT_EQ(runs[1].argv, runs[0].argv);
}

TEST_F(LogicProcessTest, QuittingLogicClearsTheRememberedName)
{
    running(QStringLiteral("Logic Pro Creator Studio"));
    EXPECT_EQ(test::runTask(logic.runningName()), QStringLiteral("Logic Pro Creator Studio"));
    running({});
    // Setting new rules keeps the recorded calls, so the check below has to count from here.
    const int before = static_cast<int>(tools.callsOf(kPgrep).size());
    EXPECT_EQ(test::runTask(logic.runningName()), std::nullopt);
    EXPECT_EQ(tools.callsOf(kPgrep).size(), before + 4); // the remembered name, then all three
    // With nothing running, runningName() gives no value while name() still falls back to the
    // default, so scripts always have a name to address.
    EXPECT_EQ(test::runTask(logic.name()), QStringLiteral("Logic Pro"));

    // With the default name the script is run as written.
    const QString script = QStringLiteral("tell application \"Logic Pro\" to activate");
    test::runTask(logic.runScript(script));
    EXPECT_EQ(tools.callsOf(kOsascript).last().argv.value(1), script);
}

TEST_F(LogicProcessTest, EachObjectRemembersItsOwnNameUntilItForgetsIt)
{
    running(QStringLiteral("Logic Pro X"));
    EXPECT_EQ(test::runTask(logic.runningName()), QStringLiteral("Logic Pro X"));

    // With two names running, the remembered one is kept; another object
    // remembers nothing yet and takes the first candidate.
    runningAll({QStringLiteral("Logic Pro"), QStringLiteral("Logic Pro X")});
    // Shares the runner with logic, which shows that the remembered name belongs to the
    // LogicProcess object and not to the runner.
    LogicProcess other{tools.runner};
    EXPECT_EQ(test::runTask(other.runningName()), QStringLiteral("Logic Pro"));
    EXPECT_EQ(test::runTask(logic.runningName()), QStringLiteral("Logic Pro X"));

    // What one object forgets, the other keeps.
    other.forget();
    EXPECT_EQ(test::runTask(logic.runningName()), QStringLiteral("Logic Pro X"));
    logic.forget();
    // After forgetting, the search starts from the first candidate again, so "Logic Pro" wins
    // although "Logic Pro X" is still running.
    EXPECT_EQ(test::runTask(logic.runningName()), QStringLiteral("Logic Pro"));
}

TEST_F(LogicProcessTest, AScriptStillRunningWhenItsHandleGoesFinishesOnTheRunnerItKept)
{
    // The engine that handed the handle out may go while a screen's task
    // still runs a Logic script: the task keeps the runner and the name.
    running(QStringLiteral("Logic Pro"));
    // A real runner of its own, not tools.runner, whose lifetime the test can watch. The fake
    // osascript still records the call made through it.
    auto runner = std::make_shared<QtProcessRunner>();
    const std::weak_ptr<ProcessRunner> watched = runner;
    // Moved in, so the test holds nothing but the weak pointer. A shared pointer kept here would
    // stop the runner from ever expiring.
    auto handle = std::make_unique<LogicProcess>(std::move(runner));
    // A QCoro task starts when it is called, not when it is awaited, so the work is under way
    // before the handle is destroyed.
    QCoro::Task<ScriptResult> task = handle->runScript(QStringLiteral("tell application \"Logic Pro\" to activate"));
    handle.reset();
    EXPECT_FALSE(watched.expired()) << "the running script keeps its runner";
    EXPECT_EQ(test::runTask(std::move(task)).exitCode, 0);
    EXPECT_EQ(tools.callsOf(kOsascript).size(), 1);
    EXPECT_TRUE(watched.expired()) << "and lets it go when it ends";
}

TEST_F(LogicProcessTest, TimedOutScriptIsKilledAndReportedAsATimeOut)
{
    const test::LimitFloor floor; // aims at a limit
    running(QStringLiteral("Logic Pro"));
    // The answer is held back far longer than the shortened limit, so the time-out has to strike
    // first.
    tools.answer(kOsascript, {}, QStringLiteral("late"), {}, 0, 60000);
    setDelayPace(0.03); // 20 s become 600 ms
    EXPECT_THROW(test::runTask(logic.runScript(QStringLiteral("tell application \"Logic Pro\" to activate"), 20s)),
                 TimeoutError);
    const auto runs = tools.callsOf(kOsascript);
    ASSERT_EQ(runs.size(), 1);
    // Signal 0 delivers nothing and just tests whether the process exists. A non-zero result means
    // it is gone.
    EXPECT_NE(::kill(static_cast<pid_t>(runs[0].pid), 0), 0) << "osascript still running";
    // The message quotes the limit the caller asked for, 20s, not the 600 ms it was scaled down
    // to.
    EXPECT_TRUE(console.contains(QStringLiteral("osascript timed out after 20s — killed")));
}

TEST_F(LogicProcessTest, ProcessNamesAreQuotedWhenPutIntoScripts)
{
    // Splitting the result into literals and code shows whether the name stayed inside its quotes:
    // it must come back whole as a literal, with none of it among the code.
    const auto source = test::splitAppleScript(scriptForLogicProcess(
        QStringLiteral("tell application \"Logic Pro\" to tell process \"Logic Pro\" to activate"),
        test::injectionName()));
    EXPECT_EQ(source.literals, (QStringList{test::injectionName(), test::injectionName()}));
    EXPECT_EQ(source.code, QStringLiteral("tell application <str> to tell process <str> to activate"));

    // A backslash and a quote: two backslashes, then an escaped quote.
    EXPECT_EQ(quotedAppleScript(QStringLiteral("\\\"")), QStringLiteral("\"\\\\\\\"\""));
}

TEST_F(LogicProcessTest, ProjectWindowCheckReadsTheErrorStream)
{
    struct Case {
        const char *stderrText;
        int exitCode;
        bool open;
    };
    // The answer is trimmed and compared without regard to case, so " TRUE\n" counts as open. A
    // failing exit status overrules a "true", and no text at all means not open.
    const Case cases[] = {{" TRUE\n", 0, true}, {"false\n", 0, false}, {"true\n", 1, false}, {"", 0, false}};
    for (const auto &c : cases) {
        running(QStringLiteral("Logic Pro"));
        tools.answer(kOsascript, {QStringLiteral("- Tracks")}, {}, QString::fromUtf8(c.stderrText), c.exitCode);
        EXPECT_EQ(test::runTask(checkLogicRunning(logic)), c.open) << c.stderrText;
    }

    // Logic under another name: the check (and the project path read)
    // address that process; a script naming "Logic Pro" would find no window.
    const QString name = QStringLiteral("Logic Pro X");
    running(name);
    // This rule needs both fragments in the script. A script addressing another process name falls
    // through to the next rule, answers "false" and fails the check.
    tools.answer(kOsascript, {QStringLiteral("tell process \"") + name + u'"', QStringLiteral("- Tracks")}, {},
                 QStringLiteral("true\n"));
    tools.answer(kOsascript, {}, {}, QStringLiteral("false\n"));
    EXPECT_TRUE(test::runTask(checkLogicRunning(logic)));
    EXPECT_TRUE(tools.callsOf(kOsascript).last().argv.value(1).contains(QStringLiteral("tell process \"Logic Pro X\"")));
}

TEST_F(LogicProcessTest, CloseSavesFirstAndStopsWhenSavingFails)
{
    running(QStringLiteral("Logic Pro"));
    tools.answer(kOsascript, {QStringLiteral("keystroke \"s\"")}, {}, {}, 0);
    tools.answer(kOsascript, {QStringLiteral("keystroke \"w\"")}, {}, {}, 0);
    EXPECT_TRUE(test::runTask(closeLogic(logic)));
    auto runs = tools.callsOf(kOsascript);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[0].argv.value(1).contains(QStringLiteral("keystroke \"s\" using command down")));
    EXPECT_TRUE(runs[1].argv.value(1).contains(QStringLiteral("keystroke \"w\" using command down")));

    // Drops the successful answers as well, otherwise the earlier rule for the save keystroke
    // would still be there to match.
    running(QStringLiteral("Logic Pro"));
    tools.answer(kOsascript, {QStringLiteral("keystroke \"s\"")}, {}, QStringLiteral("execution error"), 1);
    EXPECT_FALSE(test::runTask(closeLogic(logic)));
    // Two runs from the successful close plus the one failed save make 3. A fourth would be the
    // close keystroke.
    EXPECT_EQ(tools.callsOf(kOsascript).size(), 3) << "nothing closed after a failed save";
    EXPECT_TRUE(console.contains(QStringLiteral("Save logic pro failed")));
}

TEST_F(LogicProcessTest, OpeningAProjectPassesThePathAsOneArgument)
{
    // Spaces, quotes and a semicolon would split or end the argument if the path went through a
    // shell.
    const QString path = QStringLiteral("/Users/me/Song \"final\"; rm -rf ~.logicx");
    test::runTask(openProjectLogic(path, tools.runner));
    ASSERT_EQ(tools.callsOf(QStringLiteral("open")).size(), 1);
    EXPECT_EQ(tools.callsOf(QStringLiteral("open"))[0].argv, QStringList{path});
    EXPECT_TRUE(console.isEmpty());

    // A failing open is written to the console and not thrown, so the task below still ends
    // normally.
    tools.answer(QStringLiteral("open"), {}, {}, QStringLiteral("no such file"), 1);
    test::runTask(openProjectLogic(path, tools.runner));
    EXPECT_TRUE(console.contains(QStringLiteral("Opening logic pro failed")));
}

} // namespace
