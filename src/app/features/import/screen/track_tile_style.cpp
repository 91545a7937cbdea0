/*
 * Colours the text of the import list's tiles and paints their rounded bodies, doing the costly
 * part only when something changed. A text colour passes two checks, the tile's own map in
 * TextColors and then a property on the widget, before a style sheet is set. A body is looked up
 * by its size, pixel ratio, colours and opacity in a cache shared by all tiles, and drawn only
 * when missing there.
 */
#include "features/import/screen/track_tile_style.h"

#include "core/config/app_globals.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <tuple>

namespace velto::track_tile {

QColor selectedText()
{
    QColor tint = kPrimary;
    tint.setAlphaF(0.18);
    return QColor::fromRgba(readableTextColor(tint.rgba()));
}

void setColor(QWidget *w, const QColor &c)
{
    // HexArgb keeps the alpha: kNormalText becomes #b0dcdce6, where the default format would give
    // an opaque #dcdce6.
    const QString name = c.name(QColor::HexArgb);
    if (w->property("textColor").toString() == name)
        return;
    w->setProperty("textColor", name);
    w->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(name));
}

void TextColors::set(QWidget *w, const QColor &c)
{
    const QRgb rgba = c.rgba();
    // The map knows only colours set through this object, so a widget handled here must not also
    // be given colours by setColor() directly.
    auto it = m_applied.find(w);
    if (it != m_applied.end() && *it == rgba)
        return;
    m_applied.insert(w, rgba);
    setColor(w, c);
}

void setAccessibleNameIfChanged(QWidget *w, const QString &name)
{
    if (w->accessibleName() != name)
        w->setAccessibleName(name);
}

namespace {

// Rows drawn per pass into a tile image: the raster engine hands a fill of
// more than about a hundred spans to its thread pool, and a band this low
// stays below that.
constexpr int kBandRows = 12;
constexpr int kMaxCachedBodies = 64;

// What a cached image depends on: a new input to drawBody() needs a field here, in the comparison
// and in qHash(), or a tile gets another's image.
struct BodyKey {
    QSize size;
    qreal ratio;
    QRgb outline;
    qreal outlineWidth;
    bool outlined;
    QRgb fill;
    qreal opacity;
    bool operator==(const BodyKey &o) const
    {
        return std::tie(size, ratio, outline, outlineWidth, outlined, fill, opacity) ==
               std::tie(o.size, o.ratio, o.outline, o.outlineWidth, o.outlined, o.fill, o.opacity);
    }
};

size_t qHash(const BodyKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.size.width(), k.size.height(), k.ratio, k.outline, k.outlineWidth, k.outlined, k.fill, k.opacity);
}

QImage drawBody(const BodyKey &key, const QPen &outline, const QColor &fill)
{
    // Sized in device pixels: a 300x60 tile at ratio 2 gets 600x120, while the painter goes on in
    // tile coordinates.
    QImage image(key.size * key.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(key.ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Outline and fill each at the opacity, as when painted on the tile.
    p.setOpacity(key.opacity);
    p.setPen(outline);
    p.setBrush(fill);
    // A pen is centred on the edge, so the inset leaves room for the outer half of an outline up
    // to 2 px wide.
    const QRectF body = QRectF(QPointF(0, 0), QSizeF(key.size)).adjusted(1, 1, -1, -1);
    const int rows = image.height();
    for (int top = 0; top < rows; top += kBandRows) {
        // Bands count device rows, the clip tile units: at ratio 2 the second band starts at 12 /
        // 2 = 6. They must not overlap, or translucent pixels would be blended twice.
        p.setClipRect(QRectF(0, top / key.ratio, key.size.width(), kBandRows / key.ratio));
        p.drawRoundedRect(body, 10, 10);
    }
    return image;
}

} // namespace

void paintTileBody(QPainter &painter, const QWidget *tile, const QPen &outline, const QColor &fill, qreal opacity)
{
    static QHash<BodyKey, QImage> bodies;
    const bool outlined = outline.style() != Qt::NoPen;
    // Without an outline its colour and width count as 0, so such bodies share one image whatever
    // the pen holds.
    const BodyKey key{tile->size(), tile->devicePixelRatioF(), outlined ? outline.color().rgba() : 0,
                      outlined ? outline.widthF() : 0, outlined, fill.rgba(), opacity};
    auto it = bodies.constFind(key);
    if (it == bodies.constEnd()) {
        // Sizes passed through while resizing would pile up, so a full cache is emptied before the
        // insert, which also renews the iterator.
        if (bodies.size() >= kMaxCachedBodies)
            bodies.clear();
        it = bodies.insert(key, drawBody(key, outline, fill));
    }
    painter.drawImage(QPointF(0, 0), *it);
}

} // namespace velto::track_tile
