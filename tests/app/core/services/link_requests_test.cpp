#include "core/services/link_requests.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(LinkRequestsTest, ALinkIsTakenOnceWithinItsBoundAndOnlyWhenAskedFor)
{
    qint64 clock = 1000;
    setLinkRequestClock([&clock] { return clock; });
    clearExpectedLinks();

    EXPECT_FALSE(takeExpectedLink(LinkRequest::zaridoLogin)) << "nobody asked";
    expectLink(LinkRequest::zaridoLogin);
    EXPECT_FALSE(takeExpectedLink(LinkRequest::browserSignIn)) << "another kind";
    EXPECT_TRUE(takeExpectedLink(LinkRequest::zaridoLogin));
    EXPECT_FALSE(takeExpectedLink(LinkRequest::zaridoLogin)) << "used up";

    expectLink(LinkRequest::zaridoLogin);
    clock += kZaridoLoginWindowMs;
    EXPECT_TRUE(takeExpectedLink(LinkRequest::zaridoLogin)) << "at the bound";
    expectLink(LinkRequest::browserSignIn);
    clock += kBrowserSignInWindowMs + 1;
    EXPECT_FALSE(takeExpectedLink(LinkRequest::browserSignIn)) << "too late";
    EXPECT_FALSE(takeExpectedLink(LinkRequest::browserSignIn));

    setLinkRequestClock(nullptr);
    clearExpectedLinks();
}

} // namespace
