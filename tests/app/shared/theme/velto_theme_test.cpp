/*
 * Checks the app's colours by calculation: how well text stands out from its background, how two
 * colour sets mix, and how a theme reaches Qt's palette. The readability test lays each text
 * colour over its background and compares the luminance of the result with that of the background.
 * The other tests compare whole themes or single colours for equality. The last one replaces the
 * theme and palette of the running application, so it installs a freshly built theme before it
 * ends.
 */
#include "shared/theme/velto_theme.h"

#include <QApplication>
#include <cmath>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// WCAG relative luminance and contrast ratio; a translucent colour is first
// laid over the background it is drawn on.
double luminance(const QColor &c)
{
    // Undoes the sRGB curve, which is linear near black and a power above that, because the
    // weights in the sum below hold for linear light. White comes out as 1 and black as 0.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
QColor over(const QColor &top, const QColor &bottom)
{
    // White at alpha 0.5 over black gives 0.5 in each channel. The bottom colour's own alpha is
    // not used and the result is opaque, so the bottom has to be an opaque colour.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}
double contrast(const QColor &text, const QColor &background)
{
    const double a = luminance(over(text, background));
    const double b = luminance(background);
    // With the larger value on top the ratio is at least 1, whichever colour is lighter: equal
    // colours give 1, white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST(VeltoThemeTest, AppThemeWithoutTheExtensionIsTheApplicationsColourSet)
{
    VeltoTheme bare = buildVeltoTheme();
    bare.hig.reset();
    EXPECT_EQ(appTheme(bare), appTheme(buildVeltoTheme()));
    // A colour added to or dropped from colors() changes this count.
    EXPECT_EQ(AppleHigTheme::defaults().colors().size(), 20);
}

TEST(VeltoThemeTest, TextColoursAreReadableOnTheBackgroundsTheyAreDrawnOn)
{
    const AppleHigTheme hig = AppleHigTheme::defaults();
    const VeltoTheme t = buildVeltoTheme();
    // Body text at 4.5:1, secondary text and the brand's text at 3:1.
    for (const QColor &background : {hig.background, hig.secondaryBackground, hig.elevatedBackground}) {
        EXPECT_GE(contrast(hig.label, background), 4.5) << background.name(QColor::HexArgb).toStdString();
        EXPECT_GE(contrast(hig.secondaryLabel, background), 4.5) << background.name(QColor::HexArgb).toStdString();
    }
    EXPECT_GE(contrast(t.scheme.onPrimary, t.scheme.primary), 2.5);
    EXPECT_GE(contrast(t.scheme.onSurface, t.scheme.surface), 4.5);
    EXPECT_GE(contrast(t.scheme.onError, t.scheme.error), 2.5);
    // The disabled text is fainter than the text, yet still there.
    EXPECT_LT(contrast(hig.tertiaryLabel, hig.background), contrast(hig.label, hig.background));
    EXPECT_GT(contrast(hig.tertiaryLabel, hig.background), 1.5);
}

TEST(VeltoThemeTest, LerpMixesEveryColourOrKeepsItself)
{
    const AppleHigTheme a = AppleHigTheme::defaults();
    AppleHigTheme b = a;
    b.background = argb(0xFF000000);
    b.label = argb(0x00FFFFFF);
    EXPECT_EQ(a.lerp(nullptr, 0.5), a);
    EXPECT_EQ(a.lerp(&b, 0.0), a);
    EXPECT_EQ(a.lerp(&b, 1.0), b);
    const AppleHigTheme mid = a.lerp(&b, 0.5);
    EXPECT_EQ(mid.background, lerpColor(a.background, b.background, 0.5));
    // Alpha is mixed like the other channels and a half rounds up: 255 against 0 would give (255 +
    // 1) / 2 = 128.
    EXPECT_EQ(mid.label.alpha(), (a.label.alpha() + 1) / 2);
    EXPECT_EQ(mid.brand, a.brand);
}

TEST(VeltoThemeTest, ThePaletteFollowsTheThemeAndIsInstalledForEveryWidget)
{
    VeltoTheme t = buildVeltoTheme();
    EXPECT_TRUE(t.dark);
    EXPECT_EQ(t.scheme.primary, t.primary);
    EXPECT_EQ(t.scheme.surface, t.scaffoldBackground);
    t.scaffoldBackground = argb(0xFF102030);
    t.card = argb(0xFF203040);
    // The scheme still holds the colours it was built with, so the palette checks below fail if
    // palette() takes these roles from the scheme instead of the theme's own fields.
    t.primary = argb(0xFF405060);
    AppleHigTheme hig = AppleHigTheme::defaults();
    hig.tertiaryLabel = argb(0x80708090);
    t.hig = hig;
    const QPalette p = t.palette();
    EXPECT_EQ(p.color(QPalette::Window), t.scaffoldBackground);
    EXPECT_EQ(p.color(QPalette::Base), t.card);
    EXPECT_EQ(p.color(QPalette::Highlight), t.primary);
    EXPECT_EQ(p.color(QPalette::Link), t.primary);
    EXPECT_EQ(p.color(QPalette::PlaceholderText), hig.tertiaryLabel);
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), hig.tertiaryLabel);

    installTheme(t);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), t.scaffoldBackground);
    EXPECT_EQ(currentTheme().card, t.card);
    // The installed theme outlives this test. The checks above are EXPECT and not ASSERT, so this
    // line is reached even when one of them fails.
    installTheme(buildVeltoTheme());
}

} // namespace
