/*
 * Runs the same mouse gestures over a table of shared controls and checks that each press acts
 * exactly once, then looks closely at the circular button's close mark and at the icon button's
 * keyboard, focus and accessibility behaviour. controls() supplies a factory, a point that counts
 * and a point that does not for each control, and the parameterless loop in
 * EachControlActsOncePerPress crosses them with the gestures. Counters are passed by reference
 * into signal handlers, so a counter must outlive its widget. The icon button tests share a
 * fixture with an active window and a second button to hold the focus.
 */
#include "shared/theme/velto_theme.h"
#include "shared/widgets/custom_circular_button.h"
#include "shared/widgets/elegant_toggle.h"
#include "shared/widgets/hover_icon_button.h"
#include "shared/widgets/velto_menu.h"
#include "shared/widgets/velto_segmented_control.h"
#include "shared/widgets/velto_text_button.h"

#include "support/mouse_gestures.h"
#include "support/run_task.h"

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace velto::test {
namespace {

// A shared control, what counts its presses, and where a press counts on it
// and where not.
struct Control {
    const char *name;
    // Builds a new control and connects it to the given counter. The handler keeps the reference,
    // so the counter has to live longer than the returned widget.
    std::function<std::unique_ptr<QWidget>(int &presses)> make;
    // The points are functions because they depend on the control's layout, which is known only
    // after it has been built and resized.
    std::function<QPoint(QWidget *)> inside;
    std::function<QPoint(QWidget *)> outside;
    // Whether a second press of the same place acts again (a toggle already
    // on that side stays as it is).
    bool actsAgain = true;
};

QPoint centre(QWidget *w) { return w->rect().center(); }
// Ten pixels beyond the right edge at half height, and so outside the widget altogether.
QPoint pastTheRight(QWidget *w) { return {w->width() + 10, w->height() / 2}; }

std::vector<Control> controls()
{
    return {
        {"icon button",
         [](int &n) {
             auto b = std::make_unique<HoverIconButton>(VeltoIcon::close, Qt::gray, Qt::red);
             QObject::connect(b.get(), &QAbstractButton::clicked, [&n] { ++n; });
             return b;
         },
         centre, pastTheRight},
        {"text button",
         [](int &n) {
             auto b = std::make_unique<VeltoTextButton>(QStringLiteral("Import"), VeltoTextButtonVariant::primary);
             QObject::connect(b.get(), &QAbstractButton::clicked, [&n] { ++n; });
             return b;
         },
         centre, pastTheRight},
        {"menu tile",
         [](int &n) {
             std::unique_ptr<VeltoTile> t(veltoTile(QStringLiteral("Open preset"), QIcon()));
             QObject::connect(t.get(), &VeltoTile::clicked, [&n] { ++n; });
             return t;
         },
         [](QWidget *w) { return static_cast<VeltoTile *>(w)->tileRect().center(); },
         // The space below the tile is no part of it.
         [](QWidget *w) { return QPoint(5, w->height() - 2); }},
        {"circular button",
         [](int &n) {
             auto b = std::make_unique<CustomCircularButton>(CustomCircularButton::Options{1, false, true});
             QObject::connect(b.get(), &CustomCircularButton::clicked, [&n] { ++n; });
             // A hit on the wrong part adds 100, which cannot pass for an expected count: a click
             // that reached the mark would give 100 instead of 1.
             QObject::connect(b.get(), &CustomCircularButton::closeClicked, [&n] { n += 100; });
             return b;
         },
         [](QWidget *w) { return static_cast<CustomCircularButton *>(w)->circleRect().center(); },
         // A corner outside the circle.
         [](QWidget *w) { return QPoint(0, w->height() - 1); }},
        {"segmented control",
         [](int &n) {
             auto c = std::make_unique<VeltoSegmentedControl>(
                 QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0);
             // Segment 1 is the one aimed at; a report of another index adds 100. No handler moves
             // the selection, so index 0 stays selected and a second click on segment 1 reports
             // again.
             QObject::connect(c.get(), &VeltoSegmentedControl::currentChanged, [&n](int i) { n += i == 1 ? 1 : 100; });
             return c;
         },
         [](QWidget *w) { return static_cast<VeltoSegmentedControl *>(w)->segmentRect(1).center().toPoint(); },
         // Another segment: pressed on one and let go on another is no press.
         [](QWidget *w) { return static_cast<VeltoSegmentedControl *>(w)->segmentRect(2).center().toPoint(); }},
        {"two-way toggle",
         [](int &n) {
             // Starts on side 0 and is pressed on side 1. This control selects by itself, so after
             // one click it is already on side 1 and a second click has nothing to change, hence
             // the false that ends this entry.
             auto t = std::make_unique<ElegantToggle>(QStringLiteral("One"), QStringLiteral("Two"), 0);
             QObject::connect(t.get(), &ElegantToggle::currentChanged, [&n](int i) { n += i == 1 ? 1 : 100; });
             return t;
         },
         [](QWidget *w) { return static_cast<ElegantToggle *>(w)->segmentRect(1).center(); },
         [](QWidget *w) { return static_cast<ElegantToggle *>(w)->segmentRect(0).center(); }, false},
    };
}

// Each control acts once on a click and on a double click, and never on a
// release it saw no press for or on a press that ended elsewhere.
TEST(SinglePressTest, EachControlActsOncePerPress)
{
    // How many presses each gesture has to produce. The first three must produce none, as they
    // lack a press or a release on the right place.
    const struct {
        Gesture gesture;
        int presses;
    } gestures[] = {{Gesture::releaseOnly, 0},
                    {Gesture::pressInReleaseOut, 0},
                    {Gesture::pressOutReleaseIn, 0},
                    {Gesture::click, 1},
                    {Gesture::doubleClick, 1}};
    for (const Control &c : controls()) {
        for (const auto &g : gestures) {
            SCOPED_TRACE(std::string(c.name) + ", " + gestureName(g.gesture));
            // Counter and control are new for every gesture, so nothing carries over between
            // cases. The counter is declared first and therefore destroyed last.
            int presses = 0;
            std::unique_ptr<QWidget> w = c.make(presses);
            // The control takes its preferred size but at least 120 by 36. This comes before the
            // points are asked for, since they are read from the final layout.
            w->resize(w->sizeHint().expandedTo(QSize(120, 36)));
            w->show();
            perform(w.get(), g.gesture, c.inside(w.get()), c.outside(w.get()));
            EXPECT_EQ(presses, g.presses);
            // A later click acts again.
            if (!c.actsAgain)
                continue;
            // After a gesture that did not count, this click must give 0 + 1 = 1, so a broken-off
            // press leaves nothing behind that swallows or doubles the next one. After a double
            // click the total is 2.
            perform(w.get(), Gesture::click, c.inside(w.get()), c.outside(w.get()));
            EXPECT_EQ(presses, g.presses + 1);
        }
    }
}

TEST(SinglePressTest, TheCloseMarkOfACircularButtonIsAPartOfItsOwn)
{
    CustomCircularButton button({1, false, true});
    int opened = 0;
    int closed = 0;
    QObject::connect(&button, &CustomCircularButton::clicked, [&] { ++opened; });
    QObject::connect(&button, &CustomCircularButton::closeClicked, [&] { ++closed; });
    button.show();
    const QPoint mark = button.closeRect().center();
    // The close mark shows while the pointer is over the button.
    QEnterEvent enter(mark, button.mapToGlobal(mark), button.mapToGlobal(mark));
    QCoreApplication::sendEvent(&button, &enter);
    ASSERT_TRUE(button.isCloseMarkVisible());
    perform(&button, Gesture::doubleClick, mark, {});
    EXPECT_EQ(closed, 1);
    // Pressed on the mark, let go on the circle: neither.
    perform(&button, Gesture::pressInReleaseOut, mark, button.circleRect().center());
    EXPECT_EQ(closed, 1);
    // This covers both gestures: neither the double click on the mark nor the release over the
    // circle counts as a click on the button itself.
    EXPECT_EQ(opened, 0);
}

// Holds an active window with the icon button under test and a text button that can take the focus
// away from it. The window is the parent of both and deletes them, so the plain pointers own
// nothing.
class IconButtonTest : public ::testing::Test {
protected:
    IconButtonTest()
    {
        button = new HoverIconButton(VeltoIcon::close, Qt::gray, Qt::red, &window);
        button->setAccessibleName(QStringLiteral("Remove from the queue: Mix"));
        other = new VeltoTextButton(QStringLiteral("Other"), VeltoTextButtonVariant::secondary, Sizes::md, &window);
        other->move(60, 0);
        QObject::connect(button, &QAbstractButton::clicked, [this] { ++clicks; });
        window.resize(200, 60);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, so the constructor waits for it. A fatal ASSERT
        // cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    HoverIconButton *button = nullptr;
    VeltoTextButton *other = nullptr;
    int clicks = 0;
};

TEST_F(IconButtonTest, TabReachesItAndSpaceOrReturnPressItOnce)
{
    // TabFocus leaves out focus by click, which is why the mouse click below must not take the
    // focus from the other button.
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
    // A click leaves the focus where it was.
    other->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(other->hasFocus());

    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicks, 3);
    // Key_Enter is the key on the number pad, which Qt keeps apart from Key_Return.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 4);
    // A held key repeats: still one press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(button, &repeat);
    EXPECT_EQ(clicks, 4);
    // Other keys do nothing.
    QTest::keyClick(button, Qt::Key_A);
    EXPECT_EQ(clicks, 4);
}

TEST_F(IconButtonTest, TheFocusIsSeenAndTheLookIsKeptOtherwise)
{
    // Giving the focus to the other button first makes the reference picture one without the ring.
    other->setFocus();
    const QImage plain = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    const QImage focused = button->grab().toImage();
    ASSERT_EQ(plain.size(), focused.size());
    // The ring: a pixel near the edge of the button takes the ring colour.
    bool ring = false;
    // Walks the middle row from the left and stops at the first pixel that has exactly the ring
    // colour; rgb() leaves alpha out of the comparison.
    for (int x = 0; x < focused.width() && !ring; ++x)
        ring = focused.pixelColor(x, focused.height() / 2).rgb() == button->focusRingColor().rgb();
    EXPECT_TRUE(ring);
    EXPECT_NE(plain, focused);
    other->setFocus();
    EXPECT_EQ(button->grab().toImage(), plain);
}

TEST_F(IconButtonTest, AssistiveTechnologySeesAPushButtonThatPressesOnce)
{
    // Qt owns the returned interface, so the test does not delete it.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Remove from the queue: Mix"));
    EXPECT_TRUE(face->state().focusable);
    QAccessibleActionInterface *actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The click may come from a timer after doAction() has returned, so the test waits for it with
    // the event loop running. It then waits for the button to come up before counting again, which
    // would reveal a second click.
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }));
    // The press ends with that one click.
    ASSERT_TRUE(waitUntil([&] { return !button->isDown(); }));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace velto::test
