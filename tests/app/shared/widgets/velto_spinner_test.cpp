/*
 * Compares the spinner's own frame renderer with a ring and arc stroked by QPainter, and checks
 * that painting starts no thread. strokedSpinner() supplies the reference picture, and the frames
 * are compared pixel by pixel within a tolerance. Further tests probe single pixels for the
 * turning direction and for the size on screens with a higher pixel ratio.
 */
#include "platform/spinner.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace velto;

namespace {

// Linux lists one directory per thread of the process here, so counting them counts the threads.
int threadCount() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// The spinner as QPainter strokes it: the picture the spinner's own frames
// stand for.
QImage strokedSpinner(int diameter, int angle, QColor track, QColor arc)
{
    QImage image(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is a tenth of the diameter but at least 2: 36 gives 3.6, while 14 would give 1.4
    // and gets 2. The box is inset by one stroke, so the pen, which straddles its line, stays
    // inside the image.
    const double stroke = std::max(2.0, diameter / 10.0);
    const QRectF box = QRectF(0, 0, diameter, diameter).adjusted(stroke, stroke, -stroke, -stroke);
    p.setPen(QPen(track, stroke));
    p.drawEllipse(box);
    p.setPen(QPen(arc, stroke, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts in sixteenths of a degree, counterclockwise from three o'clock. Negating the
    // start makes a growing angle turn clockwise, while the span still runs 100 degrees
    // counterclockwise.
    p.drawArc(box, -angle * 16, 100 * 16);
    return image;
}

TEST(VeltoSpinnerTest, PaintingAFrameStartsNoThread)
{
    installTheme(buildVeltoTheme());
    VeltoSpinner spinner(36);
    spinner.resize(36, 36);
    // Counted after the spinner exists, so only threads started by painting it can change the
    // number.
    const int before = threadCount();
    const QPixmap frame = spinner.grab();
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(threadCount(), before);
}

TEST(VeltoSpinnerTest, FramesMatchTheStrokedRingAndArc)
{
    const QColor track(200, 200, 210);
    const QColor arc(20, 110, 240);
    struct Case {
        int diameter;
        int angle;
    };
    for (const Case c : {Case{36, 0}, Case{36, 90}, Case{36, 246}, Case{28, 0}, Case{28, 312}, Case{32, 45}, Case{20, 180}, Case{14, 120}}) {
        SCOPED_TRACE(testing::Message() << c.diameter << " px at " << c.angle << " degrees");
        const QImage ours = Spinner::renderFrame(c.diameter, c.angle, track, arc);
        const QImage stroked = strokedSpinner(c.diameter, c.angle, track, arc);
        ASSERT_EQ(ours.size(), stroked.size());
        long total = 0;
        int worst = 0;
        int arcPixels = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y);
                const QRgb b = stroked.pixel(x, y);
                // The largest difference among the four channels stands for the pixel. The average
                // limits the overall drift, the maximum a single pixel that is far off.
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                total += d;
                worst = std::max(worst, d);
                if (qAlpha(b) == 255 && qBlue(b) > 200)
                    ++arcPixels;
            }
        // Edges may differ by a shade; nothing is moved or missing.
        EXPECT_LT(total / double(ours.width() * ours.height()), 6.0);
        EXPECT_LT(worst, 128);
        EXPECT_GT(arcPixels, 0);
    }
}

TEST(VeltoSpinnerTest, TheArcTurnsClockwiseWithTheAngle)
{
    // With a clear track, alpha alone tells whether the arc covers a pixel.
    const QColor track(Qt::transparent);
    const QColor arc(Qt::black);
    // At 0 degrees the arc runs from three o'clock up past twelve; at 90 it
    // starts at six o'clock.
    const QImage first = Spinner::renderFrame(36, 0, track, arc);
    const QImage later = Spinner::renderFrame(36, 90, track, arc);
    const QPoint threeOClock(33, 18);
    const QPoint nineOClock(3, 18);
    const QPoint sixOClock(18, 33);
    EXPECT_EQ(qAlpha(first.pixel(threeOClock)), 255);
    EXPECT_EQ(qAlpha(first.pixel(nineOClock)), 0);
    EXPECT_EQ(qAlpha(first.pixel(sixOClock)), 0);
    EXPECT_EQ(qAlpha(later.pixel(sixOClock)), 255);
    // From six o'clock, 100 degrees counterclockwise end 10 degrees past three o'clock, so this
    // point is still covered.
    EXPECT_EQ(qAlpha(later.pixel(threeOClock)), 255);
    EXPECT_EQ(qAlpha(later.pixel(QPoint(18, 3))), 0);
    // The centre stays clear.
    EXPECT_EQ(qAlpha(first.pixel(18, 18)), 0);
}

TEST(VeltoSpinnerTest, SharpScreensGetAFrameOfTheirPixels)
{
    const QImage frame = Spinner::renderFrame(36, 0, Qt::gray, Qt::black, 2);
    EXPECT_EQ(frame.size(), QSize(72, 72));
    EXPECT_DOUBLE_EQ(frame.devicePixelRatio(), 2.0);
    // Pixels are addressed in device units: (66, 36) is three o'clock, (33, 18), doubled.
    EXPECT_EQ(qAlpha(frame.pixel(66, 36)), 255);
}

} // namespace
