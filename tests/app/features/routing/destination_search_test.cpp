/*
 * Checks how a list of destinations becomes the rows of a menu, and how a track gets its
 * destination without a pick. The search cases go from a typed query to a pattern, then to the
 * filtered, ordered and tagged entries, and last to the highlight and scroll position within them.
 * The routing cases first resolve one category's route against the destinations, then run the same
 * rule over a whole list of tracks with its fallback. The last case covers the line that describes
 * a track's audio format. The helpers below build destinations, tracks and categories, and flatten
 * menu entries to text so that order and tags are compared in one step.
 */
#include "features/routing/automatic_routing.h"
#include "features/routing/destination_search.h"

#include "state/instrument_notifier.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The type string is what sorts a destination into the outputs or the buses segment. Tests use the
// same name with both types to make duplicates.
RouteOutput out(const char *name) { return RouteOutput(QString::fromUtf8(name), QStringLiteral("out")); }
RouteOutput bus(const char *name) { return RouteOutput(QString::fromUtf8(name), QStringLiteral("bus")); }

// Writes an entry as its name, followed by a slash and the tag if it has one, as in "Out
// 1-2/Output". An expected text without a slash therefore also checks that the row has no tag.
QStringList shown(const QList<RouteEntry> &entries)
{
    QStringList texts;
    for (const RouteEntry &e : entries)
        texts.append(e.destination.getDisplayName() + (e.tag.isEmpty() ? QString() : u'/' + e.tag));
    return texts;
}

// The characters must follow each other with nothing but blanks between. "ut1" is found in "Out
// 1-2" across the blank, while "o1" is not, because "ut" stands between. Case and blanks in the
// query do not count, signs such as "(" and "+" stand for themselves, and a leading "Active. " is
// not part of the searched name.
TEST(DestinationSearchTest, TheQueryMatchesItsCharactersInOrderWithOnlyBlanksBetween)
{
    struct Case {
        QString query;
        QString name;
        bool matches;
    };
    const Case cases[] = {
        {QStringLiteral("bus1"), QStringLiteral("Bus 1"), true},
        {QStringLiteral("bus1"), QStringLiteral("Bus 12"), true},
        {QStringLiteral("ut1"), QStringLiteral("Out 1-2"), true},
        {QStringLiteral("o1"), QStringLiteral("Out 1-2"), false},
        {QStringLiteral("o1"), QStringLiteral("Bus 1"), false},
        {QStringLiteral("  BUS 1 "), QStringLiteral("Bus 1"), true},
        {QStringLiteral("B u\ts 1"), QStringLiteral("bus1"), true},
        {QStringLiteral("(1"), QStringLiteral("Verb (1)"), true},
        {QStringLiteral("(1"), QStringLiteral("Verb 1"), false},
        {QStringLiteral("(1"), QStringLiteral("Verb ( 1)"), true},
        {QStringLiteral("a.b"), QStringLiteral("axb"), false},
        {QStringLiteral("a+"), QStringLiteral("aa"), false},
        {QStringLiteral("a+"), QStringLiteral("A+ bus"), true},
        {QStringLiteral("vox"), QStringLiteral("Active. Vox Bus"), true},
        {QStringLiteral("active"), QStringLiteral("Active. Vox Bus"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.query + QStringLiteral(" in ") + c.name).toStdString());
        const auto pattern = destinationSearchPattern(c.query);
        // Stops the test here, since the next line dereferences the pattern.
        ASSERT_TRUE(pattern);
        // The UTF-8 copy of the name lives until the end of the whole expression, so the pointer
        // handed to the helper stays valid while the destination is built.
        EXPECT_EQ(destinationMatches(*pattern, out(c.name.toUtf8().constData())), c.matches);
    }
    // A query of blanks gives no pattern at all, which lets a caller tell "not searching" from
    // "nothing matches".
    EXPECT_FALSE(destinationSearchPattern(QStringLiteral("   ")));
}

TEST(DestinationSearchTest, EntriesFollowTheSegmentOrTheSearch)
{
    // Outputs and buses are mixed on purpose, so that a segment has to filter and a search has to
    // regroup.
    const RouteOutputList all = {out("Out 1-2"), bus("Bus 1"), out("Out 3-4"), bus("Bus 12"), bus("Verb")};
    EXPECT_EQ(shown(routingMenuEntries({}, RouteSegment::outputs, all)),
              (QStringList{QStringLiteral("Out 1-2"), QStringLiteral("Out 3-4")}));
    EXPECT_EQ(shown(routingMenuEntries({}, RouteSegment::buses, all)),
              (QStringList{QStringLiteral("Bus 1"), QStringLiteral("Bus 12"), QStringLiteral("Verb")}));
    // Searching ignores the segment and tags the rows, outputs first.
    EXPECT_EQ(shown(routingMenuEntries(QStringLiteral("1"), RouteSegment::buses, all)),
              (QStringList{QStringLiteral("Out 1-2/Output"), QStringLiteral("Bus 1/Bus"), QStringLiteral("Bus 12/Bus")}));
    // The export list is one run of names without tags. "Bus 12" therefore comes before "Out 1-2"
    // here, though the routing search puts outputs first.
    EXPECT_EQ(shown(exportMenuEntries(QStringLiteral("1"), all)),
              (QStringList{QStringLiteral("Bus 1"), QStringLiteral("Bus 12"), QStringLiteral("Out 1-2")}));
    // With no query the export list leaves out neither kind, so all five destinations are there.
    EXPECT_EQ(shown(exportMenuEntries({}, all)).size(), 5);
}

// Every menu lists names with numbers by the numbers' value, whatever
// order the DAW read them in.
TEST(DestinationSearchTest, MenusListDestinationsInNaturalOrder)
{
    // Compared as plain text, "Bus 10" would come before "Bus 3 Drums" and "Out 10-11" before "Out
    // 9-10". The reading order is shuffled too, so neither order can pass by chance.
    const RouteOutputList read = {bus("Bus 30 FX"), out("Out 9-10"), bus("Bus 10"), bus("Bus 3 Drums"),
                                  out("Out 1-2"),   bus("Bus 9"),     out("Out 10-11")};
    EXPECT_EQ(shown(routingMenuEntries({}, RouteSegment::buses, read)),
              (QStringList{QStringLiteral("Bus 3 Drums"), QStringLiteral("Bus 9"), QStringLiteral("Bus 10"),
                           QStringLiteral("Bus 30 FX")}));
    EXPECT_EQ(shown(routingMenuEntries({}, RouteSegment::outputs, read)),
              (QStringList{QStringLiteral("Out 1-2"), QStringLiteral("Out 9-10"), QStringLiteral("Out 10-11")}));
    // Searching: the outputs first, each group in natural order.
    EXPECT_EQ(shown(routingMenuEntries(QStringLiteral("1"), RouteSegment::buses, read)),
              (QStringList{QStringLiteral("Out 1-2/Output"), QStringLiteral("Out 9-10/Output"),
                           QStringLiteral("Out 10-11/Output"), QStringLiteral("Bus 10/Bus")}));
    // Outputs and buses are sorted together. The buses come first only because their names do.
    EXPECT_EQ(shown(exportMenuEntries({}, read)),
              (QStringList{QStringLiteral("Bus 3 Drums"), QStringLiteral("Bus 9"), QStringLiteral("Bus 10"),
                           QStringLiteral("Bus 30 FX"), QStringLiteral("Out 1-2"), QStringLiteral("Out 9-10"),
                           QStringLiteral("Out 10-11")}));
}

TEST(DestinationSearchTest, TheExportListShowsEachDestinationOnce)
{
    // Pro Tools reads "Out 1-2" as an output and again as the bus that
    // feeds it; a marker does not make another destination either.
    const RouteOutputList read = {out("Out 1-2"), out("Out 3-4"), bus("Out 1-2"), bus("Active. Out 3-4"),
                                  bus("Drums")};
    // Five destinations read give three rows: the bus "Out 1-2" repeats an output, and "Active.
    // Out 3-4" repeats "Out 3-4" once the marker is left out.
    EXPECT_EQ(shown(exportMenuEntries({}, read)),
              (QStringList{QStringLiteral("Drums"), QStringLiteral("Out 1-2"), QStringLiteral("Out 3-4")}));
    EXPECT_EQ(shown(exportMenuEntries(QStringLiteral("out"), read)),
              (QStringList{QStringLiteral("Out 1-2"), QStringLiteral("Out 3-4")}));
    // Called on its own because the menu entries compared above show names only, not which of two
    // equal ones was kept.
    const RouteOutputList once = distinctByDisplayName(read);
    // Must hold before first() is called, which needs a list that is not empty.
    ASSERT_EQ(once.size(), 3);
    EXPECT_EQ(once.first().type, std::optional<QString>(QStringLiteral("out"))) << "the first one read is kept";
}

TEST(DestinationSearchTest, EmptyTextsAndHighlightLimits)
{
    // A query decides the text whatever the segment, and the segment's own wording is used only
    // when nothing is typed.
    EXPECT_EQ(routingEmptyText(QStringLiteral("zz"), RouteSegment::buses), QStringLiteral("No matches"));
    EXPECT_EQ(routingEmptyText({}, RouteSegment::outputs), QStringLiteral("No outputs found"));
    EXPECT_EQ(routingEmptyText({}, RouteSegment::buses), QStringLiteral("No buses found"));
    // The highlight is kept within the rows left after filtering: index 2 with one row becomes 0,
    // and index 5 with three rows becomes 2.
    EXPECT_EQ(clampHighlight(2, 1), 0);
    EXPECT_EQ(clampHighlight(5, 3), 2);
    // With no rows the result is 0, not -1, so a caller must still check for an empty list before
    // using it as an index.
    EXPECT_EQ(clampHighlight(3, 0), 0);
    // Twelve rows down in a view of seven rows: the row's bottom meets the
    // view's bottom.
    EXPECT_EQ(offsetShowingRow(12, 34, 0, 7 * 34, 13 * 34), 6 * 34);
    // Row 2 lies above a view that starts at row 5, so the view moves up just until the row's top,
    // at 68, is its own top.
    EXPECT_EQ(offsetShowingRow(2, 34, 5 * 34, 7 * 34, 13 * 34), 2 * 34);
    // Row 4 covers 136 to 170, inside the view from 0 to 238, so the offset does not move.
    EXPECT_EQ(offsetShowingRow(4, 34, 0, 7 * 34, 13 * 34), 0);
}

// The route and the flag are separate: a track can have a destination that was not picked by hand,
// and the routing test needs both kinds.
Instrument track(const char *name, std::optional<QString> type, std::optional<RouteOutput> route = std::nullopt,
                 bool routeSet = false)
{
    Instrument t(Instrument::Init{.name = QString::fromUtf8(name)});
    t.instrumentType = std::move(type);
    t.outputRoute = std::move(route);
    t.routeSet = routeSet;
    return t;
}

// The route is free text, as a category stores it, and need not be the name of a destination that
// exists.
InstrumentClass category(const char *name, const char *route)
{
    return InstrumentClass(0xFF102E52, QString::fromUtf8(name), {}, QString::fromUtf8(name), QString::fromUtf8(route));
}

TEST(AutomaticRoutingTest, ACategoryRouteResolvesExactlyOrByTheBusRule)
{
    // The order is part of the test. "Bus 30" stands before the others, so a plain prefix
    // comparison would return it for "Bus 3". "Bus 3 Drums" stands before "Bus 3", so the exact
    // name has to be tried before the bus rule.
    const RouteOutputList outputs = {out("Out 1-2"), bus("Bus 30"), bus("Bus 3 Drums"), bus("Bus 3"), bus("Verb")};
    struct Case {
        QString route;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QStringLiteral("Verb"), QStringLiteral("Verb")},
        {QStringLiteral("Bus 3"), QStringLiteral("Bus 3")},        // the exact name first
        {QStringLiteral("Bus 3 (Drums)"), QStringLiteral("Bus 3 Drums")},
        {QStringLiteral("Bus 30"), QStringLiteral("Bus 30")},
        {QStringLiteral("bus 3"), std::nullopt},                    // the rule is case-sensitive
        {QStringLiteral("Bus 4"), std::nullopt},
        {QStringLiteral("Bus 3x"), std::nullopt},                   // no word boundary after the digits
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route.toStdString());
        const auto d = categoryDestination(c.route, outputs);
        // Compares presence first, so a route that should find nothing ends here and the
        // dereferences below are reached only with a value on both sides.
        ASSERT_EQ(d.has_value(), c.expected.has_value());
        if (d) {
            EXPECT_EQ(d->getDisplayName(), *c.expected);
        }
    }
    // Again with only the two buses, the wrong one first.
    EXPECT_EQ(categoryDestination(QStringLiteral("Bus 3"), {bus("Bus 30"), bus("Bus 3")})->getDisplayName(),
              QStringLiteral("Bus 3"));
    // Both names begin with "Bus 3", but another digit follows, so neither is bus 3 and nothing is
    // returned.
    EXPECT_FALSE(categoryDestination(QStringLiteral("Bus 3"), {bus("Bus 30"), bus("Bus 31")}));
}

TEST(AutomaticRoutingTest, TracksTakeTheirCategorysDestinationOrTheFirstOne)
{
    InstrumentNotifier instruments;
    // One track for each way through the routing: matched by category, matched by a listed type,
    // picked by hand, already routed without a pick, and without a type or destination.
    instruments.setInstruments({track("Kick", QStringLiteral("kick")), track("Vox", QStringLiteral("lead_vocal")),
                                track("Picked", QStringLiteral("kick"), bus("Verb"), true),
                                track("Kept", std::nullopt, bus("Verb")), track("Mystery", std::nullopt)});
    const InstrumentClassList categories = {category("Vocals", "Bus 30"), category("Kick", "Bus 3 (Drums)")};
    InstrumentClassList withTypes = categories;
    // Links the type "lead_vocal" to Vocals, which the category's name alone does not show. The
    // Kick category lists no types, and the "kick" track is still expected to find it.
    withTypes[0].types = {InstrumentType(QStringLiteral("lead_vocal"), QStringLiteral("Lead vocal"))};
    const RouteOutputList outputs = {out("Out 1-2"), bus("Bus 30"), bus("Bus 3 Drums")};
    // Must exist before the routing runs, as the fallback message is printed during the call.
    test::ConsoleCapture console;

    routeTracksByCategory(instruments, withTypes, outputs);

    const InstrumentList &t = instruments.tracks();
    // "Bus 3 (Drums)" is not an exact name here, so the bus rule finds "Bus 3 Drums", past "Bus
    // 30".
    EXPECT_EQ(t[0].outputRoute->getDisplayName(), QStringLiteral("Bus 3 Drums"));
    EXPECT_EQ(t[1].outputRoute->getDisplayName(), QStringLiteral("Bus 30"));
    EXPECT_EQ(t[2].outputRoute->getDisplayName(), QStringLiteral("Verb")) << "a picked destination stays";
    EXPECT_EQ(t[3].outputRoute->getDisplayName(), QStringLiteral("Verb")) << "a destination is never replaced by the fallback";
    // The fallback is the first destination in the list, which here happens to be an output.
    EXPECT_EQ(t[4].outputRoute->getDisplayName(), QStringLiteral("Out 1-2"));
    // A destination given automatically leaves the flag off, so it stays distinct from one picked
    // by hand.
    EXPECT_FALSE(t[0].routeSet);
    EXPECT_TRUE(console.contains(QStringLiteral("Routing: no bus matched \"Bus 30\" for Mystery \u2014 falling back to Out 1-2")));

    // Without categories nothing is assigned.
    InstrumentNotifier alone;
    alone.setInstruments({track("Mystery", std::nullopt)});
    // The destinations are the same as above, where an untyped track got the first one, so it is
    // the empty category list that stops the fallback.
    routeTracksByCategory(alone, {}, outputs);
    EXPECT_FALSE(alone.tracks().first().outputRoute);
}

TEST(AutomaticRoutingTest, TheMetaLineTellsTheFormatTheTrackWillHaveInTheSession)
{
    // Pro Tools converting to a 48 kHz, 24-bit session; the same session
    // keeping the files as they are; Logic Pro.
    FactsContext converting;
    converting.currentDaw = Daw::protools;
    converting.importSettings = AudioOperation::convertAudio;
    converting.sessionSampleRate = 48000;
    converting.sessionSampleRateKhz = 48.0;
    converting.sessionBitDepth = QStringLiteral("24");
    // A copy that differs in the import setting alone, so any difference in the text comes from
    // keeping the files as they are.
    FactsContext keeping = converting;
    keeping.importSettings = AudioOperation::copyAudio;
    // Still set to convert, with the session's rate and depth filled in. The Logic Pro case
    // nevertheless expects the file's own 44.1 kHz and no bit depth.
    FactsContext logic = converting;
    logic.currentDaw = Daw::logicpro;
    struct Case {
        // Values may be numbers or text, as with the sample rates 44100 and "48000", and both must
        // be read.
        Json info;
        QString label;
        FactsContext context;
        QString expected;
    };
    const QString dot = QStringLiteral("  \u00B7  ");
    // Converting turns 44100 and 16 into "48.0 kHz" and "24 bit", and keeping leaves "44.1 kHz"
    // and "16 bit". Silence replaces the whole line. Facts that are missing are left out, except
    // that a missing channel count reads as stereo.
    const Case cases[] = {
        {Json{{"is_silence", "True"}, {"channels", 1}}, {}, converting, QStringLiteral("Empty audio file")},
        {Json{{"channels", 2}, {"sample_rate", 44100}, {"bit_depth", 16}}, {}, converting,
         QStringLiteral("Stereo") + dot + QStringLiteral("48.0 kHz") + dot + QStringLiteral("24 bit")},
        {Json{{"channels", 1}, {"sample_rate", 44100}, {"bit_depth", 16}}, {}, converting,
         QStringLiteral("Mono") + dot + QStringLiteral("48.0 kHz") + dot + QStringLiteral("24 bit")},
        {Json{{"channels", 2}, {"sample_rate", 44100}, {"bit_depth", 16}}, {}, keeping,
         QStringLiteral("Stereo") + dot + QStringLiteral("44.1 kHz") + dot + QStringLiteral("16 bit")},
        {Json{{"channels", 2}, {"sample_rate", 44100}, {"bit_depth", 16}}, {}, logic,
         QStringLiteral("Stereo") + dot + QStringLiteral("44.1 kHz")},
        // A stereo file the stereo-to-mono step converts arrives as mono.
        {Json{{"channels", 2}, {"sample_rate", "48000"}, {"bit_depth", 24}}, QStringLiteral("Fake Stereo"), converting,
         QStringLiteral("Mono") + dot + QStringLiteral("48.0 kHz") + dot + QStringLiteral("24 bit")},
        {Json{{"is_silence", "False"}}, {}, converting, QStringLiteral("Stereo")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        Instrument t = track("x", std::nullopt);
        t.info = c.info;
        // Without a label the field is left as it was, so most cases cover a track that has no
        // stereo-to-mono result.
        if (!c.label.isEmpty())
            t.v2m = Json{{"type", c.label.toStdString()}};
        EXPECT_EQ(audioMetaLine(t, c.context), c.expected);
    }
}

} // namespace
