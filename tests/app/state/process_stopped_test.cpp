#include "state/process_stopped.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(ProcessStoppedTest, AStopReachesTheRunsTokenAndANewRunStartsUnstopped)
{
    setProcessStopped(false);
    const StopToken first = processStopToken();
    EXPECT_FALSE(first.stop_requested());

    setProcessStopped(true);
    EXPECT_TRUE(processStopped());
    EXPECT_TRUE(first.stop_requested()) << "a token handed out before the stop sees it";

    setProcessStopped(false);
    EXPECT_FALSE(processStopped());
    EXPECT_FALSE(processStopToken().stop_requested());
    EXPECT_TRUE(first.stop_requested()) << "the stopped run stays stopped";
    EXPECT_FALSE(StopToken().stop_requested());
}

} // namespace
} // namespace velto
