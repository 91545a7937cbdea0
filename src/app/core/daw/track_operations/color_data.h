#pragma once

// The colours of the two DAW palettes: the 69 cells of Pro Tools' Color
// Palette window and the 96 colours of Logic Pro's track colour palette.
// Colours are 32-bit ARGB values.

#include <QHash>
#include <QString>
#include <optional>

namespace velto {

// Colour -> Pro Tools palette cell, written row, "_", column ("3_22"); rows
// 1 to 3, columns 1 to 23.
const QHash<quint32, QString> &proToolsPaletteCells();
// Colour -> Logic Pro colour index, a decimal text from "2" to "97".
const QHash<quint32, QString> &logicPaletteIndices();

// The colour of Pro Tools cell (row, column), both counted from 1; none
// outside the palette.
std::optional<quint32> proToolsPaletteColor(int row, int column);

// The colour the import screen gives every track in the "Default" colour
// style: Pro Tools cell "3_22".
inline constexpr quint32 kDefaultTrackColor = 0xFF102E52;

// Opaque black: the colour of a track nobody coloured.
inline constexpr quint32 kBlack = 0xFF000000;

} // namespace velto
