/*
 * Paints one drawing into a transparent image by calling it repeatedly, each time clipped to the
 * next strip of rows.
 */
#include "shared/widgets/banded_image.h"

#include <QPainter>

#include <algorithm>

namespace velto {

QImage bandedImage(QSize size, qreal ratio, const std::function<void(QPainter &)> &draw, int bandRows)
{
    if (size.isEmpty())
        return {};
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const int rows = image.height();
    const int band = std::max(1, bandRows);
    for (int top = 0; top < rows; top += band) {
        p.save();
        // Strips count device rows but the clip is logical: at ratio 2 with 12 rows, the second
        // starts at 12 / 2 = 6 and is 6 high.
        p.setClipRect(QRectF(0, top / ratio, size.width(), band / ratio));
        draw(p);
        p.restore();
    }
    return image;
}

} // namespace velto
