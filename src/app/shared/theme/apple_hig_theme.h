#pragma once

#include <QColor>
#include <QList>

namespace velto {

// The application's colour set: 20 colours every screen reads through
// appTheme().
struct AppleHigTheme {
    QColor brand;
    QColor tint;
    QColor background;
    QColor secondaryBackground;
    QColor elevatedBackground;
    QColor glassFill;
    QColor glassOverlay;
    QColor label;
    QColor secondaryLabel;
    QColor tertiaryLabel;
    QColor quaternaryLabel;
    QColor opaqueSeparator;
    QColor separator;
    QColor subtleSeparator;
    QColor hairline;
    QColor success;
    QColor failure;
    QColor destructive;
    QColor fill;
    QColor recessedFill;

    // The application's values.
    static AppleHigTheme defaults();

    // Every colour interpolated between this one's and the other's at t;
    // without another set, this one unchanged.
    AppleHigTheme lerp(const AppleHigTheme *other, double t) const;

    // The 20 colours in their order.
    QList<QColor> colors() const;

    bool operator==(const AppleHigTheme &other) const { return colors() == other.colors(); }
};

// Linear interpolation of each ARGB channel.
QColor lerpColor(const QColor &a, const QColor &b, double t);

inline QColor argb(quint32 value) { return QColor::fromRgba(value); }

} // namespace velto
