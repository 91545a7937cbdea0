/*
 * Supplies the default colour set and the operations that treat a set as a whole. Blending and
 * listing both walk one table of member pointers, and equality compares the lists, so the three
 * agree on which colours exist and in what order.
 */
#include "shared/theme/apple_hig_theme.h"

#include <cmath>

namespace velto {

namespace {
using Member = QColor AppleHigTheme::*;
// A colour added to the struct must be added here too: otherwise `lerp` leaves it invalid in its
// result and `==` overlooks it.
constexpr Member kMembers[] = {
    &AppleHigTheme::brand,           &AppleHigTheme::tint,
    &AppleHigTheme::background,      &AppleHigTheme::secondaryBackground,
    &AppleHigTheme::elevatedBackground, &AppleHigTheme::glassFill,
    &AppleHigTheme::glassOverlay,    &AppleHigTheme::label,
    &AppleHigTheme::secondaryLabel,  &AppleHigTheme::tertiaryLabel,
    &AppleHigTheme::quaternaryLabel, &AppleHigTheme::opaqueSeparator,
    &AppleHigTheme::separator,       &AppleHigTheme::subtleSeparator,
    &AppleHigTheme::hairline,        &AppleHigTheme::success,
    &AppleHigTheme::failure,         &AppleHigTheme::destructive,
    &AppleHigTheme::fill,            &AppleHigTheme::recessedFill,
};
} // namespace

// Values read alpha first, then red, green and blue: 0x99252528 has alpha 153 of 255, which is 60
// % opaque.
AppleHigTheme AppleHigTheme::defaults()
{
    AppleHigTheme t;
    t.brand = argb(0xFFFF4402);
    t.tint = argb(0xFFFF6B3D);
    t.background = argb(0xFF1E1E1E);
    t.secondaryBackground = argb(0xFF161617);
    t.elevatedBackground = argb(0xFF2C2C2E);
    t.glassFill = argb(0x99252528);
    t.glassOverlay = argb(0xCC1C1C1E);
    t.label = argb(0xFFFFFFFF);
    t.secondaryLabel = argb(0xB0DCDCE6);
    t.tertiaryLabel = argb(0x4DEBEBF5);
    t.quaternaryLabel = argb(0x2EEBEBF5);
    t.opaqueSeparator = argb(0xFF38383A);
    t.separator = argb(0x61545458);
    t.subtleSeparator = argb(0x26545458);
    t.hairline = argb(0x1F545458);
    t.success = argb(0xFF30D158);
    t.failure = argb(0xFFFF453A);
    t.destructive = argb(0xFFFF3B30);
    t.fill = argb(0x3D767680);
    t.recessedFill = argb(0x66151515);
    return t;
}

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    // Rounds to the nearest step: 0 to 255 at 0.5 gives 127.5 and so 128. Keep `t` within 0 to 1,
    // as a channel outside 0 to 255 makes the QColor invalid.
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

AppleHigTheme AppleHigTheme::lerp(const AppleHigTheme *other, double t) const
{
    if (!other)
        return *this;
    AppleHigTheme out;
    for (Member m : kMembers)
        out.*m = lerpColor(this->*m, other->*m, t);
    return out;
}

QList<QColor> AppleHigTheme::colors() const
{
    QList<QColor> out;
    for (Member m : kMembers)
        out.append(this->*m);
    return out;
}

} // namespace velto
