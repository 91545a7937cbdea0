/*
 * Feeds fractional, huge, infinite and not-a-number doubles through the holder's setters and
 * checks the whole numbers proToolsStripSettings derives from them. A value in range loses its
 * fraction toward zero, so -42.9 gives -42. One that an int cannot hold falls back to the default
 * of its own field: -90, 4000, 336 or 336.
 */
#include "state/engine_values.h"
#include "state/instrument_notifier.h"

#include "support/app_environment.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto;

namespace {

// The preference file or an import preset may hold any number; the values
// handed to Pro Tools are whole numbers that an int holds.
TEST(EngineValuesTest, StripSettingsOutOfAnIntsRangeTakeTheirDefaults)
{
    test::AppEnvironment env;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The edge case is 2147483647.5: it exceeds the largest int, yet its whole part fits, so it is
    // kept as 2147483647 while 3e9 is replaced.
    const struct {
        double threshold, duration, clipStart, clipEnd;
        StripSilenceSettings expected;
    } cases[] = {
        {-42.9, 1500.7, 10.2, -3.9, {-42, 1500, 10, -3}},
        {1e300, -1e300, nan, inf, {-90, 4000, 336, 336}},
        {-inf, 3e9, -3e9, 2147483647.5, {-90, 4000, 336, 2147483647}},
    };
    for (const auto &c : cases) {
        InstrumentNotifier settings;
        settings.setStripThreshold(c.threshold);
        settings.setStripDuration(c.duration);
        settings.setClipStart(c.clipStart);
        settings.setClipEnd(c.clipEnd);
        const StripSilenceSettings s = proToolsStripSettings(settings);
        EXPECT_EQ(s.threshold, c.expected.threshold) << c.threshold;
        EXPECT_EQ(s.duration, c.expected.duration) << c.duration;
        EXPECT_EQ(s.clipStart, c.expected.clipStart) << c.clipStart;
        EXPECT_EQ(s.clipEnd, c.expected.clipEnd) << c.clipEnd;
    }
}

} // namespace
