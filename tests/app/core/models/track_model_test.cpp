/*
 * Checks the track record: its type codes and names, its JSON form, its colour text, its copies
 * and the comparison of a session's tracks with those of a print. Reading is lenient for unknown
 * type names and malformed colours, which get a fallback, and strict for other fields of the wrong
 * type. The parent is known only in memory: neither the JSON form nor copyWith() carries it, so
 * the expected values clear it first.
 */
#include "core/models/record_json.h"
#include "core/models/track_model.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// selected and isExportable are the opposite of what an empty map reads as, so losing either one
// shows in a round trip. The type is a parameter because the round trip runs once for each track
// type.
TrackModel sampleTrack(TrackType type)
{
    return TrackModel({.id = QStringLiteral("1001"),
                       .name = QStringLiteral("Kick In"),
                       .type = type,
                       .category = QStringLiteral("drums"),
                       .input = QStringLiteral("In 1"),
                       .output = QStringLiteral("Bus 3-4"),
                       .color = 0x66151515,
                       .selected = true,
                       .isExportable = false,
                       .channelLabel = QStringLiteral("Kick"),
                       .parent = QStringLiteral("DRUMS")});
}

TEST(TrackTypeTest, CodesNamesAndTexts)
{
    struct Case {
        TrackType type;
        int code;
        const char *name;
        const char *text;
    };
    const Case cases[] = {
        {TrackType::routingFolder, 15, "routingFolder", "TrackType.routingFolder"},
        {TrackType::aux, 3, "aux", "TrackType.aux"},
        {TrackType::audio, 2, "audio", "TrackType.audio"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(trackTypeCode(c.type), c.code);
        EXPECT_EQ(trackTypeFromInt(c.code), c.type);
        EXPECT_EQ(trackTypeName(c.type), QString::fromUtf8(c.name));
        EXPECT_EQ(trackTypeText(c.type), QString::fromUtf8(c.text));
    }
    // A code that belongs to no type gives audio instead of an error. The sign matters: 15 is a
    // routing folder, -15 is not.
    for (int other : {0, 1, 4, 16, -15})
        EXPECT_EQ(trackTypeFromInt(other), TrackType::audio) << other;
}

TEST(TrackTypeTest, NamesReadFromJsonAndPtsl)
{
    struct Case {
        const char *text;
        TrackType expected;
    };
    // The JSON reader takes both the short name and the TT_ name. Case counts, so "Aux" matches
    // neither form and falls back to audio, as unknown text does.
    const Case cases[] = {
        {"routingFolder", TrackType::routingFolder}, {"TT_RoutingFolder", TrackType::routingFolder},
        {"aux", TrackType::aux},                     {"TT_Aux", TrackType::aux},
        {"audio", TrackType::audio},                 {"TT_Audio", TrackType::audio},
        {"Aux", TrackType::audio},                   {"RoutingFolder", TrackType::audio},
        {"", TrackType::audio},                      {"TT_Midi", TrackType::audio},
    };
    for (const auto &c : cases) {
        Json j = {{"type", c.text}};
        EXPECT_EQ(TrackModel::fromJson(j).type, c.expected) << c.text;
    }
    // The PTSL reader takes the TT_ names alone, so the short "aux" is unknown to it and becomes
    // audio.
    EXPECT_EQ(trackTypeFromPtslName(QStringLiteral("aux")), TrackType::audio);
    EXPECT_EQ(trackTypeFromPtslName(QStringLiteral("TT_RoutingFolder")), TrackType::routingFolder);
}

TEST(TrackModelTest, JsonFormHasKeysInOrderAndHexColour)
{
    const Json j = sampleTrack(TrackType::aux).toJson();
    // Comparing the whole text fixes the key order too. The colour is bare hexadecimal, without a
    // 0x prefix.
    EXPECT_EQ(j.dump(),
              R"({"id":"1001","name":"Kick In","type":"aux","category":"drums","input":"In 1",)"
              R"("output":"Bus 3-4","color":"66151515","selected":true,"exportable":false,)"
              R"("channelLabel":"Kick"})");
}

TEST(TrackModelTest, RoundTripKeepsEverythingButTheParent)
{
    for (TrackType type : {TrackType::routingFolder, TrackType::aux, TrackType::audio}) {
        const TrackModel source = sampleTrack(type);
        const TrackModel back = TrackModel::fromJson(source.toJson());
        TrackModel expected = source;
        // The source has the parent "DRUMS", which the form does not hold, so the expected track
        // must lose it before the comparison.
        expected.parent.clear();
        EXPECT_EQ(back, expected) << trackTypeName(type).toStdString();
        EXPECT_TRUE(back.parent.isEmpty());
    }
}

TEST(TrackModelTest, EmptyMapGivesDefaultsAndAFreshId)
{
    const Json empty = Json::object();
    // The same map is read twice to show that the generated id belongs to the read and not to the
    // map.
    const TrackModel a = TrackModel::fromJson(empty);
    const TrackModel b = TrackModel::fromJson(empty);
    EXPECT_EQ(a.name, QString());
    EXPECT_EQ(a.type, TrackType::audio);
    EXPECT_EQ(a.color, 0xFF000000u);
    EXPECT_FALSE(a.selected);
    EXPECT_TRUE(a.exportable);
    EXPECT_TRUE(a.category.isEmpty() && a.input.isEmpty() && a.output.isEmpty());
    EXPECT_TRUE(a.channelLabel.isEmpty());
    // A fresh UUID v4 text each time.
    EXPECT_EQ(a.id.size(), 36);
    // In the 8-4-4-4-12 layout, index 14 is the first digit of the third group, which holds the
    // UUID version. The length of 36 means the text has no braces.
    EXPECT_EQ(a.id.at(14), QLatin1Char('4'));
    EXPECT_NE(a.id, b.id);
    // A null id reads as missing.
    EXPECT_EQ(TrackModel::fromJson(Json{{"id", nullptr}}).id.size(), 36);
}

TEST(TrackModelTest, ColourTextForms)
{
    struct Case {
        Json value;
        quint32 expected;
    };
    // The text is read as hexadecimal and falls back to opaque black when it cannot be. A JSON
    // number goes the same way through its decimal digits: 255 becomes the text "255" and so
    // 0x255, which is 597. No value here throws, unlike a mistyped name or id.
    const Case cases[] = {
        {"66151515", 0x66151515u},
        {"ff00ff", 0x00FF00FFu},          // six digits: alpha 0
        {"FFAB0012", 0xFFAB0012u},
        {"zz", 0xFF000000u},              // not hexadecimal
        {"", 0xFF000000u},
        {"0x10", 0xFF000000u},
        {"1ffffffff", 0xFF000000u},       // beyond 32 bits
        {255, 0x255u},                    // a number read through its decimal text
        {-1, 0xFF000000u},
        {nullptr, 0xFF000000u},
        {true, 0xFF000000u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrackModel::fromJson(Json{{"color", c.value}}).color, c.expected) << c.value.dump();

    TrackModel t;
    // The short text "abc" still reads back as 0x00000ABC, so dropping the zeros loses nothing.
    t.color = 0x00000ABC;
    EXPECT_EQ(t.toJson()["color"], "abc"); // no leading zeros
    EXPECT_EQ(TrackModel::fromJson(t.toJson()).color, 0x00000ABCu);
}

TEST(TrackModelTest, ExportableAndTypeErrors)
{
    EXPECT_TRUE(TrackModel::fromJson(Json::object()).exportable);
    EXPECT_FALSE(TrackModel::fromJson(Json{{"exportable", false}}).exportable);

    // exportable may be absent but not null, while a null id counts as missing. A numeric type is
    // also refused here, though an unknown type name would read as audio.
    const Json bad[] = {
        Json{{"exportable", nullptr}},
        Json{{"exportable", "yes"}},
        Json{{"name", 5}},
        Json{{"id", 17}},
        Json{{"selected", "true"}},
        Json{{"type", 3}},
        Json::array(),
        Json("track"),
    };
    for (const auto &j : bad)
        EXPECT_THROW(TrackModel::fromJson(j), RecordFormatError) << j.dump();
}

// Also guards new fields: a member that copyWith() forgets makes the final comparison fail once
// sampleTrack() gives it a value other than its default.
TEST(TrackModelTest, CopyWithDropsTheParentOnly)
{
    const TrackModel source = sampleTrack(TrackType::audio);
    const TrackModel copy = source.copyWith();
    EXPECT_EQ(copy.id, source.id);
    EXPECT_TRUE(copy.parent.isEmpty());
    TrackModel expected = source;
    expected.parent.clear();
    EXPECT_EQ(copy, expected);
}

// The result holds the session tracks that the print lacks, in session order. With c, a, x in the
// print and a, b, c, d in the session it is b, d: the order within the print has no effect, and x,
// which the session does not have, is ignored.
TEST(TrackModelTest, SessionTracksMissingFromPrint)
{
    auto track = [](const char *id) { return TrackModel({.id = QString::fromUtf8(id)}); };
    const TrackList session{track("a"), track("b"), track("c"), track("d")};
    auto ids = [](const TrackList &list) {
        QStringList out;
        for (const auto &t : list)
            out << t.id;
        return out;
    };
    // An empty print lacks every session track, so the whole session comes back.
    EXPECT_EQ(ids(sessionTracksMissingFromPrint({}, session)), ids(session));
    EXPECT_TRUE(sessionTracksMissingFromPrint(session, session).isEmpty());
    EXPECT_EQ(ids(sessionTracksMissingFromPrint({track("c"), track("a"), track("x")}, session)),
              (QStringList{"b", "d"}));
}

} // namespace
