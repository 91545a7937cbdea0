#pragma once

#include <QColor>
#include <QImage>

namespace velto {

// One frame of the spinning progress indicator: a ring in `track` under an
// arc of 100 degrees in `arc`, with round ends, the arc starting at `angle`
// degrees clockwise from three o'clock. The start screen and the App
// library's VeltoSpinner draw the same frames.
QImage renderSpinnerFrame(int diameter, int angle, QColor track, QColor arc, qreal pixelRatio = 1);

} // namespace velto
