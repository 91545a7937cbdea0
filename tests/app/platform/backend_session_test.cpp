/*
 * Checks how a session's end is worked out from a token reply and a given time, at the far ends of
 * the 64-bit range, and that a session without a lifetime passes through JSON unchanged. The time
 * is an argument throughout, so no result depends on the real clock.
 */
#include "platform/backend_session.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto;

namespace {

constexpr qint64 kNow = 1'700'000'000;
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Copies the case's keys over the common fields, so an empty object gives a reply without a
// lifetime.
Json reply(const Json &lifetime)
{
    Json j{{"access_token", "a"}, {"refresh_token", "r"}, {"token_type", "bearer"}};
    for (auto it = lifetime.begin(); it != lifetime.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

TEST(BackendSessionTest, LifetimesAtTheEndsOfTheRangeNeitherWrapNorEndTheSession)
{
    // kNow + kMax would overflow, so the end stops at kMax; the smallest value added to the
    // positive kNow still fits and lies far in the past. A lifetime of 0 ends at kNow and already
    // counts as expired.
    const struct {
        Json lifetime;
        std::optional<qint64> expiresAt;
        bool expired;
    } cases[] = {
        {Json{{"expires_in", 3600}}, kNow + 3600, false},
        {Json{{"expires_in", kMax}}, kMax, false},
        {Json{{"expires_in", std::numeric_limits<qint64>::min()}}, kNow + std::numeric_limits<qint64>::min(), true},
        {Json{{"expires_in", 0}}, kNow, true},
        {Json{{"expires_at", kMax}}, kMax, false},
    };
    for (const auto &c : cases) {
        const auto session = BackendSession::fromJson(reply(c.lifetime), kNow);
        ASSERT_TRUE(session) << c.lifetime.dump();
        EXPECT_EQ(session->expiresAt, c.expiresAt) << c.lifetime.dump();
        EXPECT_EQ(session->isExpired(kNow), c.expired) << c.lifetime.dump();
    }
}

TEST(BackendSessionTest, ASessionWithoutALifetimeIsStoredAndRestoredWithoutOne)
{
    const auto session = BackendSession::fromJson(reply(Json::object()), kNow);
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->expiresAt);
    const Json stored = session->toJson();
    EXPECT_FALSE(stored.contains("expires_in")) << stored.dump();
    EXPECT_FALSE(stored.contains("expires_at")) << stored.dump();

    const auto restored = BackendSession::fromJson(stored, kNow + 86400);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->expiresAt);
    EXPECT_FALSE(restored->isExpired(kNow + 86400));

    // With a lifetime, both are stored and the end is kept as it was.
    const auto timed = BackendSession::fromJson(reply(Json{{"expires_in", 3600}}), kNow);
    const auto back = BackendSession::fromJson(timed->toJson(), kNow + 100);
    // Read 100 seconds later, the end is still kNow + 3600 and not kNow + 3700: the stored end
    // wins over a new sum.
    EXPECT_EQ(back->expiresAt, kNow + 3600);
    EXPECT_EQ(back->expiresIn, 3600);
}

} // namespace
