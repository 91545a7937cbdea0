/*
 * Looks at three custom controls the way a screen reader does, through their QAccessible
 * interfaces. Each test shows a control in a window, reads its role, name and state, presses it
 * through the interface, and then checks both the signal that came out and the state now reported.
 * The controls differ in who moves the selection: the two-way toggle does it itself, while the
 * check box waits for its owner to set the value.
 */
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/velto_segmented_control.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/elegant_toggle.h"

#include "support/accessibility_audit.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(AccessibleControlTest, SegmentsAreChildrenNamedByTheirLabels)
{
    QWidget window;
    // The layout hands the control to the window, which deletes it at the end of the test.
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new VeltoSegmentedControl({QStringLiteral("Import track"), QStringLiteral("Module")}, 0, 280, 34);
    tabs->setAccessibleName(QStringLiteral("Settings"));
    layout->addWidget(tabs);
    window.show();
    QAccessibleInterface *control = QAccessible::queryAccessibleInterface(tabs);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->role(), QAccessible::PageTabList);
    ASSERT_EQ(control->childCount(), 2);
    // Children count from 0 in the order of the labels, so 1 is "Module"; the control starts with
    // segment 0 selected.
    QAccessibleInterface *module = control->child(1);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->text(QAccessible::Name), QStringLiteral("Module"));
    EXPECT_EQ(module->role(), QAccessible::PageTab);
    EXPECT_EQ(control->indexOfChild(module), 1);
    EXPECT_EQ(module->parent(), control);
    EXPECT_FALSE(module->state().selected);
    EXPECT_TRUE(control->child(0)->state().selected);
    int tapped = -1;
    QObject::connect(tabs, &VeltoSegmentedControl::currentChanged, [&](int i) {
        tapped = i;
        // Plays the part of the owner, which answers the signal by setting what is shown.
        tabs->setSelectedIndex(i);
    });
    ASSERT_TRUE(pressAccessible(module)) << accessibleNames(&window, QAccessible::PageTab).toStdString();
    EXPECT_EQ(tapped, 1);
    EXPECT_TRUE(module->state().selected);
    // The same interface object has to come back after the press, so a client that holds on to a
    // segment keeps a valid one.
    EXPECT_EQ(findAccessible(&window, QAccessible::PageTab, QStringLiteral("Module")), module);
    // The segment's place on screen is its part of the control.
    EXPECT_EQ(module->rect().topLeft(), tabs->mapToGlobal(tabs->segmentRect(1).toRect().topLeft()));
}

TEST(AccessibleControlTest, ATwoWaySwitchIsAGroupOfTwoRadioButtons)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *toggle = new ElegantToggle(QStringLiteral("Tracks"), QStringLiteral("All"), 0);
    toggle->setAccessibleName(QStringLiteral("Tracks shown"));
    layout->addWidget(toggle);
    window.show();
    QList<int> chosen;
    QObject::connect(toggle, &ElegantToggle::currentChanged, [&](int i) { chosen << i; });
    QAccessibleInterface *all = findAccessible(&window, QAccessible::RadioButton, QStringLiteral("All"));
    ASSERT_TRUE(all) << accessibleNames(&window, QAccessible::RadioButton).toStdString() << " / "
                     << QAccessible::queryAccessibleInterface(toggle)->childCount();
    EXPECT_FALSE(all->state().checked);
    // The listener only records the index, so the checked state below comes from the toggle's own
    // change.
    ASSERT_TRUE(pressAccessible(all));
    EXPECT_EQ(chosen, QList<int>{1});
    EXPECT_TRUE(all->state().checked);
}

TEST(AccessibleControlTest, ACheckBoxSaysItsValueAndItsPressAsksForTheOther)
{
    QWidget window;
    auto *box = new VeltoCheckbox(false, &window);
    box->setAccessibleName(QStringLiteral("Remember me"));
    window.show();
    QList<bool> asked;
    QObject::connect(box, &VeltoCheckbox::toggled, [&](bool on) { asked << on; });
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(box);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->role(), QAccessible::CheckBox);
    EXPECT_TRUE(node->state().checkable);
    EXPECT_FALSE(node->state().checked);
    ASSERT_TRUE(pressAccessible(node));
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_FALSE(node->state().checked) << "the box shows what its owner sets";
    // The interface reads the value live: the node fetched before the change reports the new
    // state.
    box->setValue(true);
    EXPECT_TRUE(node->state().checked);
    box->setEnabled(false);
    EXPECT_FALSE(pressAccessible(node)) << "a disabled box offers no action";
}

} // namespace
} // namespace velto::test
