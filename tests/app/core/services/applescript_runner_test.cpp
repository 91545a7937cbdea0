/*
 * Checks how script text is run through osascript and how names are escaped before they are put
 * into such text. A fake osascript lets each test choose the output, the exit code and how long
 * the child lives. The two ways to run differ at their limit: runScript returns a result marked as
 * timed out, runScriptBounded returns no result. Both kill the child and print a line, which the
 * fixture collects through the console sink.
 */
#include "core/logging/file_logger.h"
#include "core/logging/log_interceptor.h"
#include "core/logging/print_route.h"
#include "core/services/applescript_runner.h"
#include "core/utils/delay.h"

#include "fakes/fake_tools.h"
#include "support/run_task.h"
#include "support/limit_floor.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace velto;
using namespace std::chrono_literals;

namespace {

class AppleScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDelayPace(1.0);
        // The sink captures this fixture, so TearDown has to reset it before the list it appends
        // to is gone.
        setConsoleSink([this](const QString &l) { console.append(l); });
    }
    void TearDown() override { resetConsoleSink(); }
    test::FakeTools tools{{QStringLiteral("osascript")}};
    QStringList console;
};

TEST_F(AppleScriptRunnerTest, PlainRunReadsTheErrorStreamAndNeverRaisesOnAFailedScript)
{
    // A rule matches on a piece of the arguments: "tracks" answers the script "log tracks".
    // AppleScript's log command writes to the error stream, which is why the useful text is
    // expected there.
    tools.answer(QStringLiteral("osascript"), {QStringLiteral("tracks")}, {}, QStringLiteral("a, b\n"));
    tools.answer(QStringLiteral("osascript"), {QStringLiteral("broken")}, {},
                 QStringLiteral("0:5: execution error: Can’t get window 1. (-1719)\n"), 1);
    const ScriptResult ok = test::runTask(runScript(QStringLiteral("log tracks"), tools.runner));
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.stderrText, QStringLiteral("a, b\n"));
    EXPECT_GT(ok.pid, 0);
    const ScriptResult failed = test::runTask(runScript(QStringLiteral("broken"), tools.runner));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.hasExecutionError());
    const auto calls = tools.calls();
    ASSERT_EQ(calls.size(), 2);
    // The whole script travels as one argument after -e, with no shell in between to split or
    // expand it.
    EXPECT_EQ(calls[0].argv, (QStringList{QStringLiteral("-e"), QStringLiteral("log tracks")}));
}

TEST_F(AppleScriptRunnerTest, LargeOutputArrivesWhole)
{
    // 400 * 1024 is 409600 characters on each stream, more than a pipe usually buffers. A runner
    // that waited for the exit before reading would leave the child blocked on its write.
    const QString big(400 * 1024, u'x');
    tools.answer(QStringLiteral("osascript"), {}, big, big);
    const auto r = test::runTask(runScriptBounded(QStringLiteral("log big"), 30s, tools.runner));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->stdoutText.size(), big.size());
    EXPECT_EQ(r->stderrText.size(), big.size());
}

TEST_F(AppleScriptRunnerTest, BoundedRunKillsTheChildAtTheLimitAndLogsWholeSeconds)
{
    const test::LimitFloor floor; // aims at a limit
    // The child prints something and then lives for 60000 ms, far beyond the shortened limit. The
    // partial output must not turn the run into a result.
    tools.answer(QStringLiteral("osascript"), {}, QStringLiteral("partial"), {}, 0, 60000);
    setDelayPace(0.01); // 30 s become 300 ms
    const auto r = test::runTask(runScriptBounded(QStringLiteral("tell application \"Pro Tools\""), 30s, tools.runner));
    EXPECT_FALSE(r.has_value());
    const auto calls = tools.calls();
    ASSERT_EQ(calls.size(), 1);
    // Signal 0 sends nothing and only asks whether the process exists. A child that was killed but
    // not yet reaped would still answer with 0, so this also shows that it was collected.
    EXPECT_NE(::kill(static_cast<pid_t>(calls[0].pid), 0), 0) << "child still running";
    // The message names the limit as the caller gave it, not the 300 ms it was shortened to.
    EXPECT_TRUE(console.contains(QStringLiteral("osascript timed out after 30s — killed")));

    console.clear();
    const auto r2 = test::runTask(runScriptBounded(QStringLiteral("again"), 1500ms, tools.runner));
    EXPECT_FALSE(r2.has_value());
    // Whole seconds are cut, not rounded: 1500 ms is printed as 1s.
    EXPECT_TRUE(console.contains(QStringLiteral("osascript timed out after 1s — killed")));
}

TEST_F(AppleScriptRunnerTest, APlainRunIsKilledAtTheScriptLimitAndComesBackFailed)
{
    const test::LimitFloor floor; // aims at a limit
    // The child has printed its done marker and would exit with 0 if left alone. Neither may make
    // the killed run look like a success.
    tools.answer(QStringLiteral("osascript"), {}, {}, QStringLiteral("@@@DONE@@@\n"), 0, 120000);
    setDelayPace(0.001); // ten minutes become the floor of a limit
    const ScriptResult r = test::runTask(runScript(QStringLiteral("display dialog \"Name\""), tools.runner), 30000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_NE(r.exitCode, 0) << "a killed script is no success";
    const auto calls = tools.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_NE(::kill(static_cast<pid_t>(calls[0].pid), 0), 0) << "child still running";
    EXPECT_TRUE(console.contains(QStringLiteral("osascript timed out after %1s — killed").arg(kScriptLimitMs / 1000)));
}

TEST(AppleScriptEscapeTest, NamesStayNamesInScriptSource)
{
    struct Case {
        QString text;
        QString escaped;
    };
    const Case cases[] = {
        {QStringLiteral("Kick"), QStringLiteral("Kick")},
        {QStringLiteral("Vox \"Lead\""), QStringLiteral("Vox \\\"Lead\\\"")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        // A backslash before a quote must not end up escaping the escape.
        {QStringLiteral("x\\\" & (do shell script \"touch pwned\") --"),
         QStringLiteral("x\\\\\\\" & (do shell script \\\"touch pwned\\\") --")},
    };
    // In the last case a backslash and a quote become three backslashes and a quote. Escaping the
    // quote alone would give two backslashes and a quote: AppleScript reads the pair as one
    // backslash, the quote closes the text, and the rest would run as script.
    for (const auto &c : cases)
        EXPECT_EQ(escapeAppleScript(c.text), c.escaped) << c.text.toStdString();
    // appleScriptString adds the enclosing quotes to the escaped text, so its result can stand in
    // a script as a complete literal.
    EXPECT_EQ(appleScriptString(QStringLiteral("a\"b")), QStringLiteral("\"a\\\"b\""));
}

} // namespace
