/*
 * Exercises LinkRequests on a clock the test moves by hand: expect() notes that a link of one kind
 * was asked for, and take() says whether such a link may be used now. A take() that succeeds uses
 * the request up, and a request counts only for its own kind and within that kind's window.
 */
#include "core/services/link_requests.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(LinkRequestsTest, ALinkIsTakenOnceWithinItsBoundAndOnlyWhenAskedFor)
{
    qint64 clock = 1000;
    LinkRequests links([&clock] { return clock; });

    EXPECT_FALSE(links.take(LinkRequest::zaridoLogin)) << "nobody asked";
    links.expect(LinkRequest::zaridoLogin);
    EXPECT_FALSE(links.take(LinkRequest::browserSignIn)) << "another kind";
    EXPECT_TRUE(links.take(LinkRequest::zaridoLogin));
    EXPECT_FALSE(links.take(LinkRequest::zaridoLogin)) << "used up";

    links.expect(LinkRequest::zaridoLogin);
    clock += kZaridoLoginWindowMs;
    EXPECT_TRUE(links.take(LinkRequest::zaridoLogin)) << "at the bound";
    links.expect(LinkRequest::browserSignIn);
    // One millisecond past the window fails, while a take() exactly at the bound still succeeded
    // above.
    clock += kBrowserSignInWindowMs + 1;
    EXPECT_FALSE(links.take(LinkRequest::browserSignIn)) << "too late";
    EXPECT_FALSE(links.take(LinkRequest::browserSignIn));

    links.expect(LinkRequest::zaridoLogin);
    links.clear();
    EXPECT_FALSE(links.take(LinkRequest::zaridoLogin)) << "forgotten";
}

TEST(LinkRequestsTest, TwoProgramsDoNotShareTheirRequests)
{
    LinkRequests first;
    LinkRequests second;
    first.expect(LinkRequest::browserSignIn);
    EXPECT_FALSE(second.take(LinkRequest::browserSignIn));
    EXPECT_TRUE(first.take(LinkRequest::browserSignIn));
}

} // namespace
