/*
 * Checks the menu that lists route destinations, and the picker buttons that open it. The menu
 * tests pass key events straight to the menu body and read back its highlight, entries and query,
 * while choices and close requests collect in the fixture. The picker tests cover the button
 * labels and one full round of opening, choosing and closing. Destinations live in a notifier
 * shared with the menu, so those added while it is open appear in it.
 */
#include "features/routing/destination_picker.h"

#include "core/models/export_category.h"
#include "shared/widgets/velto_menu_search_field.h"
#include "shared/widgets/velto_segmented_control.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"

#include "support/run_task.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// The second argument is the type that puts a destination among the outputs or the buses.
RouteOutput out(const QString &name) { return RouteOutput(name, QStringLiteral("out")); }
RouteOutput bus(const QString &name) { return RouteOutput(name, QStringLiteral("bus")); }

// Calls the handler directly, so keyboard focus plays no part. The result tells whether the menu
// took the key, and the text is separate from the key code, so tests of typing must supply it.
bool press(DestinationMenuBody &body, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QString text = {})
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    return body.handleKey(&event);
}

class DestinationMenuTest : public ::testing::Test {
protected:
    // Each call destroys the body made before, so references from an earlier call must not be used
    // afterwards. The collected choices and the close count are not reset.
    DestinationMenuBody &open(DestinationMenuKind kind = DestinationMenuKind::routing)
    {
        body = std::make_unique<DestinationMenuBody>(kind, routing, [this](const RouteOutput &d) { chosen.append(d); });
        QObject::connect(body.get(), &DestinationMenuBody::closeRequested, [this] { ++closes; });
        return *body;
    }

    // Declared before the body, which uses it, so it is destroyed after it.
    RouteOutputNotifier routing;
    std::unique_ptr<DestinationMenuBody> body;
    QList<RouteOutput> chosen;
    int closes = 0;
};

TEST_F(DestinationMenuTest, ArrowsMoveTheHighlightWithinTheRowsAndReturnChooses)
{
    routing.addAllRouteOutputs({out(QStringLiteral("Out 1-2")), out(QStringLiteral("Out 3-4")),
                                out(QStringLiteral("Out 5-6")), bus(QStringLiteral("Bus 1"))});
    DestinationMenuBody &menu = open();
    // Up on the first row is still taken by the menu although the highlight stays at 0.
    EXPECT_TRUE(press(menu, Qt::Key_Up));
    EXPECT_EQ(menu.highlighted(), 0);
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Down);
    press(menu, Qt::Key_Down);
    // The bus is not among the rows shown, so the last of the three outputs has index 2: the
    // presses give 1, 2 and 2.
    EXPECT_EQ(menu.highlighted(), 2) << "Down on the last row changes nothing";

    // A new query that leaves one row highlights it.
    menu.setQuery(QStringLiteral("ut3"));
    EXPECT_EQ(menu.entries().size(), 1);
    EXPECT_EQ(menu.highlighted(), 0);
    EXPECT_TRUE(press(menu, Qt::Key_Return));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().name, QStringLiteral("Out 3-4"));
    // Choosing a row also asks for the menu to be closed, once.
    EXPECT_EQ(closes, 1);
}

TEST_F(DestinationMenuTest, TypingElsewhereGoesToTheSearchUnlessAModifierIsHeld)
{
    routing.addAllRouteOutputs({out(QStringLiteral("Out 1-2")), bus(QStringLiteral("Bus 1"))});
    DestinationMenuBody &menu = open();
    // A refused key must leave the search text alone, so that shortcuts do not end up in it.
    EXPECT_FALSE(press(menu, Qt::Key_B, Qt::ControlModifier, QStringLiteral("b")));
    EXPECT_TRUE(menu.searchField()->text().isEmpty());
    EXPECT_TRUE(press(menu, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
    EXPECT_EQ(menu.searchField()->text(), QStringLiteral("b"));
    EXPECT_EQ(menu.query(), QStringLiteral("b"));
    EXPECT_EQ(menu.entries().size(), 1);
    // The search reaches across both segments: the bus is found although the menu opened on the
    // outputs.
    EXPECT_EQ(menu.entries().first().tag, QStringLiteral("Bus"));
    EXPECT_FALSE(menu.segmentSwitch()->isVisibleTo(&menu)) << "no switch while searching";
}

TEST_F(DestinationMenuTest, AnEmptyMenuIgnoresKeysAndSaysWhy)
{
    DestinationMenuBody &menu = open();
    EXPECT_EQ(menu.emptyText(), QStringLiteral("No outputs found"));
    menu.chooseSegment(RouteSegment::buses);
    EXPECT_EQ(menu.emptyText(), QStringLiteral("No buses found"));
    // With no rows there is nothing to choose, so Return must neither report a choice nor close
    // the menu.
    EXPECT_FALSE(press(menu, Qt::Key_Return));
    EXPECT_FALSE(press(menu, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    EXPECT_TRUE(menu.searchField()->text().isEmpty());
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(closes, 0);
    // Setting the query directly still works on an empty menu, and the message then speaks of the
    // search instead of the segment.
    menu.setQuery(QStringLiteral("zz"));
    EXPECT_EQ(menu.emptyText(), QStringLiteral("No matches"));

    DestinationMenuBody &exportMenu = open(DestinationMenuKind::exportOutputs);
    exportMenu.setQuery(QStringLiteral("zz"));
    // This kind keeps its one message even with a query, and it has no segments to switch between.
    EXPECT_EQ(exportMenu.emptyText(), QStringLiteral("No outputs found"));
    EXPECT_EQ(exportMenu.segmentSwitch(), nullptr);
}

TEST_F(DestinationMenuTest, AnOpenMenuFollowsTheDestinationsAndScrollsToTheHighlight)
{
    DestinationMenuBody &menu = open();
    // Shown before the rows arrive, so that the list has a real viewport height to scroll by.
    menu.show();
    for (int i = 1; i <= 20; ++i)
        routing.addRouteOutput(out(QStringLiteral("Out %1").arg(i)));
    EXPECT_EQ(menu.entries().size(), 20) << "destinations read while open appear";
    // Twenty rows do not stretch the list: it stays at its fixed height and scrolls.
    EXPECT_EQ(menu.list()->height(), DestinationMenuBody::kRoutingListHeight);
    for (int i = 0; i < 12; ++i)
        press(menu, Qt::Key_Down);
    EXPECT_EQ(menu.highlighted(), 12);
    const int view = menu.list()->viewport()->height();
    // Index 12 is the thirteenth row, so its lower edge lies at 13 row heights. Taking off the
    // viewport height gives the smallest scroll that shows it whole.
    EXPECT_EQ(menu.list()->verticalScrollBar()->value(), 13 * DestinationRow::kHeight - view);
}

TEST(DestinationPickerTest, LabelsOfTheThreeButtons)
{
    EXPECT_EQ(pickerLabel(std::nullopt), QStringLiteral("Select output"));
    // An empty name counts as no choice, just like a missing one.
    EXPECT_EQ(pickerLabel(QString()), QStringLiteral("Select output"));
    EXPECT_EQ(pickerLabel(QStringLiteral("Bus 1")), QStringLiteral("Bus 1"));

    RouteOutputNotifier routing;
    int opens = 0;
    QList<RouteOutput> chosen;
    std::unique_ptr<DestinationPicker> picker(routingDestinationPicker(
        routing,
        [&opens]() -> QCoro::Task<void> {
            ++opens;
            co_return;
        },
        [&chosen](const RouteOutput &d) { chosen.append(d); }, std::nullopt));
    picker->show();
    routing.addRouteOutput(out(QStringLiteral("Out 1-2")));
    picker->openMenu();
    // The callback given to the picker runs once for each opening of the menu.
    EXPECT_EQ(opens, 1);
    ASSERT_NE(picker->menuBody(), nullptr);
    picker->menuBody()->choose(0);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().name, QStringLiteral("Out 1-2"));
    // The menu may go later than the call to choose returns, so its absence is waited for.
    EXPECT_TRUE(test::waitUntil([&] { return picker->menuBody() == nullptr; })) << "the menu closed after the choice";
}

} // namespace

namespace {

TEST(DestinationPickerTest, AnExportCategoryLabelIsCutAfterSixteenCharacters)
{
    StateContainer state;
    struct Case {
        std::optional<QString> source;
        QString label;
    };
    // Sixteen characters stay whole, while seventeen are cut to the first sixteen plus three dots.
    // A leading "Active. " is dropped from the label.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Select output")},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("ABCDEFGHIJKLMNOP")},
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"), QStringLiteral("ABCDEFGHIJKLMNOP...")},
        {QStringLiteral("Active. Bus 1"), QStringLiteral("Bus 1")},
    };
    for (const Case &c : cases) {
        ExportCategory category;
        // Without a source the category keeps its default route output, which has to give the
        // prompt as label.
        if (c.source)
            category.routeOutput = RouteOutput(*c.source, QStringLiteral("bus"));
        int refreshes = 0;
        std::unique_ptr<DestinationPicker> picker(selectOutputCategory(state, category, [&refreshes] { ++refreshes; }));
        EXPECT_EQ(picker->label(), c.label);
    }
}

} // namespace
