#include "core/config/app_globals.h"

#include <cmath>

namespace velto {

namespace {
double linear(quint32 channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
} // namespace

quint32 readableTextColor(quint32 argb)
{
    // Relative luminance as W3C defines it; a colour counts as dark when
    // (L + 0.05)^2 is at most 0.15.
    const double luminance = 0.2126 * linear((argb >> 16) & 0xFF) +
                             0.7152 * linear((argb >> 8) & 0xFF) + 0.0722 * linear(argb & 0xFF);
    const bool light = (luminance + 0.05) * (luminance + 0.05) > 0.15;
    return light ? 0xDD000000u : 0xFFFFFFFFu;
}

} // namespace velto
