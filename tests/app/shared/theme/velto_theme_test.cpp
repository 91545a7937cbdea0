#include "shared/theme/velto_theme.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(VeltoThemeTest, AppThemeWithoutTheExtensionIsTheApplicationsColourSet)
{
    VeltoTheme bare = buildVeltoTheme();
    bare.hig.reset();
    EXPECT_EQ(appTheme(bare), appTheme(buildVeltoTheme()));

    const QList<QColor> colours = AppleHigTheme::defaults().colors();
    ASSERT_EQ(colours.size(), 20);
    const quint32 expected[20] = {0xFFFF4402, 0xFFFF6B3D, 0xFF1E1E1E, 0xFF161617, 0xFF2C2C2E,
                                  0x99252528, 0xCC1C1C1E, 0xFFFFFFFF, 0xB0DCDCE6, 0x4DEBEBF5,
                                  0x2EEBEBF5, 0xFF38383A, 0x61545458, 0x26545458, 0x1F545458,
                                  0xFF30D158, 0xFFFF453A, 0xFFFF3B30, 0x3D767680, 0x66151515};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(colours[i].rgba(), expected[i]) << "colour " << i + 1;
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
    EXPECT_EQ(mid.background.rgba(), 0xFF0F0F0Fu);
    EXPECT_EQ(mid.label.alpha(), 128);
    EXPECT_EQ(mid.brand, a.brand);
}

TEST(VeltoThemeTest, TheDarkThemeCarriesItsScheme)
{
    const VeltoTheme t = buildVeltoTheme();
    EXPECT_TRUE(t.dark);
    EXPECT_EQ(t.fontFamily, QStringLiteral(".AppleSystemUIFont"));
    EXPECT_EQ(t.scheme.primary.rgba(), 0xFFFF6B3Du);
    EXPECT_EQ(t.scheme.surfaceContainerHigh.rgba(), 0xFF2C2C2Eu);
    EXPECT_EQ(t.scheme.outlineVariant.rgba(), 0x26545458u);
    EXPECT_EQ(t.palette().color(QPalette::Window).rgba(), 0xFF1E1E1Eu);
    EXPECT_EQ(t.changeAnimationMs, 200);
}

} // namespace
