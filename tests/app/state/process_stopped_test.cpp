/*
 * Checks the switch that stops a running process. A run takes a token from it and sees a later
 * stop through that token. Clearing the stop gives the next run a new token state and leaves the
 * old token stopped.
 */
#include "state/process_stopped.h"
#include "state/state_container.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(ProcessStoppedTest, AStopReachesTheRunsTokenAndANewRunStartsUnstopped)
{
    StateContainer state;
    ProcessStopped &stopSwitch = state.processStoppedProvider();
    int changes = 0;
    QObject::connect(&stopSwitch, &ProcessStopped::changed, [&] { ++changes; });
    stopSwitch.setStopped(false);
    EXPECT_EQ(changes, 0) << "a run that was not stopped starts as it is";
    const StopToken first = stopSwitch.token();
    EXPECT_FALSE(first.stop_requested());

    // The second call changes nothing, so the two together give one signal.
    stopSwitch.setStopped(true);
    stopSwitch.setStopped(true);
    EXPECT_TRUE(stopSwitch.stopped());
    EXPECT_TRUE(first.stop_requested()) << "a token handed out before the stop sees it";
    EXPECT_EQ(changes, 1);

    stopSwitch.setStopped(false);
    EXPECT_FALSE(stopSwitch.stopped());
    // A token taken now is separate from the first one, which can't be un-stopped.
    EXPECT_FALSE(stopSwitch.token().stop_requested());
    EXPECT_TRUE(first.stop_requested()) << "the stopped run stays stopped";
    EXPECT_FALSE(StopToken().stop_requested());
    // One signal for the stop and one for clearing it.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(&state.processStoppedProvider(), &stopSwitch) << "one switch for every reader of the container";
}

TEST(ProcessStoppedTest, EachContainerHasItsOwnSwitch)
{
    StateContainer first;
    StateContainer second;
    first.processStoppedProvider().setStopped(true);
    EXPECT_FALSE(second.processStoppedProvider().stopped());
}

} // namespace
} // namespace velto
