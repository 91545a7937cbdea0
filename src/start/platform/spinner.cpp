#include "platform/spinner.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace velto {

Spinner::Spinner(int diameter, QWidget *parent) : QWidget(parent), m_diameter(diameter)
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(diameter, diameter);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_timer)
        m_timer = startTimer(16);
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
}

void Spinner::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer)
        return;
    m_angle = (m_angle + 6) % 360;
    update();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(QPointF(0, 0), renderFrame(m_diameter, m_angle, trackColour(), arcColour(), devicePixelRatioF()));
}

QImage Spinner::renderFrame(int diameter, int angle, QColor track, QColor arc, qreal pixelRatio)
{
    // Each pixel's cover is worked out here rather than stroked by QPainter:
    // the raster engine fills a stroke of a few hundred spans on threads of
    // the global pool, and the spinner is the first screen's only drawing.
    const int size = std::max(1, qRound(diameter * pixelRatio));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    const double scale = size / double(std::max(1, diameter));
    const double stroke = std::max(2.0, diameter / 10.0) * scale;
    const double half = stroke / 2;
    const double centre = size / 2.0;
    const double radius = (size - 2 * stroke) / 2;
    // The arc runs counter-clockwise (y up) from -angle over 100 degrees.
    const double start = -angle * M_PI / 180;
    const double span = 100 * M_PI / 180;
    const double endAngle = start + span;
    const double startX = std::cos(start), startY = std::sin(start);
    const double endX = std::cos(endAngle), endY = std::sin(endAngle);
    const QPointF capA(centre + radius * startX, centre - radius * startY);
    const QPointF capB(centre + radius * endX, centre - radius * endY);
    const auto squaredTo = [](const QPointF &point, int x, int y) {
        const double dx = x + 0.5 - point.x();
        const double dy = y + 0.5 - point.y();
        return dx * dx + dy * dy;
    };
    const auto cover = [half](double distance) { return std::clamp(half + 0.5 - distance, 0.0, 1.0); };
    const auto blend = [](QRgb under, const QColor &colour, double alpha) {
        const double a = colour.alphaF() * alpha;
        // Both terms are never negative: adding a half and cutting rounds.
        const auto mix = [a](int over, int below) { return int(over * a + below * (1 - a) + 0.5); };
        return qRgba(mix(colour.red(), qRed(under)), mix(colour.green(), qGreen(under)),
                     mix(colour.blue(), qBlue(under)), mix(255, qAlpha(under)));
    };
    // Away from the ring nothing covers a pixel: the arc is part of the
    // ring and its caps lie on it, so neither is nearer. Most pixels are
    // told apart by their squared distance from the centre alone.
    const double outer = radius + half + 0.5;
    const double inner = std::max(0.0, radius - half - 0.5);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            const double squared = dx * dx + dy * dy;
            QRgb pixel = qRgba(0, 0, 0, 0);
            if (squared >= outer * outer || (inner > 0 && squared <= inner * inner)) {
                line[x] = pixel;
                continue;
            }
            const double fromRing = std::abs(std::sqrt(squared) - radius);
            if (const double c = cover(fromRing); c > 0)
                pixel = blend(pixel, track, c);
            // On the arc when the pixel's direction (y up) lies between the
            // arc's two ends, counter-clockwise: the arc is less than half a
            // turn, so two cross products tell it without an angle.
            const bool onArc = startX * -dy - startY * dx >= 0 && dx * endY - -dy * endX >= 0;
            const double fromArc = onArc ? fromRing
                                       : std::sqrt(std::min(squaredTo(capA, x, y), squaredTo(capB, x, y)));
            if (const double c = cover(fromArc); c > 0)
                pixel = blend(pixel, arc, c);
            line[x] = pixel;
        }
    }
    return image;
}

} // namespace velto
