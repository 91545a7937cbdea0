/*
 * Checks that an image painted in horizontal bands is the same, pixel for pixel, as one painted in
 * a single pass. Each drawing goes through both ways at device pixel ratios 1 and 2, and the
 * results are compared. The drawings are ones where a seam between bands would show.
 */
#include "shared/widgets/banded_image.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// The same drawing in one go, for comparison.
QImage drawnAtOnce(QSize size, qreal ratio, const std::function<void(QPainter &)> &draw)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so without this the untouched parts could differ from
    // run to run.
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p);
    return image;
}

struct Drawing {
    const char *what;
    QSize size;
    // None of the heights below is a multiple of its value here, so the last band is a partial
    // one: 170 = 14 * 12 + 2.
    int bandRows;
    std::function<void(QPainter &)> draw;
};

TEST(BandedImageTest, DrawnInBandsTheImageIsTheDrawingAtOnce)
{
    const std::vector<Drawing> drawings{
        {"outlined rounded body", {300, 170}, 12,
         [](QPainter &p) {
             p.setRenderHint(QPainter::Antialiasing);
             // Both the opacity and the fill let the background through, so a row painted twice
             // where bands meet would come out denser than in one pass.
             p.setOpacity(0.45);
             p.setPen(QPen(QColor(0xFF, 0x6B, 0x3D), 1.5));
             p.setBrush(QColor(0x16, 0x16, 0x17, 0xC0));
             p.drawRoundedRect(QRectF(1, 1, 298, 168), 10, 10);
         }},
        {"dashed outline", {500, 100}, 12,
         [](QPainter &p) {
             p.setRenderHint(QPainter::Antialiasing);
             QPen pen(QColor(255, 255, 255, 70), 2);
             // Dash lengths are in pen widths: at width 2 that is 12 on and 8 off. The dashes have
             // to run on across a band's edge instead of starting afresh there.
             pen.setDashPattern({6, 4});
             p.setPen(pen);
             QPainterPath path;
             path.addRoundedRect(QRectF(1, 1, 498, 98), 10, 10);
             p.drawPath(path);
         }},
        {"gradient column in wide bands", {14, 700}, 48,
         [](QPainter &p) {
             QLinearGradient g(0, 0, 14, 0);
             g.setColorAt(0, QColor(40, 40, 40));
             g.setColorAt(1, QColor(90, 90, 90, 200));
             p.fillRect(QRect(0, 0, 14, 700), g);
             p.setPen(QColor(10, 10, 10));
             p.drawRect(QRect(2, 120, 9, 300));
         }},
    };
    for (const Drawing &d : drawings)
        for (qreal ratio : {1.0, 2.0}) {
            const QImage banded = bandedImage(d.size, ratio, d.draw, d.bandRows);
            const QImage atOnce = drawnAtOnce(d.size, ratio, d.draw);
            EXPECT_EQ(banded.size(), d.size * ratio) << d.what << " at " << ratio;
            EXPECT_EQ(banded.devicePixelRatio(), ratio) << d.what;
            // QImage's comparison leaves out the device pixel ratio, which is why that is checked
            // separately above.
            EXPECT_TRUE(banded == atOnce) << d.what << " at " << ratio;
        }
    EXPECT_TRUE(bandedImage(QSize(0, 20), 1, [](QPainter &) {}).isNull());
}

} // namespace
} // namespace velto::test
