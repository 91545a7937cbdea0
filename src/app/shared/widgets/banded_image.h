#pragma once

// Antialiased shapes drawn once into an image that later paints copy.
//
// The raster engine hands a fill of more than about a hundred spans (an
// antialiased rounded rectangle of some thirty rows already has that many,
// a gradient the height of a list too) to its thread pool and waits for it:
// on a busy machine each such fill cost the GUI thread the wake-ups of the
// pool's threads, on every paint. An image copied onto a widget is a blit
// and never goes to the pool.

#include <QImage>
#include <QSize>

#include <functional>

class QPainter;

namespace velto {

// A transparent image of `size` (logical pixels) at the device pixel ratio
// `ratio`, with `draw` painted into it band by band: each band is clipped to
// a few rows, so that no single fill reaches the thread pool. `draw` paints
// in logical coordinates, may be called many times and must keep to the
// clip it is given (a drawing that replaces the clip draws over itself).
// Twelve rows suit antialiased shapes (several spans a row); drawings of
// plain rectangles (a span a row per fill) may take bands of up to 90 rows.
QImage bandedImage(QSize size, qreal ratio, const std::function<void(QPainter &)> &draw, int bandRows = 12);

} // namespace velto
