/*
 * Paints a checkable QAbstractButton as a track with a knob: the base class keeps the state, and
 * each repaint takes the fill and the knob's side from isChecked, so the knob jumps rather than
 * slides.
 */
#include "shared/widgets/velto_switch.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/key_press.h"

#include <QPainter>

namespace velto {

VeltoSwitch::VeltoSwitch(bool on, QWidget *parent) : QAbstractButton(parent)
{
    // This comes first because setChecked has no effect on a button that is not checkable.
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // Tab reaches it; Space (its own) and Return turn it over.
    actOnKeys(this, KeyPress{.ring = [this] {
        QPainterPath path;
        const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        path.addRoundedRect(track, track.height() / 2, track.height() / 2);
        return path;
    }});
}

void VeltoSwitch::paintEvent(QPaintEvent *)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? currentTheme().scheme.primary : hig.recessedFill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At 36 × 20 the track is 34 × 18 and the knob 14 across; x is 3 when off and 35 - 2 - 14 = 19
    // when on.
    const double d = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(hig.label);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

} // namespace velto
