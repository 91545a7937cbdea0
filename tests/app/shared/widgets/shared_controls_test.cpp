/*
 * Drives the shared controls with synthetic mouse and key events and checks what they report, what
 * they show afterwards and the geometry they give. Many clicks are aimed through a control's own
 * rectangles, so layout and hit testing are checked against each other. Signal handlers write into
 * local variables by reference, which the test then reads. Values that animate are polled with
 * waitUntil for up to two seconds. The segmented control and the checkbox leave their state to the
 * caller, whereas ElegantToggle changes its own selection before it reports.
 */
#include "shared/theme/velto_theme.h"
#include "shared/widgets/custom_circular_button.h"
#include "shared/widgets/elegant_toggle.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_menu.h"
#include "shared/widgets/velto_menu_search_field.h"
#include "shared/widgets/velto_segmented_control.h"
#include "shared/widgets/velto_text_button.h"

#include "support/run_task.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Puts the pointer on a widget in two steps: an enter event sent directly, so the widget gets one
// wherever the real pointer is, then a move to the same position.
void hover(QWidget *w, QPoint pos)
{
    QEnterEvent enter(pos, w->mapToGlobal(pos), w->mapToGlobal(pos));
    QCoreApplication::sendEvent(w, &enter);
    QTest::mouseMove(w, pos);
}

// A double click on an action button acts once: its second press is no
// press, also for a button that appeared under the mouse meanwhile.
TEST(VeltoTextButtonTest, ADoubleClickActsOnce)
{
    VeltoTextButton button(QStringLiteral("Import"), VeltoTextButtonVariant::primary);
    button.resize(button.sizeHint());
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    const QPointF at(button.width() / 2.0, button.height() / 2.0);
    const QPointF global = button.mapToGlobal(at);
    // Sends one raw mouse event, so the test decides the exact sequence. Qt delivers the second
    // press of a double click as MouseButtonDblClick in place of a press, which is the order sent
    // below. A release carries NoButton as the held buttons, because the left one is already up by
    // then.
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 1);
    // A later single press acts again.
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 2);
}

TEST(SegmentedControlTest, ThreeLabelsAt240)
{
    QList<int> taps;
    VeltoSegmentedControl control({QStringLiteral("Import"), QStringLiteral("Export"), QStringLiteral("Settings")},
                                  0, 240, 34);
    // The padding of 3 on both sides leaves 240 - 6 = 234, and 234 / 3 = 78 for each segment. The
    // third one starts at 3 + 2 * 78 = 159, and its height is 34 - 6 = 28.
    EXPECT_DOUBLE_EQ(control.segmentWidth(), 78.0);
    EXPECT_EQ(control.segmentRect(2), QRectF(3 + 156, 3, 78, 28));
    // thumbLeft() is measured from inside the padding: index 0 gives 0 and index 2 gives 156,
    // while thumbRect() adds the 3 back.
    EXPECT_DOUBLE_EQ(control.thumbLeft(), 0.0);

    control.setSelectedIndex(2);
    // The thumb slides to its new place, so its position is polled. The exact comparison holds
    // only once the slide has ended on 156.
    ASSERT_TRUE(test::waitUntil([&] { return control.thumbLeft() == 156.0; }, 2000));
    EXPECT_EQ(control.thumbRect(), QRectF(3 + 156, 3, 78, 28));

    // Thumb of a control built on index 2 starts there.
    VeltoSegmentedControl atTwo({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 2, 240, 34);
    EXPECT_DOUBLE_EQ(atTwo.thumbLeft(), 156.0);
}

TEST(SegmentedControlTest, TapReportsTheIndexAndTheCallerDecides)
{
    QList<int> taps;
    VeltoSegmentedControl control({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0);
    QObject::connect(&control, &VeltoSegmentedControl::currentChanged, [&](int i) { taps.append(i); });
    control.show();
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(1).center().toPoint());
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(1, 1)); // the padding is no segment
    EXPECT_EQ(taps, QList<int>{1});
    // Nobody calls setSelectedIndex() in answer to the signal, so the selection and the thumb both
    // stay at index 0.
    EXPECT_EQ(control.selectedIndex(), 0);
    EXPECT_DOUBLE_EQ(control.thumbLeft(), 0.0);
}

TEST(SegmentedControlTest, HoverFillNeverOnTheSelectedSegment)
{
    VeltoSegmentedControl control({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1);
    control.show();
    hover(&control, control.segmentRect(1).center().toPoint());
    // The segment under the pointer is tracked even when it is the selected one; it is the fill
    // that is held back.
    EXPECT_EQ(control.hoveredSegment(), 1);
    // A twin hovered on a segment it has not selected, after this one: once
    // its fill has fully come, a fill of the selected segment, begun
    // earlier, would have come as well.
    VeltoSegmentedControl twin({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1);
    const QPoint over = twin.segmentRect(0).center().toPoint();
    // The twin is never shown, so the move is sent straight to it with no button held.
    QMouseEvent move(QEvent::MouseMove, over, twin.mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&twin, &move);
    EXPECT_TRUE(test::waitUntil([&] { return twin.hoverAmount(0) == 1.0; }, 2000));
    EXPECT_EQ(control.hoverAmount(1), 0.0);

    hover(&control, control.segmentRect(0).center().toPoint());
    EXPECT_TRUE(test::waitUntil([&] { return control.hoverAmount(0) == 1.0; }, 2000));
    // The hovered segment becomes the selected one: its fill goes.
    control.setSelectedIndex(0);
    // The pointer has not moved since the fill reached 1, so it is the new selection that takes
    // the fill back to 0.
    EXPECT_TRUE(test::waitUntil([&] { return control.hoverAmount(0) == 0.0; }, 2000));
    EXPECT_TRUE(test::waitUntil([&] { return control.labelColor(0) == appTheme().label; }, 2000));
    EXPECT_EQ(control.labelColor(2), appTheme().secondaryLabel);
}

TEST(CircularButtonTest, CloseMarkOnlyForRemovableButtonsUnderTheMouse)
{
    int taps = 0;
    int removes = 0;
    CustomCircularButton fixed({3, true, false});
    CustomCircularButton removable({4, false, true});
    for (CustomCircularButton *b : {&fixed, &removable}) {
        QObject::connect(b, &CustomCircularButton::clicked, [&] { ++taps; });
        QObject::connect(b, &CustomCircularButton::closeClicked, [&] { ++removes; });
    }
    fixed.show();
    removable.show();

    // The close box sits 2 points outside the circle's top right corner.
    const QRect circle = removable.circleRect();
    EXPECT_EQ(circle.size(), QSize(25, 25));
    // QRect::right() is left + width - 1, hence the + 1 to reach the true edge. With a circle
    // starting at x = 0 and 25 wide, the box starts at 24 + 1 + 2 - 10 = 17 and covers 17 to 26,
    // two points past the edge.
    EXPECT_EQ(removable.closeRect(), QRect(circle.right() + 1 + 2 - 10, circle.top() - 2, 10, 10));

    hover(&fixed, fixed.circleRect().center());
    EXPECT_TRUE(fixed.isHovered());
    EXPECT_FALSE(fixed.isCloseMarkVisible());
    // Clicks where the mark would be on a button that has none. Both buttons share the counters,
    // so the single tap expected further down also shows that this click did not count as a tap.
    QTest::mouseClick(&fixed, Qt::LeftButton, {}, fixed.closeRect().center());
    EXPECT_EQ(removes, 0);

    // The leave event gives a known start: without it the result would depend on where the pointer
    // happens to be when the window opens.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&removable, &leave);
    EXPECT_FALSE(removable.isCloseMarkVisible()) << "not under the mouse";
    hover(&removable, removable.circleRect().center());
    EXPECT_TRUE(removable.isCloseMarkVisible());
    QTest::mouseClick(&removable, Qt::LeftButton, {}, removable.closeRect().center());
    EXPECT_EQ(removes, 1);
    QTest::mouseClick(&removable, Qt::LeftButton, {}, removable.circleRect().center());
    EXPECT_EQ(taps, 1);
    // Outside the circle (its bounding box corner) is no tap.
    QTest::mouseClick(&removable, Qt::LeftButton, {}, removable.circleRect().bottomLeft());
    EXPECT_EQ(taps, 1);
}

TEST(ElegantToggleTest, TapSelectsAtOnceThenReports)
{
    QList<int> changes;
    // -1 is no index of the toggle, so reading 0 later proves that the handler ran and that the
    // selection had already changed by then.
    int selectedWhenReported = -1;
    ElegantToggle *toggle = nullptr;
    ElegantToggle t(QStringLiteral("Tracks"), QStringLiteral("All"), 1);
    QObject::connect(&t, &ElegantToggle::currentChanged, [&](int i) {
        changes.append(i);
        selectedWhenReported = toggle->selectedIndex();
    });
    // The handler reads through this pointer, so it has to be set before the first click can send
    // the signal.
    toggle = &t;
    t.resize(200, t.sizeHint().height());
    t.show();
    EXPECT_EQ(t.height(), 32);
    EXPECT_EQ(t.selectedIndex(), 1);
    EXPECT_EQ(t.segmentRect(0).height(), 26);
    EXPECT_EQ(t.segmentRect(0).width(), t.segmentRect(1).width());

    QTest::mouseClick(&t, Qt::LeftButton, {}, t.segmentRect(0).center());
    EXPECT_EQ(changes, QList<int>{0});
    EXPECT_EQ(selectedWhenReported, 0);
    // The label colour fades, so it is polled. Once segment 0 has arrived, the other label must
    // already have its unselected colour.
    EXPECT_TRUE(test::waitUntil([&] { return t.labelColor(0) == appTheme().secondaryLabel; }, 2000));
    EXPECT_EQ(t.labelColor(1), appTheme().tertiaryLabel);
    EXPECT_EQ(t.segmentFill(1).alpha(), 0);
}

TEST(TextButtonTest, SizesVariantsAndTheDisabledButton)
{
    struct Case {
        Sizes size;
        int height;
        int width; // 0: from the content
    };
    const Case cases[] = {{Sizes::sm, 25, 0}, {Sizes::md, 35, 0}, {Sizes::md2lg, 35, 150},
                          {Sizes::lg, 40, 200}, {Sizes::adaptableLg, 40, 0}};
    for (const Case &c : cases) {
        // A short and a long label tell the two kinds of size apart: with a fixed width both hints
        // agree, otherwise the longer text must give the wider button.
        VeltoTextButton short_(QStringLiteral("OK"), VeltoTextButtonVariant::primary, c.size);
        VeltoTextButton long_(QStringLiteral("Download the new version"), VeltoTextButtonVariant::primary, c.size);
        EXPECT_EQ(short_.sizeHint().height(), c.height);
        if (c.width > 0) {
            EXPECT_EQ(short_.sizeHint().width(), c.width);
            EXPECT_EQ(long_.sizeHint().width(), c.width);
        } else {
            EXPECT_LT(short_.sizeHint().width(), long_.sizeHint().width());
        }
    }

    // The value is laid out as 0xAARRGGBB, so the leading FF also requires the fill to be opaque.
    EXPECT_EQ(buttonLook(VeltoTextButtonVariant::primary).fill.rgba(), 0xFFFF6B3Du);
    EXPECT_FALSE(buttonLook(VeltoTextButtonVariant::primary).border.has_value());
    EXPECT_EQ(buttonLook(VeltoTextButtonVariant::ghost).borderWidth, 0.5);
    EXPECT_EQ(buttonLook(VeltoTextButtonVariant::secondary).foreground, appTheme().secondaryLabel);
    EXPECT_EQ(buttonLook(5).fill.rgba(), 0xFF1E1E1Eu);

    // One counter serves both buttons, so each expected total also rules out a press from the
    // other one.
    int pressed = 0;
    VeltoTextButton ok(QStringLiteral("Download"), VeltoTextButtonVariant::primary);
    VeltoTextButton off(QStringLiteral("Download"), VeltoTextButtonVariant::disabled);
    for (VeltoTextButton *b : {&ok, &off})
        QObject::connect(b, &VeltoTextButton::clicked, [&] { ++pressed; });
    ok.resize(ok.sizeHint());
    off.resize(off.sizeHint());
    ok.show();
    off.show();
    QTest::mouseClick(&off, Qt::LeftButton);
    EXPECT_EQ(pressed, 0);
    QTest::mouseClick(&ok, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    // Turning the disabled one into a main action makes it react, and back.
    off.setVariant(VeltoTextButtonVariant::primary);
    // The connection made earlier is still in place; changing the variant alone decides whether
    // the click counts.
    QTest::mouseClick(&off, Qt::LeftButton);
    EXPECT_EQ(pressed, 2);
    off.setVariant(VeltoTextButtonVariant::disabled);
    QTest::mouseClick(&off, Qt::LeftButton);
    EXPECT_EQ(pressed, 2);
}

TEST(CheckboxTest, ReportsTheOppositeValueAndShowsWhatItIsGiven)
{
    QList<bool> reported;
    VeltoCheckbox box(false);
    QObject::connect(&box, &VeltoCheckbox::toggled, [&](bool v) { reported.append(v); });
    box.show();
    EXPECT_EQ(box.boxRect().size(), QSize(18, 18));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(reported, QList<bool>{true});
    EXPECT_FALSE(box.value());
    box.setValue(true);
    QTest::mouseClick(&box, Qt::LeftButton);
    // The list holds exactly two entries, so setValue(true) sent no signal of its own: only clicks
    // report.
    EXPECT_EQ(reported, (QList<bool>{true, false}));
}

TEST(MenuControlsTest, SearchFieldAndTile)
{
    QStringList typed;
    QWidget host;
    // The host window owns the field and deletes it. The list of typed texts is declared before
    // the host, so it outlives the handler that appends to it.
    auto *field = new VeltoMenuSearchField(QStringLiteral("Search"), &host);
    QObject::connect(field, &VeltoMenuSearchField::textChanged, [&](const QString &t) { typed.append(t); });
    host.show();
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Search"));
    EXPECT_EQ(field->underlineColor(), appTheme().hairline);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ki"));
    EXPECT_EQ(typed, (QStringList{QStringLiteral("k"), QStringLiteral("ki")}));
    // The field has the focus only if its window is active, which this test does not wait for, so
    // the focused colour is checked only when the focus really arrived.
    if (field->hasFocus()) {
        EXPECT_EQ(field->underlineColor(), appTheme().tint);
    }

    EXPECT_EQ(veltoMenuShape().radius, 10);
    EXPECT_EQ(veltoMenuShape().border, appTheme().hairline);
    EXPECT_EQ(veltoMenuColor(), appTheme().elevatedBackground);

    int taps = 0;
    // veltoTile() hands back a plain pointer and no parent is given here, so the unique_ptr takes
    // the tile over.
    std::unique_ptr<VeltoTile> tile(veltoTile(QStringLiteral("Open preset"), QIcon()));
    QObject::connect(tile.get(), &VeltoTile::clicked, [&] { ++taps; });
    tile->resize(tile->sizeHint());
    tile->show();
    // Eight pixels of the widget's height are not part of the tile. The last click, 2 pixels above
    // the bottom edge, lands there and must not count.
    EXPECT_EQ(tile->height() - tile->tileRect().height(), 8);
    EXPECT_EQ(tile->currentFill(), QColor(255, 255, 255, 10));
    hover(tile.get(), tile->tileRect().center());
    EXPECT_EQ(tile->currentFill(), appTheme().elevatedBackground);
    QTest::mouseClick(tile.get(), Qt::LeftButton, {}, tile->tileRect().center());
    QTest::mouseClick(tile.get(), Qt::LeftButton, {}, QPoint(5, tile->height() - 2)); // the space below
    EXPECT_EQ(taps, 1);
}

} // namespace
