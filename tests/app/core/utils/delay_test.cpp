#include "core/utils/delay.h"

#include "support/run_task.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(DelayTest, PaceScalesEveryPause)
{
    setDelayPace(0.001);
    QElapsedTimer t;
    t.start();
    test::runTask(delay(5000), 2000);
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(pacedMs(5000), 5);
    EXPECT_EQ(pacedMs(300), 1); // never rounds a real pause down to nothing
    EXPECT_EQ(pacedMs(0), 0);
    setDelayPace(1.0);
    EXPECT_EQ(pacedMs(300), 300);
}

TEST(DelayTest, RealPaceWaitsTheDuration)
{
    setDelayPace(1.0);
    QElapsedTimer t;
    t.start();
    test::runTask(delay(50));
    EXPECT_GE(t.elapsed(), 45);
}

} // namespace
