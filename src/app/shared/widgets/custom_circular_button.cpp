/*
 * Paints a numbered circle with a soft shadow and, while hovered if removable, a close mark, and
 * turns input into two signals. Mouse presses are sorted by partAt, while keys and the accessible
 * press action emit the signals directly. All of them, and the painting, read m_options, so a
 * setter only has to change it and repaint. The geometry comes from circleRect, which painting,
 * hit testing and the focus ring share.
 */
#include "shared/widgets/custom_circular_button.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"

#include <QPainter>
#include <QPainterPath>

namespace velto {

namespace {
// Room around the circle: the close mark reaches 2 points past its top and
// right edges; the shadow (offset 0, 3, blur 5, spread 1) reaches 9 below.
constexpr int kLeft = 6;
constexpr int kTop = 3;
constexpr int kRight = 6;
constexpr int kBottom = 9;
} // namespace

CustomCircularButton::CustomCircularButton(Options options, QWidget *parent)
    : HoverWidget(parent), m_options(std::move(options))
{
    setCursor(Qt::PointingHandCursor);
    // The callbacks read m_options when asked, so the announced name and checked state follow
    // setNumber and setActive.
    setAccessibleControl(this, QString(),
                         {.role = QAccessible::PageTab,
                          .press = [this] { emit clicked(); },
                          .checked = [this] { return m_options.active; },
                          .name = [this] { return QString::number(m_options.number); }});
    actOnSinglePress(this, {.partAt = [this](QPoint at) { return partAt(at); },
                            .act =
                                [this](int part, Qt::KeyboardModifiers) {
                                    if (part == 1)
                                        emit closeClicked();
                                    else
                                        emit clicked();
                                }});
    actOnKeys(this, {.press = [this] { emit clicked(); },
                     .remove =
                         [this] {
                             if (m_options.removable)
                                 emit closeClicked();
                         },
                     .ring =
                         [this] {
                             QPainterPath path;
                             // The ring lies 2.5 points outside the circle, which the smallest
                             // margin, 3 at the top, still holds.
                             path.addEllipse(QRectF(circleRect()).adjusted(-2.5, -2.5, 2.5, 2.5));
                             return path;
                         }});
    setFixedSize(sizeHint());
}

QSize CustomCircularButton::sizeHint() const
{
    return {kLeft + kDiameter + kRight, kTop + kDiameter + kBottom};
}

QRect CustomCircularButton::circleRect() const { return {kLeft, kTop, kDiameter, kDiameter}; }

QRect CustomCircularButton::closeRect() const
{
    const QRect c = circleRect();
    // Right and top edges 2 points outside the circle's box.
    return {c.left() + kDiameter + 2 - kCloseBox, c.top() - 2, kCloseBox, kCloseBox};
}

void CustomCircularButton::setActive(bool active)
{
    // Repainting is harmless when nothing changed, but an announcement is not repeated. The option
    // is stored first because clients read it back through the checked callback.
    const bool changed = active != m_options.active;
    m_options.active = active;
    update();
    if (changed)
        notifyAccessibleChecked(this, active);
}

void CustomCircularButton::setNumber(int number)
{
    m_options.number = number;
    update();
}

int CustomCircularButton::partAt(QPoint pos) const
{
    // The close box overlaps the circle, so it is tested first while it shows. Hidden, its place
    // belongs to the circle or to nothing.
    if (isCloseMarkVisible() && closeRect().contains(pos))
        return 1;
    QPainterPath circle;
    circle.addEllipse(QRectF(circleRect()));
    // The path test leaves out the corners of the circle's square, which a rectangle test would
    // accept.
    return circle.contains(QPointF(pos)) ? 0 : -1;
}

void CustomCircularButton::paintEvent(QPaintEvent *)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF c(circleRect());

    // Shadow: black at 20 %, offset (0, 3), blur 5, spread 1, drawn as rings
    // fading outwards.
    p.setPen(Qt::NoPen);
    const QRectF shadow = c.translated(0, 3).adjusted(-1, -1, 1, 1);
    constexpr int kSteps = 5;
    // The largest ring comes first and is the faintest, with alpha 5; the smallest has 25. Each
    // lies over the larger ones, so the darkness adds up inwards. The outermost reaches down to 3
    // + 25 + 3 + 1 + 5 = 37, exactly the widget's height.
    for (int i = kSteps; i >= 1; --i) {
        QColor s(0, 0, 0, int(255 * 0.2 * (kSteps - i + 1) / (kSteps * 2.0)));
        p.setBrush(s);
        const double grow = i * 1.0;
        p.drawEllipse(shadow.adjusted(-grow, -grow, grow, grow));
    }

    p.setBrush(m_options.active ? currentTheme().scheme.primary : argb(0x99252528));
    p.drawEllipse(c);

    QFont f = font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(hig.label);
    p.drawText(c, Qt::AlignCenter, QString::number(m_options.number));

    if (isCloseMarkVisible()) {
        // A 14-point close mark centred on its 10 × 10 box.
        const QRectF box(closeRect());
        const QPointF mid = box.center();
        // Each arm runs 3.5 points either way from the centre, so the mark spans 7 of the box's 10
        // points.
        const double arm = 14 * 0.25;
        p.setPen(QPen(hig.label, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(mid + QPointF(-arm, -arm), mid + QPointF(arm, arm));
        p.drawLine(mid + QPointF(-arm, arm), mid + QPointF(arm, -arm));
    }
}

} // namespace velto
