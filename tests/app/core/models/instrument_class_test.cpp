/*
 * Checks instrument types and the classes that group them: their JSON form, their equality and the
 * lookup of a class by text. A type is identified by its id alone, so the tests compare names and
 * custom flags separately wherever they matter. A missing name falls back to the id in both
 * records, while the keys without a sensible fallback must be present.
 */
#include "core/models/instrument_class.h"
#include "core/models/record_json.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(InstrumentTypeTest, JsonFormAndEquality)
{
    const InstrumentType custom = InstrumentType::custom(QStringLiteral("808"), QStringLiteral("Sub 808"));
    EXPECT_EQ(custom.toJson().dump(), R"({"id":"808","name":"Sub 808","isCustom":true})");
    const InstrumentType back = InstrumentType::fromJson(custom.toJson());
    EXPECT_EQ(back.name, custom.name);
    EXPECT_TRUE(back.isCustom);

    // With just an id, the name is taken from it and the type counts as not custom.
    const InstrumentType onlyId = InstrumentType::fromJson(Json{{"id", "Kick"}});
    EXPECT_EQ(onlyId.name, QStringLiteral("Kick"));
    EXPECT_FALSE(onlyId.isCustom);

    // Equal by id alone.
    EXPECT_EQ(InstrumentType::custom(QStringLiteral("Kick"), QStringLiteral("My kick")), onlyId);
    // Ids are compared with case, unlike the text lookup of a class tested further down.
    EXPECT_FALSE(InstrumentType(QStringLiteral("Kick"), QStringLiteral("Kick")) ==
                 InstrumentType(QStringLiteral("kick"), QStringLiteral("Kick")));

    // The id is required and must be text. The custom flag may be absent, but if present it must
    // be a boolean.
    for (const Json &bad : {Json::object(), Json{{"name", "Kick"}}, Json{{"id", 1}},
                            Json{{"id", "a"}, {"isCustom", "yes"}}})
        EXPECT_THROW(InstrumentType::fromJson(bad), RecordFormatError) << bad.dump();
}

TEST(InstrumentClassTest, RoundTripAndDefaults)
{
    const InstrumentClass drums(0xFF112233, QStringLiteral("drums"),
                                {InstrumentType(QStringLiteral("Kick"), QStringLiteral("Kick")),
                                 InstrumentType::custom(QStringLiteral("808"), QStringLiteral("Sub"))},
                                QStringLiteral("Drums"), QStringLiteral("Drum Bus"));
    const Json j = drums.toJson();
    // The colour is written as an unsigned number: 0xFF112233 is 4279312947, which does not fit a
    // signed 32-bit integer.
    EXPECT_EQ(j.dump(), R"({"id":"drums","name":"Drums","color":4279312947,"route":"Drum Bus",)"
                        R"("types":[{"id":"Kick","name":"Kick","isCustom":false},)"
                        R"({"id":"808","name":"Sub","isCustom":true}]})");
    const InstrumentClass back = InstrumentClass::fromJson(j);
    EXPECT_EQ(back, drums);
    // Equality of types ignores name and flag, so the comparison above could pass with both lost.
    // They are checked one by one here.
    EXPECT_EQ(back.types[1].name, QStringLiteral("Sub"));
    EXPECT_TRUE(back.types[1].isCustom);

    // Name and route are left out. The name reads as the id, and toJson then writes that fallback
    // as a real name. The route becomes an empty string.
    const Json bare = Json{{"id", "bass"}, {"color", 4278190080u}, {"types", Json::array()}};
    const InstrumentClass b = InstrumentClass::fromJson(bare);
    EXPECT_EQ(b.getName(), QStringLiteral("bass"));
    EXPECT_EQ(b.route, QString());
    EXPECT_EQ(b.toJson()["name"], "bass");

    const Json bad[] = {
        Json{{"color", 1}, {"types", Json::array()}},               // no id
        Json{{"id", "x"}, {"types", Json::array()}},                // no colour
        Json{{"id", "x"}, {"color", 1}},                            // no types
        Json{{"id", "x"}, {"color", "1"}, {"types", Json::array()}},
        Json{{"id", "x"}, {"color", 1}, {"types", Json::array()}, {"route", 3}},
    };
    for (const auto &j2 : bad)
        EXPECT_THROW(InstrumentClass::fromJson(j2), RecordFormatError) << j2.dump();
}

TEST(InstrumentClassTest, MatchesInstrumentTypeIgnoringCase)
{
    const InstrumentClass drums(0xFF000000, QStringLiteral("drums"),
                                {InstrumentType(QStringLiteral("Kick"), QStringLiteral("Kick"))});
    const InstrumentClass named(0xFF000000, QStringLiteral("d1"), {}, QStringLiteral("Drums"));
    struct Case {
        const InstrumentClass *category;
        const char *text;
        bool matches;
    };
    // The class without a name answers to its id "drums" as well as to its type. Once a name is
    // set, it takes the place of the id, so "d1" no longer matches. Empty text does not match the
    // class that has no types.
    const Case cases[] = {
        {&drums, "KICK", true}, {&drums, "kick", true}, {&drums, "drums", true}, {&drums, "Snare", false},
        {&named, "drums", true}, {&named, "d1", false}, {&named, "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.category->matchesInstrumentType(QString::fromUtf8(c.text)), c.matches) << c.text;
}

} // namespace
