/*
 * Checks naturalCompare(), which splits names into runs of digits and runs of other text and
 * compares them pair by pair. Digits count by value, so "Gtr 2" comes before "Gtr 10", and text
 * goes by code unit, so capitals come before small letters. Leading zeros make no difference.
 */
#include "core/utils/natural_order.h"

#include <QString>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Reduces a result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(NaturalOrderTest, ComparesRunsOfDigitsByValueAndOtherRunsByCodeUnit)
{
    struct Case {
        const char *a;
        const char *b;
        int expected;
    };
    const Case cases[] = {
        {"Gtr 2", "Gtr 10", -1},
        {"Gtr 1", "Gtr 1 L", -1},
        {"7 Up", "Bass", -1},
        {"Bass", "bass", -1},
        {"Take 007", "Take 7", 0},
        {"Zed", "apple", -1},
        {"Kick", "Kick", 0},
        {"", "A", -1},
        {"Vox", "Vox2", -1},
        {"a10b", "a10a", 1},
        // A text run compares as a whole: "ab" before "abc" before "abd".
        {"ab1", "abc", -1},
        // Runs past 64 bits still compare by value.
        {"take 20231201123045999999", "take 20231201123045999998", 1},
        {"take 000020231201123045999999", "take 20231201123045999999", 0},
        {"x 99999999999999999999", "x 100000000000000000000", -1},
        // Destination names.
        {"Bus 3 Drums", "Bus 30 FX", -1},
        {"Bus 10", "Bus 9", 1},
        {"Bus 9", "Bus 9 Verb", -1},
        {"Out 1-2", "Out 10-11", -1},
        {"Out 9-10", "Out 10-11", -1},
        {"bus 2", "Bus 10", 1},
        {"Bus 3", "Bus 3", 0},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(naturalCompare(a, b)), c.expected) << c.a << " vs " << c.b;
        // Swapping the names must flip the sign, as a sort needs; equal names stay at 0.
        EXPECT_EQ(sign(naturalCompare(b, a)), -c.expected) << c.b << " vs " << c.a;
    }
}

} // namespace
