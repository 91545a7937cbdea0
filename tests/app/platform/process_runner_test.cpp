/*
 * Runs the process runner against fake command-line tools and /bin/sh, and checks exit codes, both
 * output streams, standard input, time limits and failed starts. Each test gets its own runner,
 * which starts its children on a separate ChildThread, and runTask drives the returned coroutine
 * to its result. Limits are scaled by a delay pace that outlives a single test, so the fixture
 * sets it back to 1.0 before and after each one.
 */
#include "core/utils/delay.h"
#include "platform/child_thread.h"
#include "platform/process_runner.h"

#include "fakes/fake_tools.h"
#include "support/console_capture.h"
#include "support/run_task.h"
#include "support/limit_floor.h"

#include <QFileInfo>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <csignal>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Signal 0 delivers nothing and only asks whether the pid exists. A killed child that has not been
// waited for still exists as a zombie, so false means it was reaped as well. The test for pid > 0
// matters because kill() takes 0 and negative numbers as process groups.
bool processAlive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

class ProcessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { setDelayPace(1.0); }
    void TearDown() override { setDelayPace(1.0); }
    // Members are built from top to bottom and destroyed in reverse, so the fake tools are in
    // place before the runner exists and outlast it.
    test::FakeTools tools{{QStringLiteral("osascript"), QStringLiteral("pgrep")}};
    std::shared_ptr<ChildThread> children = std::make_shared<ChildThread>();
    QtProcessRunner runner{children};
};

TEST_F(ProcessRunnerTest, PassesTheArgumentsAsTheyAreAndReturnsBothStreams)
{
    // The rule gives only a piece of the script, which is enough to match the longer argument
    // passed below.
    tools.answer(QStringLiteral("osascript"), {QStringLiteral("tell application")},
                 QStringLiteral("out text"), QStringLiteral("@@@Velto@@@ result\n"), 3);
    // A shell would split this at the spaces and the semicolon and run touch, leaving a file named
    // x. The tool must receive it as one unchanged argument, and no such file may appear.
    const QString script = QStringLiteral("tell application \"System Events\" to log \"a b\" ; $(touch x)");
    const ProcessResult r = test::runTask(runner.run(QStringLiteral("osascript"), {QStringLiteral("-e"), script}));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.stdoutText(), QStringLiteral("out text"));
    EXPECT_EQ(r.stderrText(), QStringLiteral("@@@Velto@@@ result\n"));
    const auto calls = tools.callsOf(QStringLiteral("osascript"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].argv, (QStringList{QStringLiteral("-e"), script}));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("x")));
}

// A child that writes without end does not fill the memory: each stream
// keeps its last bytes, and the log says that earlier output was dropped.
TEST_F(ProcessRunnerTest, AChildsOutputIsKeptWithinItsBoundFromTheEnd)
{
    test::ConsoleCapture console;
    // Three times the bound plus an uneven rest, so the end of the output does not fall on a
    // multiple of the bound.
    const qsizetype written = 3 * kMaxProcessOutputBytes + 12345;
    const QString command = QStringLiteral("head -c %1 /dev/zero; printf END; printf tail >&2").arg(written);
    const ProcessResult r =
        test::runTask(runner.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.stdoutData.size(), kMaxProcessOutputBytes);
    EXPECT_TRUE(r.stdoutData.endsWith("\0\0END"));
    // END adds 3 bytes to what head writes. With a bound of B that makes 3B + 12348 bytes, of
    // which B are kept and 2B + 12348 dropped.
    EXPECT_EQ(r.droppedStdoutBytes, written + 3 - kMaxProcessOutputBytes);
    EXPECT_EQ(r.stderrText(), QStringLiteral("tail"));
    // Each stream has its own bound and count: the flood on standard output costs the error output
    // nothing.
    EXPECT_EQ(r.droppedStderrBytes, 0);
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("sh wrote more output than is kept: the first %1 bytes of "
                                                         "its standard output and 0 bytes of its error output "
                                                         "were dropped")
                                              .arg(r.droppedStdoutBytes)));

    // Output within the bound is whole, and nothing is said.
    console.clear();
    const ProcessResult small =
        test::runTask(runner.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf abc")}));
    EXPECT_EQ(small.stdoutData, QByteArray("abc"));
    EXPECT_EQ(small.droppedStdoutBytes, 0);
    EXPECT_FALSE(console.hasLineContaining(QStringLiteral("dropped")));
}

TEST_F(ProcessRunnerTest, WritesStandardInputAndClosesIt)
{
    // The input has to be closed after the text, or a tool that reads to the end of its input
    // would wait forever.
    const ProcessResult r = test::runTask(runner.run(QStringLiteral("pgrep"), {QStringLiteral("-x")},
                                                     ProcessOptions{std::nullopt, "hello stdin", {}, {}}));
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(tools.calls().size(), 1);
    EXPECT_EQ(tools.calls()[0].stdinText, QStringLiteral("hello stdin"));
}

TEST_F(ProcessRunnerTest, WithoutAGivenLimitItWaitsForTheChildUpToTheDefaultOne)
{
    const test::LimitFloor floor; // aims at a limit
    tools.answer(QStringLiteral("pgrep"), {}, QStringLiteral("123\n"), {}, 0, 300);
    const ProcessResult r = test::runTask(runner.run(QStringLiteral("pgrep"), {QStringLiteral("Logic")}));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.stdoutText(), QStringLiteral("123\n"));

    // Ten minutes at this pace are 60 ms; a child that hangs is ended there.
    setDelayPace(0.0001);
    tools.answer(QStringLiteral("osascript"), {}, QStringLiteral("never"), {}, 0, 30000);
    const ProcessResult hung = test::runTask(runner.run(QStringLiteral("osascript"), {QStringLiteral("-e")}));
    EXPECT_TRUE(hung.timedOut);
    // Without a real pid the next check would prove nothing, since processAlive() is false for 0
    // as well.
    ASSERT_GT(hung.pid, 0);
    EXPECT_FALSE(processAlive(hung.pid));
}

TEST_F(ProcessRunnerTest, AtTheLimitTheChildIsKilledAndGone)
{
    // The child would answer after 30 s, well past the wait below: only the
    // limit can end the run in time.
    tools.answer(QStringLiteral("osascript"), {}, QStringLiteral("never"), {}, 0, 30000);
    ProcessOptions options;
    options.timeoutMs = 200;
    const ProcessResult r = test::runTask(
        runner.run(QStringLiteral("osascript"), {QStringLiteral("-e"), QStringLiteral("delay 30")}, options), 20000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.ok());
    // On a busy machine the limit may come before the fake tool has even
    // recorded its call: the run's own pid names the child.
    ASSERT_GT(r.pid, 0);
    EXPECT_FALSE(processAlive(r.pid));
}

TEST_F(ProcessRunnerTest, AMissingProgramFailsToStart)
{
    // A program that cannot be found does not throw; the failure comes back as a flag in the
    // result.
    const ProcessResult r = test::runTask(runner.run(QStringLiteral("no-such-tool-velto"), {}));
    EXPECT_TRUE(r.failedToStart);
    EXPECT_FALSE(r.ok());
}

TEST_F(ProcessRunnerTest, SequencesAnswerInTurnAndRepeatTheLast)
{
    Json rule = Json::object();
    rule["tool"] = "pgrep";
    // Two responses serve three runs: the third gets the second one again, so the codes are 0, 1,
    // 1. The first names no exit code and ends with 0.
    rule["responses"] = Json::array({Json{{"stdout", "first"}}, Json{{"stdout", "second"}, {"exitCode", 1}}});
    tools.addRule(rule);
    QStringList outs;
    QList<int> codes;
    for (int i = 0; i < 3; ++i) {
        const ProcessResult r = test::runTask(runner.run(QStringLiteral("pgrep"), {}));
        outs << r.stdoutText();
        codes << r.exitCode;
    }
    EXPECT_EQ(outs, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("second")}));
    EXPECT_EQ(codes, (QList<int>{0, 1, 1}));
}

} // namespace

// The unnamed namespace is closed, but its names stay visible in this source file, so the fixture
// can still be used.
TEST_F(ProcessRunnerTest, ChildrenStartOffTheEventLoop)
{
    // Holds the children's thread as a child that is slow to start would:
    // the event loop keeps running and the run waits.
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    ASSERT_TRUE(children->post([&] {
        std::unique_lock lock(mutex);
        holding = true;
        changed.notify_all();
        // Waiting gives up the mutex, so the test can take it to set released. The condition also
        // covers a wake-up without cause.
        changed.wait(lock, [&] { return released; });
    }));
    {
        std::unique_lock lock(mutex);
        // Once this returns, the children's thread is known to be blocked, before any run is asked
        // for.
        changed.wait(lock, [&] { return holding; });
    }
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        QStringList arguments{QStringLiteral("x")};
        const ProcessResult r = co_await runner.run(QStringLiteral("pgrep"), arguments);
        EXPECT_TRUE(r.ok());
        done = true;
    };
    // A QCoro task starts as soon as it is called: it runs to the co_await and comes back
    // unfinished. The lambda must stay alive until then, because the coroutine reaches its
    // captures through it.
    QCoro::Task<void> pending = run();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    // Twenty ticks of a 1 ms timer show that the event loop kept turning while the start was
    // stuck.
    EXPECT_TRUE(test::waitUntil([&] { return ticks >= 20; }));
    EXPECT_FALSE(done);
    EXPECT_TRUE(tools.calls().isEmpty());
    {
        // The checks since the run began are EXPECT, so this point is reached even when one fails.
        // Without the release the run could not finish.
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    test::runTask(std::move(pending));
    EXPECT_TRUE(done);
    EXPECT_EQ(tools.calls().size(), 1);
}
