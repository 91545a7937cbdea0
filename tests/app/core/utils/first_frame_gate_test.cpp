/*
 * Checks a process-wide gate that keeps work back until the first frame is shown.
 * holdUntilFirstFrame() closes it with a latest time, and releaseAfterFirstFrame() stands for the
 * frame. Work given to afterFirstFrame() waits until the frame or the latest time has come and no
 * FirstFrameGateHold is left, while work given to whenFirstFramePainted() does not wait for holds.
 * On an open gate both run their work inside the call.
 */
#include "core/utils/first_frame_gate.h"

#include "support/run_task.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

// Each case leaves the gate open, as every other test expects it.
struct OpenAtTheEnd {
    // A destructor does this even when an ASSERT leaves the test early. Being declared first in
    // each test, the object is destroyed last, so holds declared after it have ended before the
    // release.
    ~OpenAtTheEnd() { releaseAfterFirstFrame(); }
};

TEST(FirstFrameGateTest, WhileOpenWorkRunsInsideTheCall)
{
    OpenAtTheEnd open;
    ASSERT_TRUE(firstFrameShown());
    int runs = 0;
    afterFirstFrame(nullptr, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(FirstFrameGateTest, ClosedItKeepsTheWorkUntilTheFrameThenRunsItInOrder)
{
    OpenAtTheEnd open;
    // An hour is far longer than the test runs, so only the explicit release can open the gate.
    holdUntilFirstFrame(60 * 60 * 1000);
    EXPECT_FALSE(firstFrameShown());
    QStringList runs;
    QObject kept;
    auto gone = std::make_unique<QObject>();
    afterFirstFrame(&kept, [&] {
        runs << QStringLiteral("first");
        // Handed over while the waiting work runs: the gate is open by now.
        afterFirstFrame(nullptr, [&] { runs << QStringLiteral("inner"); });
    });
    // The context dies before the release, so this work is dropped and must not show up in the
    // list.
    afterFirstFrame(gone.get(), [&] { runs << QStringLiteral("context gone"); });
    afterFirstFrame(nullptr, [&] { runs << QStringLiteral("no context"); });
    gone.reset();
    // Gives queued events a chance to run, to show that the event loop alone does not let the work
    // through.
    QCoreApplication::processEvents();
    EXPECT_TRUE(runs.isEmpty());

    releaseAfterFirstFrame();
    EXPECT_TRUE(firstFrameShown());
    // "inner" comes before "no context" because it ran inside the call made by the first work, not
    // at the end of the queue.
    EXPECT_EQ(runs, (QStringList{QStringLiteral("first"), QStringLiteral("inner"), QStringLiteral("no context")}));
    // A second release has nothing left to run.
    releaseAfterFirstFrame();
    EXPECT_EQ(runs.size(), 3);
}

TEST(FirstFrameGateTest, AHoldKeepsTheGateClosedPastTheFrameUntilItEnds)
{
    OpenAtTheEnd open;
    holdUntilFirstFrame(20); // its latest time passes while held, too
    QStringList runs;
    {
        const FirstFrameGateHold first;
        auto second = std::make_unique<FirstFrameGateHold>();
        afterFirstFrame(nullptr, [&] { runs << QStringLiteral("waited"); });
        releaseAfterFirstFrame(); // the frame
        EXPECT_FALSE(firstFrameShown());
        // The latest time passes as well.
        QTimer passed;
        passed.setSingleShot(true);
        // 60 ms is well past the gate's 20 ms, so the latest time has come while both holds stand.
        passed.start(60);
        EXPECT_TRUE(waitUntil([&] { return !passed.isActive(); }, 5000));
        EXPECT_TRUE(runs.isEmpty());
        second.reset();
        EXPECT_FALSE(firstFrameShown()) << "one hold still stands";
        EXPECT_TRUE(runs.isEmpty());
    }
    EXPECT_TRUE(firstFrameShown());
    // The release came while the gate was held; it is remembered, and the end of the last hold
    // lets the work run once.
    EXPECT_EQ(runs, QStringList{QStringLiteral("waited")});

    // Held while nothing released the gate: ending the hold does not open it.
    holdUntilFirstFrame(60 * 60 * 1000);
    { const FirstFrameGateHold hold; }
    EXPECT_FALSE(firstFrameShown());
    releaseAfterFirstFrame();
    EXPECT_TRUE(firstFrameShown());

    // On an open gate a hold changes nothing.
    const FirstFrameGateHold idle;
    bool ran = false;
    afterFirstFrame(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(FirstFrameGateTest, WorkForTheFrameRunsAtTheFrameWhileAHoldStillKeepsTheGateClosed)
{
    OpenAtTheEnd open;
    holdUntilFirstFrame(60 * 60 * 1000);
    QStringList runs;
    {
        auto hold = std::make_unique<FirstFrameGateHold>();
        QObject kept;
        auto gone = std::make_unique<QObject>();
        afterFirstFrame(nullptr, [&] { runs << QStringLiteral("gate"); });
        whenFirstFramePainted(&kept, [&] {
            runs << QStringLiteral("frame");
            whenFirstFramePainted(nullptr, [&] { runs << QStringLiteral("inner"); });
        });
        whenFirstFramePainted(gone.get(), [&] { runs << QStringLiteral("context gone"); });
        gone.reset();
        QCoreApplication::processEvents();
        // Painted and shown are separate states: the frame sets the first at once, the second has
        // to wait for the hold.
        EXPECT_FALSE(firstFramePainted());
        EXPECT_TRUE(runs.isEmpty());

        releaseAfterFirstFrame(); // the frame
        EXPECT_TRUE(firstFramePainted());
        EXPECT_FALSE(firstFrameShown());
        EXPECT_EQ(runs, (QStringList{QStringLiteral("frame"), QStringLiteral("inner")}));
        // Handed over after the frame: at once, the gate still closed.
        whenFirstFramePainted(nullptr, [&] { runs << QStringLiteral("late"); });
        EXPECT_EQ(runs.size(), 3);
        hold.reset();
    }
    EXPECT_TRUE(firstFrameShown());
    // The gate work was handed over first but runs last, since it waited for the hold to end.
    EXPECT_EQ(runs, (QStringList{QStringLiteral("frame"), QStringLiteral("inner"), QStringLiteral("late"),
                                 QStringLiteral("gate")}));
    // On an open gate: at once.
    bool ran = false;
    whenFirstFramePainted(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(FirstFrameGateTest, AFrameThatNeverComesOpensTheGateAtItsLatestTime)
{
    OpenAtTheEnd open;
    holdUntilFirstFrame(20);
    bool ran = false, frameWorkRan = false;
    afterFirstFrame(nullptr, [&] { ran = true; });
    whenFirstFramePainted(nullptr, [&] { frameWorkRan = true; });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(frameWorkRan);
    EXPECT_TRUE(waitUntil([&] { return ran; }, 5000));
    // No release was called, so the latest time has to set off the frame work as well as the gate
    // work.
    EXPECT_TRUE(frameWorkRan);
    EXPECT_TRUE(firstFrameShown());
}

} // namespace
