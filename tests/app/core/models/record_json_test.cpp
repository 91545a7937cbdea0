/*
 * Pins down how the field:: readers treat a JSON object: absent and null give the fallback, a
 * wrong type throws RecordFormatError, and the required readers throw for missing values too. One
 * object holds a value of each kind, and the checks read it through different readers, first the
 * accepted reads and then the failing ones.
 */
#include "core/models/record_json.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Missing (absent or null) gives the fallback; a value of another type fails.
TEST(RecordJsonTest, TypedReads)
{
    const Json j = {{"text", "a"},     {"null", nullptr}, {"flag", true},      {"int", 7},
                    {"real", 7.9},     {"big", 5e9},      {"neg", -3},         {"list", {"x", "y"}},
                    {"mixed", {"x", 1}}, {"map", {{"k", 1}}}, {"huge", 18446744073709551615u}};
    EXPECT_EQ(field::text(j, "text"), QStringLiteral("a"));
    EXPECT_EQ(field::text(j, "null", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(field::text(j, "absent", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(field::optionalText(j, "null").has_value());
    EXPECT_TRUE(field::flag(j, "flag", false));
    EXPECT_TRUE(field::flag(j, "null", true));
    // The fraction is cut off, not rounded: 7.9 gives 7.
    EXPECT_EQ(field::integer(j, "real", 0), 7);
    EXPECT_EQ(field::int32(j, "int", 0), 7);
    EXPECT_EQ(field::int32(j, "neg", 0), -3);
    // A negative number is taken as its 32-bit pattern, so -3 becomes 0xFFFFFFFD.
    EXPECT_EQ(field::argb(j, "neg", 0), 0xFFFFFFFDu);
    EXPECT_EQ(field::textList(j, "list"), (QStringList{"x", "y"}));
    EXPECT_TRUE(field::textList(j, "absent").isEmpty());
    EXPECT_EQ(field::map(j, "map")["k"], 1);
    EXPECT_EQ(field::map(j, "null"), Json::object());
    EXPECT_TRUE(field::list(j, "null").empty());

    EXPECT_THROW(field::text(j, "int"), RecordFormatError);
    EXPECT_THROW(field::requiredText(j, "null"), RecordFormatError);
    EXPECT_THROW(field::flag(j, "text", false), RecordFormatError);
    EXPECT_THROW(field::integer(j, "text", 0), RecordFormatError);
    // 18446744073709551615 is above the signed 64-bit maximum and must fail instead of wrapping to
    // -1.
    EXPECT_THROW(field::integer(j, "huge", 0), RecordFormatError);
    // 5e9 is whole but exceeds 2147483647.
    EXPECT_THROW(field::int32(j, "big", 0), RecordFormatError);
    EXPECT_THROW(field::requiredInteger(j, "absent"), RecordFormatError);
    // One element that is not text fails the whole list.
    EXPECT_THROW(field::textList(j, "mixed"), RecordFormatError);
    EXPECT_THROW(field::map(j, "list"), RecordFormatError);
    EXPECT_THROW(field::list(j, "map"), RecordFormatError);
    EXPECT_THROW(field::listValue(Json("x"), "tracks"), RecordFormatError);
    EXPECT_THROW(field::object(Json::array(), "Thing"), RecordFormatError);
}

} // namespace
