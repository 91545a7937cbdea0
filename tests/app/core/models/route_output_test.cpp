/*
 * Checks how a route is shown, stored and read back, and how a missing route is represented. The
 * stored name keeps its activity marker; only getDisplayName() strips it, so the JSON tests
 * compare the raw text.
 */
#include "core/models/record_json.h"
#include "core/models/route_output.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// A marker is removed together with the blank after it, so "Drums Active. Bus" leaves "Drums " and
// "Bus". With two blanks, "Active.  Bus" first becomes " Bus", and the separate rule for one
// leading blank then gives "Bus".
TEST(RouteOutputTest, DisplayNameDropsMarkers)
{
    struct Case {
        const char *name;
        const char *shown;
    };
    const Case cases[] = {
        {"Active. Bus 1-2", "Bus 1-2"},
        {"Inactive. Out 3-4", "Out 3-4"},
        {"Drums Active. Bus", "Drums Bus"},          // in the middle: sides joined
        {"Active! Bus", "Bus"},                       // any character in place of the full stop
        {"active. Bus", "active. Bus"},               // lower case: left alone
        {"  Bus", " Bus"},                            // one leading blank only
        {"Active.  Bus", "Bus"},                      // marker, then one blank
        {"Active. Inactive. Verb", "Verb"},
        {"Reverb", "Reverb"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RouteOutput(QString::fromUtf8(c.name), QStringLiteral("bus")).getDisplayName(),
                  QString::fromUtf8(c.shown))
            << c.name;
}

TEST(RouteOutputTest, JsonRoundTripsAndDefaults)
{
    struct Case {
        RouteOutput route;
        const char *json;
    };
    const Case cases[] = {
        {RouteOutput(QStringLiteral("Active. Bus 1"), QStringLiteral("bus")),
         R"({"name":"Active. Bus 1","type":"bus"})"},
        {RouteOutput(QStringLiteral("Out 1-2"), QStringLiteral("out")), R"({"name":"Out 1-2","type":"out"})"},
        {RouteOutput(QStringLiteral("Verb"), std::nullopt), R"({"name":"Verb","type":null})"},
    };
    // The type is written as null when there is none, so the key is present either way.
    for (const auto &c : cases) {
        EXPECT_EQ(c.route.toJson().dump(), c.json);
        EXPECT_EQ(RouteOutput::fromJson(c.route.toJson()), c.route);
    }
    // Absent and null are accepted for a route's fields, but a value of another type is an error,
    // as is a record that is not an object.
    EXPECT_EQ(RouteOutput::fromJson(Json::object()), RouteOutput(QString(), std::nullopt));
    EXPECT_EQ(RouteOutput::fromJson(Json{{"name", nullptr}}).name, QString());
    EXPECT_THROW(RouteOutput::fromJson(Json{{"name", 1}}), RecordFormatError);
    EXPECT_THROW(RouteOutput::fromJson(Json{{"type", false}}), RecordFormatError);
    EXPECT_THROW(RouteOutput::fromJson(Json::array()), RecordFormatError);
}

TEST(RouteOutputTest, AnAbsentDestinationIsNull)
{
    const RouteOutput out(QStringLiteral("Out 1-2"), QStringLiteral("out"));
    std::optional<RouteOutput> none;
    // No route is an explicit null, which reads back as none through the same key.
    EXPECT_EQ(optionalRouteToJson(none), Json(nullptr));
    EXPECT_FALSE(optionalRouteFromJson(Json{{"outputRoute", nullptr}}, "outputRoute"));
    EXPECT_EQ(optionalRouteFromJson(Json{{"outputRoute", out.toJson()}}, "outputRoute"), out);
}

} // namespace
