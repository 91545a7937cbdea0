/*
 * Draws a checkbox and turns mouse, keyboard and accessibility presses into one signal that
 * carries the opposite of the current value. None of these presses writes the value; setValue
 * does, so the box looks unchanged until the caller answers the signal. The accessibility and key
 * callbacks read the value when they run, not when they are set up.
 */
#include "shared/widgets/velto_checkbox.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velto {

VeltoCheckbox::VeltoCheckbox(bool value, QWidget *parent) : HoverWidget(parent), m_value(value)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setAccessibleControl(this, QString(),
                         {.role = QAccessible::CheckBox,
                          .press = [this] { emit toggled(!m_value); },
                          .checked = [this] { return m_value; }});
    actOnKeys(this, {.press = [this] { emit toggled(!m_value); },
                     .ring =
                         [this] {
                             QPainterPath path;
                             path.addRoundedRect(QRectF(boxRect()).adjusted(-3, -3, 3, 3), 6, 6);
                             return path;
                         }});
}

void VeltoCheckbox::setValue(bool value)
{
    // Compared before the assignment, so that assistive technology is told of real changes and not
    // of a repeated value.
    const bool changed = value != m_value;
    m_value = value;
    update();
    if (changed)
        notifyAccessibleChecked(this, value);
}

QRect VeltoCheckbox::boxRect() const
{
    // In the fixed area of 32 the box of 18 has 7 free on each side, which still take clicks and
    // hold the halo and the focus ring.
    QRect r(0, 0, kBox, kBox);
    r.moveCenter(rect().center());
    return r;
}

void VeltoCheckbox::hoverChanged(bool hovered)
{
    // Once the pointer has left, a later release must not count as a press.
    if (!hovered)
        m_pressed = false;
}

void VeltoCheckbox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void VeltoCheckbox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A release with no pending press emits nothing, and the flag is cleared even when the release
    // lands outside.
    const bool wasPressed = std::exchange(m_pressed, false);
    update();
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit toggled(!m_value);
}

void VeltoCheckbox::paintEvent(QPaintEvent *)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isHovered() || m_pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(hig.hairline);
        p.drawEllipse(QRectF(rect()));
    }
    // A pen is centred on its outline, so insetting by half of its 1.5 width keeps the whole
    // border inside the box, leaving a shape 16.5 wide.
    const QRectF box = QRectF(boxRect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (m_value) {
        p.setPen(Qt::NoPen);
        p.setBrush(hig.tint);
        p.drawRoundedRect(box, 4, 4);
        QPainterPath check;
        // The points are fractions of the box, so the mark scales with it: at 16.5 wide it starts
        // 3.63 from the left and 8.58 from the top.
        check.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        check.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        check.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        p.setPen(QPen(hig.label, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(hig.opaqueSeparator, 1.5));
        p.drawRoundedRect(box, 4, 4);
    }
}

} // namespace velto
