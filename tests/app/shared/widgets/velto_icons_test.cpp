#include "shared/widgets/velto_icons.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Every icon is drawn (through Qt's SVG image plugin) at the size asked, in
// the colour asked, on a transparent ground; the colour's alpha carries over.
TEST(VeltoIconsTest, EachIconIsDrawnInTheColourAskedOnATransparentGround)
{
    const QColor colour(30, 160, 90);
    for (int i = int(VeltoIcon::tune); i <= int(VeltoIcon::moveTo); ++i) {
        SCOPED_TRACE(i);
        const QImage image = veltoIconPixmap(VeltoIcon(i), 24, colour).toImage();
        ASSERT_EQ(image.size(), QSize(24, 24));
        int inked = 0;
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 0)
                    continue;
                ++inked;
                strongest = std::max(strongest, pixel.alpha());
                if (pixel.alpha() >= 64) { // fainter edge pixels round their colour off
                    EXPECT_NEAR(pixel.red(), colour.red(), 4);
                    EXPECT_NEAR(pixel.green(), colour.green(), 4);
                    EXPECT_NEAR(pixel.blue(), colour.blue(), 4);
                }
            }
        EXPECT_GE(strongest, 128) << "the stroke is drawn";
        EXPECT_LT(inked, 24 * 24 / 2) << "the ground stays transparent";
    }
    QColor half = colour;
    half.setAlphaF(0.5);
    const QImage faded = veltoIconPixmap(VeltoIcon::check, 24, half).toImage();
    int maxAlpha = 0;
    for (int y = 0; y < faded.height(); ++y)
        for (int x = 0; x < faded.width(); ++x)
            maxAlpha = std::max(maxAlpha, faded.pixelColor(x, y).alpha());
    EXPECT_NEAR(maxAlpha, 128, 2);
}

} // namespace
} // namespace velto::test
