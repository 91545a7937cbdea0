#pragma once

// Colours and the text-colour setter shared by the track tiles of the import
// list (a dropped track and a processed one).

#include <QColor>
#include <QHash>
#include <QPen>

class QPainter;
class QWidget;

namespace velto::track_tile {

inline const QColor kPrimary(0xFF, 0x6B, 0x3D);
inline const QColor kNormalText(0xDC, 0xDC, 0xE6, 0xB0);
inline const QColor kWarning(0xFF, 0x45, 0x3A);

// Text colour readable on a selected tile's tint.
QColor selectedText();
// Style sheets are costly to apply: only a changed colour sets one.
void setColor(QWidget *w, const QColor &c);

// The text colours a tile has given its labels and buttons (children of the
// tile, alive as long as it is): a colour given again costs one look-up.
class TextColors {
public:
    void set(QWidget *w, const QColor &c);

private:
    QHash<const QWidget *, QRgb> m_applied;
};

// Sets an accessible name that differs from the widget's: setting an equal
// one would still tell assistive technology of a change.
void setAccessibleNameIfChanged(QWidget *w, const QString &name);

// Paints a tile's rounded body (10 px corners, 1 px inside the widget's
// edges) with its outline and fill at the opacity. The shape of each size
// and colours is drawn once into an image that later paints copy: an
// antialiased rounded rectangle of a tile's height had the raster engine
// hand its spans to the thread pool and wait for it on every paint.
void paintTileBody(QPainter &painter, const QWidget *tile, const QPen &outline, const QColor &fill,
                   qreal opacity = 1.0);

} // namespace velto::track_tile
