/*
 * Checks the holder of route outputs and route exports that a StateContainer hands out. Each test
 * builds its own container, so no routes carry over between tests, and where notifications matter
 * it attaches a ChangeCounter before the calls. take() returns the count and starts it again from
 * zero, so each assertion covers only the calls since the last one.
 */
#include "state/route_output_notifier.h"
#include "state/state_container.h"

#include "support/change_counter.h"
#include "support/route_names.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

using velto::test::bus;
using velto::test::names;
using velto::test::out;

TEST(RouteOutputNotifierTest, AddingSkipsAPresentNameForImportAndAPresentNameAndTypeForExport)
{
    StateContainer state;
    auto &routes = state.routeOutputProvider();
    test::ChangeCounter counter(routes);

    routes.addRouteOutput(out("Out 1-2"));
    routes.addRouteOutput(bus("Out 1-2")); // same name, other type: skipped
    routes.addRouteOutput(out("out 1-2")); // names compare case-sensitively
    EXPECT_EQ(names(routes.outputs()), (QStringList{QStringLiteral("Out 1-2"), QStringLiteral("out 1-2")}));
    // Three adds but two notifications: the skipped one leaves the list alone and stays quiet.
    EXPECT_EQ(counter.take(), 2);

    routes.addRouteExport(out("Out 1-2"));
    routes.addRouteExport(bus("Out 1-2")); // the types differ: added
    routes.addRouteExport(bus("Out 1-2"));
    EXPECT_EQ(routes.getRouteExports().size(), 2);
    EXPECT_EQ(counter.take(), 2);
}

TEST(RouteOutputNotifierTest, OutputsAndBusesAreReadApartInOrder)
{
    StateContainer state;
    auto &routes = state.routeOutputProvider();
    routes.addAllRouteOutputs({out("A"), bus("B"), out("C")});
    EXPECT_EQ(names(routes.getRouteOutputs()), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(names(routes.getRouteBuses()), (QStringList{QStringLiteral("B")}));
    EXPECT_TRUE(routes.hasOuts());

    // One entry with this placeholder name makes hasOuts() false, even with the real output A
    // beside it.
    routes.addAllRouteOutputs({out("Inactive. missing value"), out("A")});
    EXPECT_FALSE(routes.hasOuts());
    routes.addAllRouteOutputs({});
    EXPECT_FALSE(routes.hasOuts());
}

TEST(RouteOutputNotifierTest, SwitchesNotifyOnEveryCall)
{
    StateContainer state;
    auto &routes = state.routeOutputProvider();
    test::ChangeCounter counter(routes);
    routes.setRoutingActive(true);
    routes.setRoutingActive(true);
    routes.setMoveTracksToFolder(false);
    routes.setRouteOutputsExport({});
    EXPECT_TRUE(routes.routing());
    EXPECT_FALSE(routes.moveTracks());
    // The repeated true counts as well, so listeners must cope with notifications that bring no
    // new value.
    EXPECT_EQ(counter.count(), 4);
}

} // namespace
