/*
 * Paints each icon with vector strokes into a transparent square pixmap. Coordinates are fractions
 * of the requested size, so the same numbers serve a 12 and a 48 pixel icon. One shared pen and an
 * empty brush are set up first, and the cases that need a fill change them just before drawing.
 * The refresh icon takes another path: the shared icon painter draws it before a pixmap is made
 * here.
 */
#include "features/export/prints/print_icons.h"

#include "shared/widgets/velto_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace velto {

namespace {

// Walks ten points round a centre, alternating tip and notch, 36 degrees apart. At size 24 the
// centre is (12, 12.96), the outer radius 11.04 and the inner 4.968, so the first tip lies at (12,
// 1.92).
QPainterPath starPath(double size)
{
    QPainterPath path;
    // The centre sits 4% low because a five-pointed star reaches a full radius upwards but only
    // about 0.81 of it downwards.
    const QPointF c(size / 2, size / 2 + size * 0.04);
    const double outer = size * 0.46;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // The y axis points down, so minus a quarter turn starts at the top tip.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

} // namespace

QPixmap printIconPixmap(PrintIcon icon, int size, const QColor &color)
{
    if (icon == PrintIcon::refresh)
        return veltoIconPixmap(VeltoIcon::refresh, size, color);
    // Size 16 at ratio 2 gives a 32 by 32 pixel image that is still drawn in 0 to 16 coordinates.
    // Without an application object the ratio falls back to 1.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new QPixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // The width is a twelfth of the size but at least 1.2: size 24 gives 2, while size 12 would
    // give 1 and is raised.
    QPen pen(color, std::max(1.2, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case PrintIcon::pencil: {
        QPainterPath path;
        path.moveTo(s * 0.2, s * 0.8);
        path.lineTo(s * 0.25, s * 0.6);
        path.lineTo(s * 0.65, s * 0.2);
        path.lineTo(s * 0.8, s * 0.35);
        path.lineTo(s * 0.4, s * 0.75);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case PrintIcon::star:
        p.drawPath(starPath(s));
        break;
    case PrintIcon::starFilled:
        p.setBrush(color);
        p.drawPath(starPath(s));
        break;
    case PrintIcon::trash:
        p.drawLine(QPointF(s * 0.2, s * 0.28), QPointF(s * 0.8, s * 0.28));
        p.drawLine(QPointF(s * 0.4, s * 0.18), QPointF(s * 0.6, s * 0.18));
        p.drawRoundedRect(QRectF(s * 0.28, s * 0.28, s * 0.44, s * 0.55), s * 0.06, s * 0.06);
        p.drawLine(QPointF(s * 0.42, s * 0.4), QPointF(s * 0.42, s * 0.72));
        p.drawLine(QPointF(s * 0.58, s * 0.4), QPointF(s * 0.58, s * 0.72));
        break;
    case PrintIcon::warning: {
        QPainterPath path;
        path.moveTo(s * 0.5, s * 0.12);
        path.lineTo(s * 0.92, s * 0.86);
        path.lineTo(s * 0.08, s * 0.86);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.6));
        // The round cap turns this single point into a visible dot.
        p.drawPoint(QPointF(s * 0.5, s * 0.73));
        break;
    }
    case PrintIcon::individualFiles:
        // Left edges fall at 0.10, 0.38 and 0.66; each box is 0.22 wide, which leaves gaps of
        // 0.06.
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(s * (0.1 + 0.28 * i), s * 0.22, s * 0.22, s * 0.56), 1.5, 1.5);
        break;
    case PrintIcon::groupedFile:
        p.drawRoundedRect(QRectF(s * 0.16, s * 0.28, s * 0.56, s * 0.56), 1.5, 1.5);
        p.drawLine(QPointF(s * 0.3, s * 0.16), QPointF(s * 0.84, s * 0.16));
        p.drawLine(QPointF(s * 0.84, s * 0.16), QPointF(s * 0.84, s * 0.7));
        break;
    case PrintIcon::expandDown: {
        QPainterPath path;
        path.moveTo(s * 0.3, s * 0.4);
        path.lineTo(s * 0.5, s * 0.6);
        path.lineTo(s * 0.7, s * 0.4);
        p.drawPath(path);
        break;
    }
    case PrintIcon::expandRight: {
        QPainterPath path;
        path.moveTo(s * 0.4, s * 0.3);
        path.lineTo(s * 0.6, s * 0.5);
        path.lineTo(s * 0.4, s * 0.7);
        p.drawPath(path);
        break;
    }
    case PrintIcon::add:
        p.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
        p.drawLine(QPointF(s * 0.5, s * 0.32), QPointF(s * 0.5, s * 0.68));
        p.drawLine(QPointF(s * 0.32, s * 0.5), QPointF(s * 0.68, s * 0.5));
        break;
    case PrintIcon::dragHandle:
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                p.drawEllipse(QPointF(s * (0.38 + 0.24 * c), s * (0.28 + 0.22 * r)), s * 0.06, s * 0.06);
        break;
    case PrintIcon::folder: {
        QPainterPath path;
        path.moveTo(s * 0.12, s * 0.28);
        path.lineTo(s * 0.4, s * 0.28);
        path.lineTo(s * 0.48, s * 0.36);
        path.lineTo(s * 0.88, s * 0.36);
        path.lineTo(s * 0.88, s * 0.78);
        path.lineTo(s * 0.12, s * 0.78);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    // Returned above already; the case keeps the switch complete over the enum.
    case PrintIcon::refresh:
        break;
    }
    return pixmap;
}

} // namespace velto
