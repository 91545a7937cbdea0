/*
 * Drives the shared controls with the keyboard alone and checks what they do, show and report. The
 * first half runs one common test over a table of controls: each entry builds its control and
 * wires the signal to a shared counter, and the fixture places it between two line edits so that
 * Tab has somewhere to come from and go to. The second half tests what is particular to single
 * controls, such as arrow keys, Delete and the accessible state after a key. Both need an active
 * window first, since key presses go to the widget that has the focus.
 */
#include "shared/widgets/custom_circular_button.h"
#include "shared/widgets/elegant_toggle.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_segmented_control.h"
#include "shared/widgets/velto_switch.h"
#include "shared/widgets/velto_text_button.h"

#include "support/keyboard_walk.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace velto;
using namespace velto::test;

namespace {

// A control between two fields in an active window.
struct Made {
    QWidget *control = nullptr;
    // How many times it has acted so far.
    std::function<int()> acts{};
};

struct Case {
    const char *name;
    // Builds the control as a child of parent and raises count once for each action.
    std::function<Made(QWidget *parent, std::shared_ptr<int> count)> make;
};

class KeyboardControlTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        auto *row = new QHBoxLayout(&window);
        before = new QLineEdit(&window);
        row->addWidget(before);
        // Qt's Tab order follows the order in which widgets are made, so the control has to be
        // made after one field and before the other.
        made = GetParam().make(&window, count);
        row->addWidget(made.control);
        after = new QLineEdit(&window);
        row->addWidget(after);
        // A fatal failure here keeps the test body from running, so the body can rely on an active
        // window.
        ASSERT_TRUE(showActive(&window));
    }

    QWidget window;
    QLineEdit *before = nullptr;
    QLineEdit *after = nullptr;
    // Released before the window and its controls, as members go in reverse order. The slots hold
    // shares of their own, so the number lives as long as they do.
    std::shared_ptr<int> count = std::make_shared<int>(0);
    Made made;
};

TEST_P(KeyboardControlTest, TabReachesItAndSpaceAndReturnActOnceEach)
{
    QWidget *control = made.control;
    EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus);
    before->setFocus(Qt::TabFocusReason);
    // The later steps only mean something if the focus is on the control itself, hence ASSERT.
    ASSERT_EQ(tab(), control);

    // Assistive technology sees where the focus is.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->state().focusable);
    EXPECT_TRUE(face->state().focused);

    // The focus shows: the control looks otherwise with it than without.
    const QImage focused = control->grab().toImage();
    after->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = control->grab().toImage();
    EXPECT_NE(focused, unfocused);
    // Shift+Tab from the field after it checks the way back, and also returns the focus to the
    // control for the keys below.
    ASSERT_EQ(tab(true), control);

    // Gaining and losing the focus must not count as an action.
    EXPECT_EQ(made.acts(), 0);
    typeKey(Qt::Key_Space);
    EXPECT_EQ(made.acts(), 1);
    typeKey(Qt::Key_Return);
    EXPECT_EQ(made.acts(), 2);
    // The keypad's Enter arrives with a modifier of its own, so a control that turns away every
    // modifier would fail here.
    typeKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(made.acts(), 3);
    // A key held down acts once.
    typeKey(Qt::Key_Space, Qt::NoModifier, true);
    // The count stays at 3 from the three real presses; repeats add nothing.
    typeKey(Qt::Key_Return, Qt::NoModifier, true);
    EXPECT_EQ(made.acts(), 3);
    // With a modifier it is no press of the control.
    typeKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(made.acts(), 3);

    // Tab goes on past it.
    EXPECT_EQ(tab(), after);
}

// A new control gets the whole common test by adding an entry here.
const Case kCases[] = {
    {"checkbox",
     [](QWidget *parent, std::shared_ptr<int> count) {
         auto *box = new VeltoCheckbox(false, parent);
         QObject::connect(box, &VeltoCheckbox::toggled, box, [box, count](bool value) {
             ++*count;
             // The box does not tick itself. Setting the value here makes the presses alternate
             // between asking for true and for false.
             box->setValue(value);
         });
         return Made{box, [count] { return *count; }};
     }},
    {"toggle",
     [](QWidget *parent, std::shared_ptr<int> count) {
         auto *toggle = new ElegantToggle(QStringLiteral("Pro Tools"), QStringLiteral("Logic"), 0, parent);
         QObject::connect(toggle, &ElegantToggle::currentChanged, toggle, [count] { ++*count; });
         return Made{toggle, [count] { return *count; }};
     }},
    {"segmented",
     [](QWidget *parent, std::shared_ptr<int> count) {
         auto *control = new VeltoSegmentedControl({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 0,
                                                   240, 34, parent);
         QObject::connect(control, &VeltoSegmentedControl::currentChanged, control,
                          [control, count](int index) {
                              ++*count;
                              // With the selection moved on each time, three presses go from 0 to
                              // 1, to 2 and round to 0, and each of them sends the signal.
                              control->setSelectedIndex(index);
                          });
         return Made{control, [count] { return *count; }};
     }},
    {"circular",
     [](QWidget *parent, std::shared_ptr<int> count) {
         auto *button = new CustomCircularButton({.number = 2, .removable = true}, parent);
         QObject::connect(button, &CustomCircularButton::clicked, button, [count] { ++*count; });
         return Made{button, [count] { return *count; }};
     }},
    {"text_button",
     [](QWidget *parent, std::shared_ptr<int> count) {
         auto *button = new VeltoTextButton(QStringLiteral("Login"), VeltoTextButtonVariant::primary, Sizes::md, parent);
         QObject::connect(button, &QAbstractButton::clicked, button, [count] { ++*count; });
         return Made{button, [count] { return *count; }};
     }},
    {"switch",
     [](QWidget *parent, std::shared_ptr<int> count) {
         auto *sw = new VeltoSwitch(false, parent);
         QObject::connect(sw, &QAbstractButton::clicked, sw, [count] { ++*count; });
         return Made{sw, [count] { return *count; }};
     }},
};

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(SharedControls, KeyboardControlTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// The keys' effect on what each control shows and tells.
class KeyboardControlStateTest : public ::testing::Test {
protected:
    // Call it once per test, as a widget takes only one layout. The window becomes the control's
    // owner. An ASSERT that fails in here leaves this function only, and the test that called it
    // goes on.
    void show(QWidget *control)
    {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(control);
        ASSERT_TRUE(showActive(&window));
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
    }
    QWidget window;
};

TEST_F(KeyboardControlStateTest, TheCheckboxTellsItsTickAfterEachKey)
{
    auto *box = new VeltoCheckbox(false);
    // Without this connection the keys would send toggled but the tick would stay as it was.
    QObject::connect(box, &VeltoCheckbox::toggled, box, &VeltoCheckbox::setValue);
    show(box);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    EXPECT_FALSE(face->state().checked);
    typeKey(Qt::Key_Space);
    EXPECT_TRUE(box->value());
    EXPECT_TRUE(face->state().checked);
    typeKey(Qt::Key_Return);
    EXPECT_FALSE(box->value());
    EXPECT_FALSE(face->state().checked);
}

TEST_F(KeyboardControlStateTest, TheSwitchTurnsOverAndOffersToggle)
{
    // No listener is connected: the switch changes its own state, unlike the check box.
    auto *sw = new VeltoSwitch(false);
    show(sw);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(sw);
    ASSERT_NE(face->actionInterface(), nullptr);
    const QStringList actions = face->actionInterface()->actionNames();
    // Either action name will do, since both let assistive technology work the switch.
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::toggleAction()) ||
                actions.contains(QAccessibleActionInterface::pressAction()))
        << actions.join(u',').toStdString();
    typeKey(Qt::Key_Return);
    EXPECT_TRUE(sw->isChecked());
    EXPECT_TRUE(face->state().checked);
    typeKey(Qt::Key_Space);
    EXPECT_FALSE(sw->isChecked());
    EXPECT_FALSE(face->state().checked);
}

TEST_F(KeyboardControlStateTest, TheToggleTurnsWithSpaceAndChoosesBySideWithTheArrows)
{
    auto *toggle = new ElegantToggle(QStringLiteral("Pro Tools"), QStringLiteral("Logic"), 0);
    show(toggle);
    // Space and Return go to the other side, whichever that is. The arrows name a side, so a
    // second Right at index 1 changes nothing.
    typeKey(Qt::Key_Space);
    EXPECT_EQ(toggle->selectedIndex(), 1);
    typeKey(Qt::Key_Return);
    EXPECT_EQ(toggle->selectedIndex(), 0);
    typeKey(Qt::Key_Right);
    EXPECT_EQ(toggle->selectedIndex(), 1);
    typeKey(Qt::Key_Right);
    EXPECT_EQ(toggle->selectedIndex(), 1);
    typeKey(Qt::Key_Left);
    EXPECT_EQ(toggle->selectedIndex(), 0);
    // Its segments tell which one is chosen.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_EQ(face->childCount(), 2);
    // Either state flag is accepted as the mark of the chosen segment.
    EXPECT_TRUE(face->child(0)->state().checked || face->child(0)->state().selected);
    EXPECT_FALSE(face->child(1)->state().checked || face->child(1)->state().selected);
}

TEST_F(KeyboardControlStateTest, TheSegmentedControlAsksForTheNeighbourWithTheArrows)
{
    auto *control =
        new VeltoSegmentedControl({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 1, 240, 34);
    QList<int> asked;
    QObject::connect(control, &VeltoSegmentedControl::currentChanged, control, [&](int i) { asked << i; });
    show(control);
    // The listener only records, so the selection stays at 1 and both arrows count from there:
    // Left asks for 0, Right for 2.
    typeKey(Qt::Key_Left);
    typeKey(Qt::Key_Right);
    EXPECT_EQ(asked, (QList<int>{0, 2}));
    // The caller sets what is shown; at the last segment Right asks nothing.
    control->setSelectedIndex(2);
    typeKey(Qt::Key_Right);
    // Space steps on and wraps round, so from the last segment it asks for 0; that is the third
    // entry below.
    typeKey(Qt::Key_Space);
    EXPECT_EQ(asked, (QList<int>{0, 2, 0}));
}

TEST_F(KeyboardControlStateTest, DeleteClosesOnlyARemovableCircularButton)
{
    for (const bool removable : {true, false}) {
        // Each pass has a window of its own instead of the fixture's, because both buttons need a
        // fresh layout and the focus.
        QWidget holder;
        auto *button = new CustomCircularButton({.number = 1, .removable = removable});
        int closes = 0;
        QObject::connect(button, &CustomCircularButton::closeClicked, button, [&] { ++closes; });
        auto *row = new QHBoxLayout(&holder);
        row->addWidget(button);
        ASSERT_TRUE(showActive(&holder));
        button->setFocus(Qt::TabFocusReason);
        typeKey(Qt::Key_Delete);
        // The same key on a button that is not removable must send no closeClicked at all.
        EXPECT_EQ(closes, removable ? 1 : 0) << removable;
    }
}

} // namespace
