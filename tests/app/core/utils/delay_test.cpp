#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"

#include "support/limit_floor.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Pauses, then notes its place among the things that ended.
QCoro::Task<void> pauseThenMark(int ms, int *order, int *next)
{
    co_await delay(ms);
    *order = ++*next;
}

TEST(DelayTest, PaceScalesEveryPause)
{
    setDelayPace(0.001);
    // A paced 5 s pause ends before a real 1 s timer started after it: timers
    // fire in the order of their deadlines, however busy the machine is.
    int next = 0;
    int pauseOrder = 0;
    int timerOrder = 0;
    QCoro::Task<void> pause = pauseThenMark(5000, &pauseOrder, &next);
    QObject context; // no late call once the test has returned
    QTimer::singleShot(1000, &context, [&] { timerOrder = ++next; });
    test::runTask(std::move(pause));
    ASSERT_TRUE(test::waitUntil([&] { return timerOrder > 0; }));
    EXPECT_EQ(pauseOrder, 1);
    EXPECT_EQ(timerOrder, 2);
    EXPECT_EQ(pacedMs(5000), 5);
    EXPECT_EQ(pacedMs(300), 1); // never rounds a real pause down to nothing
    EXPECT_EQ(pacedMs(0), 0);
    setDelayPace(1.0);
    EXPECT_EQ(pacedMs(300), 300);
}

TEST(DelayTest, APacedLimitKeepsAFloorSoASlowAnswerIsNoTimeOut)
{
    const test::LimitFloor floor(kLimitFloorMs); // the program's own
    const struct {
        double pace;
        int limitMs;
        int expected;
    } cases[] = {
        {0.001, 45'000, kLimitFloorMs}, // 45 ms would be a time-out on a busy machine
        {0.1, 30'000, 3'000},           // above the floor: scaled as a pause
        {0.001, 400, 400},              // a limit under the floor keeps its own length
        {1.0, 45'000, 45'000},          // the program's limits are the real ones
        {1.0, 400, 400},
    };
    for (const auto &c : cases) {
        setDelayPace(c.pace);
        EXPECT_EQ(pacedLimitMs(c.limitMs), c.expected) << c.pace << " " << c.limitMs;
    }
    {
        // The runner's raised floor, and the program's back after it.
        const test::LimitFloor raised(15'000);
        setDelayPace(0.001);
        EXPECT_EQ(pacedLimitMs(45'000), 15'000);
        EXPECT_EQ(pacedLimitMs(400), 400);
    }
    EXPECT_EQ(pacedLimitMs(45'000), kLimitFloorMs);
    setDelayPace(1.0);
}

TEST(DelayTest, RealPaceWaitsTheDuration)
{
    setDelayPace(1.0);
    QElapsedTimer t;
    t.start();
    test::runTask(delay(50));
    EXPECT_GE(t.elapsed(), 45);
}

// Counts the frames of waiting tasks that are gone.
struct FrameGone {
    int *count;
    ~FrameGone() { ++*count; }
};

QCoro::Task<void> waitsLong(int *gone, int *after)
{
    FrameGone guard{gone};
    co_await delay(60 * 60 * 1000);
    ++*after;
}

QCoro::Task<void> waitsTwice(int *gone, int *after)
{
    FrameGone guard{gone};
    bool failed = false;
    try {
        co_await waitsLong(gone, after);
    } catch (...) {
        failed = true;
    }
    // Code that does not know the quit waits again: that wait ends at once.
    if (failed)
        co_await delay(1000);
    ++*after;
}

TEST(DelayTest, WorkStillWaitingAtQuitIsEndedQuietly)
{
    setDelayPace(1.0);
    int gone = 0;
    int after = 0;
    spawnGuarded(waitsLong(&gone, &after), QStringLiteral("one"));
    spawnGuarded(waitsTwice(&gone, &after), QStringLiteral("two"));
    EXPECT_EQ(gone, 0);
    endPendingDelays();
    EXPECT_EQ(gone, 3) << "every waiting frame unwound";
    EXPECT_EQ(after, 0) << "nothing ran past an ended wait";

    // Later pauses wait as usual.
    QElapsedTimer t;
    t.start();
    test::runTask(delay(30));
    EXPECT_GE(t.elapsed(), 25);
}

} // namespace
