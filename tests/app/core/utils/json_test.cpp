/*
 * Checks the limits and text rules of the json helpers. Parsing refuses nesting beyond maxDepth
 * and objects with more than maxMembers keys, and reports these like malformed text, as
 * JsonDecodeError. Objects keep the order in which their keys first appeared, which the dumps show
 * again. Bytes that are not UTF-8 are an error when parsed but become replacement characters when
 * a value is made or dumped.
 */
#include "core/utils/json.h"
#include "core/utils/json_limits.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

// Wraps the number 1 in depth levels; depth 2 gives "[[1]]", and with "{\"a\":" and "}" it gives
// {"a":{"a":1}}.
std::string nested(int depth, const char *open = "[", const char *close = "]")
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += open;
    s += "1";
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

TEST(JsonParse, ReadsNestingUpToTheLimit)
{
    const Json j = json::parse(nested(json::maxDepth));
    EXPECT_EQ(json::dumpText(j), nested(json::maxDepth));
}

TEST(JsonParse, RefusesDeeperNestingAsADecodeError)
{
    // Far deeper than the stack takes when read or written recursively.
    for (const std::string &text : {nested(json::maxDepth + 1), nested(1'000'000),
                                    nested(200'000, "{\"a\":", "}"), std::string(500'000, '[')}) {
        // The last text has no closing brackets at all, yet it too must end in this error and not
        // in a stack overflow. tryParse() gives an empty result for the same texts instead of
        // raising.
        EXPECT_THROW(json::parse(text), JsonDecodeError);
        EXPECT_FALSE(json::tryParse(text).has_value());
    }
}

// Each value is its position in the text. From repeatFrom on the names start over at k0, so a
// count of 6 with repeatFrom 3 gives k0, k1, k2 with 0, 1, 2 and then the same keys with 3, 4, 5.
// With -1 no name repeats.
std::string objectWithKeys(int count, int repeatFrom = -1)
{
    std::string s = "{";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            s += ',';
        const int name = repeatFrom >= 0 && i >= repeatFrom ? i - repeatFrom : i;
        s += "\"k" + std::to_string(name) + "\":" + std::to_string(i);
    }
    return s + "}";
}

TEST(JsonParse, ObjectsUpToTheKeyLimitAreReadInOrderAndLargerOnesRefused)
{
    const Json full = json::parse(objectWithKeys(json::maxMembers));
    ASSERT_EQ(full.size(), size_t(json::maxMembers));
    EXPECT_EQ(full.begin().key(), "k0");
    EXPECT_EQ(full.back(), json::maxMembers - 1);
    EXPECT_EQ(full["k4321"], 4321);

    // One more key, also inside an array or below another object.
    for (const std::string &text : {objectWithKeys(json::maxMembers + 1),
                                    "[1," + objectWithKeys(json::maxMembers + 1) + "]",
                                    "{\"a\":" + objectWithKeys(3 * json::maxMembers) + "}"}) {
        // Caught by hand instead of with EXPECT_THROW because the message, which names the limit,
        // is checked too.
        try {
            json::parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonDecodeError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("JSON object with more than %1 keys").arg(json::maxMembers));
        }
    }
    // Many objects each below the limit are fine.
    std::string many = "[";
    for (int i = 0; i < 50; ++i)
        many += (i ? "," : "") + objectWithKeys(1000);
    // Keys are counted for each object alone: these 50 objects hold 50,000 keys together and still
    // parse.
    EXPECT_EQ(json::parse(many + "]").size(), 50u);
}

TEST(JsonParse, ARepeatedKeyKeepsItsFirstPlaceAndTakesTheLastValue)
{
    // Small objects and ones past the size where keys are indexed.
    for (const int keys : {3, 8, 9, 40}) {
        SCOPED_TRACE(keys);
        const Json j = json::parse(objectWithKeys(2 * keys, keys));
        ASSERT_EQ(j.size(), size_t(keys));
        int place = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++place) {
            EXPECT_EQ(it.key(), "k" + std::to_string(place));
            // The second round of values wins: for 3 keys, k0 ends as 3, k1 as 4 and k2 as 5.
            EXPECT_EQ(it.value(), keys + place);
        }
    }
    EXPECT_EQ(json::dumpText(json::parse(std::string(R"({"b":1,"a":{"x":[1,{"y":2}]},"b":3})"))),
              R"({"b":3,"a":{"x":[1,{"y":2}]}})");
}

TEST(JsonParse, BracketsInsideStringsDoNotCount)
{
    const std::string brackets(1000, '[');
    // The escaped quote stands between the two runs of brackets. A depth count that took it for
    // the end of the string would see the second thousand as nesting.
    const std::string text = "{\"a\":\"" + brackets + "\\\"" + brackets + "\"}";
    const Json j = json::parse(text);
    EXPECT_EQ(j["a"].get<std::string>(), brackets + "\"" + brackets);
}

TEST(JsonParse, MalformedTextAndInvalidUtf8AreDecodeErrors)
{
    // Among these are a byte that cannot occur in UTF-8, a broken two-byte sequence inside a key,
    // half of a surrogate pair, and text after a complete value.
    const std::string cases[] = {"", "{", "[1,]", "{\"a\":}", "nul", "\"\xff\"", "{\"\xc3\x28\":1}",
                                 "\"\\ud800\"", "[1] x"};
    for (const auto &text : cases) {
        SCOPED_TRACE(text);
        try {
            json::parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonDecodeError &e) {
            // The message is valid text even when it quotes the bad bytes.
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_NO_THROW(json::dumpText(Json(e.message().toStdString())));
        }
    }
}

TEST(JsonDump, WritesInvalidUtf8WithReplacementCharacters)
{
    Json j = Json::object();
    j["name"] = std::string("Kick \xff\xfe end");
    // Each of the two bad bytes gets its own replacement character; they are not merged into one.
    EXPECT_EQ(json::dumpText(j), "{\"name\":\"Kick \xef\xbf\xbd\xef\xbf\xbd end\"}");
    EXPECT_EQ(json::dump(j), QStringLiteral("{\"name\":\"Kick \uFFFD\uFFFD end\"}"));
}

TEST(JsonTextValue, ReplacesBytesThatAreNotUtf8)
{
    const Json v = json::textValue(QByteArray("ok \x80 done"));
    EXPECT_EQ(v.get<std::string>(), "ok \xef\xbf\xbd done");
    EXPECT_EQ(json::textValue(std::string("plain")), Json("plain"));
}

TEST(JsonTextOf, StringAsItsTextElseTheCompactDump)
{
    EXPECT_EQ(json::textOf(Json("a \"b\"")), QStringLiteral("a \"b\""));
    // A double keeps its ".0", so it cannot be mistaken for an integer.
    EXPECT_EQ(json::textOf(Json(-90.0)), QStringLiteral("-90.0"));
    EXPECT_EQ(json::textOf(Json(nullptr)), QStringLiteral("null"));
    EXPECT_EQ(json::textOf(Json{{"x", 1}, {"a", true}}), QStringLiteral("{\"x\":1,\"a\":true}"));
}

} // namespace
} // namespace velto
