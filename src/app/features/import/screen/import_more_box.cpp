/*
 * Draws a dashed box with centred text and makes it act as one large button. Mouse, keyboard and
 * accessibility presses all end in the same clicked() signal, so a receiver needs one connection.
 * The outline is kept as an image until the size or pixel ratio changes, while the text is drawn
 * at each paint.
 */
#include "features/import/screen/import_more_box.h"

#include "shared/widgets/accessible_control.h"
#include "shared/widgets/banded_image.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"

#include <QPainter>
#include <QPainterPath>

namespace velto {

ImportMoreBox::ImportMoreBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("importMore"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleControl(this, text(), {.role = QAccessible::Button, .press = [this] { emit clicked(); }});
    actOnSinglePress(this, [this] { emit clicked(); });
    actOnKeys(this, [this] { emit clicked(); });
}

void ImportMoreBox::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    if (m_outline.isNull() || m_outline.deviceIndependentSize().toSize() != size() ||
        m_outline.devicePixelRatio() != ratio) {
        // The pen is 2 wide and lies half on each side of the path. In a box 300 wide the path
        // runs from 1 to 299 and the stroke covers 0 to 300, so nothing is cut off.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        m_outline = bandedImage(size(), ratio, [box](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing);
            QPen pen(QColor(255, 255, 255, 70), 2);
            // Dashes 12 long with gaps of 8, in units of the pen's width.
            pen.setDashPattern({6, 4});
            p.setPen(pen);
            QPainterPath path;
            path.addRoundedRect(box, 10, 10);
            p.drawPath(path);
        });
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QPointF(0, 0), m_outline);
    p.setPen(QColor(255, 255, 255, 120));
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace velto
