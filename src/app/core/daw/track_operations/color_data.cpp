/*
 * Holds the Pro Tools and Logic Pro palettes as constant tables and answers lookups in both
 * directions: from a colour to its cell or index through hash maps, and from a Pro Tools cell to
 * its colour straight from the table. Each map is derived from its table on the first call and
 * then kept for the life of the program, so the tables are the one place to change a colour.
 * Lookups compare the full 32-bit value, so a colour with another alpha byte is not found.
 */
#include "core/daw/track_operations/color_data.h"

#include <array>

namespace velto {

namespace {

constexpr int kRows = 3;
constexpr int kColumns = 23;

// kProToolsPalette[column - 1][row - 1] is the colour of cell "row_column".
constexpr std::array<std::array<quint32, kRows>, kColumns> kProToolsPalette{{
    {0xFF2D2FF3, 0xFF201D94, 0xFF171052}, // 1
    {0xFF5230F3, 0xFF331D94, 0xFF201052}, // 2
    {0xFF8331F3, 0xFF501E94, 0xFF2E1152}, // 3
    {0xFFC034F4, 0xFF6E1F95, 0xFF3C1152}, // 4
    {0xFFBE28B3, 0xFF761B7A, 0xFF45104B}, // 5
    {0xFFBD1F7A, 0xFF751559, 0xFF410C38}, // 6
    {0xFFBD1949, 0xFF74113C, 0xFF41082A}, // 7
    {0xFFBC1516, 0xFF740C11, 0xFF41040F}, // 8
    {0xFFBD1916, 0xFF741111, 0xFF410E0F}, // 9
    {0xFFBB471B, 0xFF732A14, 0xFF401A10}, // 10
    {0xFFB97C25, 0xFF724718, 0xFF402712}, // 11
    {0xFFB5BC31, 0xFF7D7421, 0xFF4E4317}, // 12
    {0xFF74BC2F, 0xFF57741F, 0xFF394015}, // 13
    {0xFF33BE2E, 0xFF36741F, 0xFF284115}, // 14
    {0xFF00BE2D, 0xFF11741E, 0xFF194115}, // 15
    {0xFF00BE3D, 0xFF00741E, 0xFF034214}, // 16
    {0xFF00BE53, 0xFF007432, 0xFF00411E}, // 17
    {0xFF00BB80, 0xFF007449, 0xFF004129}, // 18
    {0xFF00BBB8, 0xFF008072, 0xFF004F43}, // 19
    {0xFF00B9F8, 0xFF008297, 0xFF004F53}, // 20
    {0xFF077AF5, 0xFF005E96, 0xFF0A3E53}, // 21
    {0xFF1F43F4, 0xFF133E94, 0xFF102E52}, // 22
    {0xFF202FF3, 0xFF182194, 0xFF122052}, // 23
}};

// Logic Pro colour indices 2 to 97 in the four runs of 24 the palette is
// laid out in: kLogicPalette[k] is the colour of index k + 2.
constexpr std::array<quint32, 96> kLogicPalette{
    // 2 - 25
    0xFFA0321E, 0xFF9F471F, 0xFF9D5E23, 0xFF9C7C27, 0xFF98992C, 0xFF78992B, 0xFF59992B, 0xFF389A2A,
    0xFF009936, 0xFF00984D, 0xFF009964, 0xFF01997F, 0xFF009A98, 0xFF00A2B7, 0xFF297CA6, 0xFF376FAB,
    0xFF3D5BAD, 0xFF4369BB, 0xFF3D3BA2, 0xFF4E379F, 0xFF5F329D, 0xFF752C9D, 0xFF831A94, 0xFFA11A95,
    // 26 - 49
    0xFF762D1F, 0xFF753A20, 0xFF754C22, 0xFF735E23, 0xFF717126, 0xFF5D7126, 0xFF477126, 0xFF327125,
    0xFF01712E, 0xFF01713F, 0xFF00724E, 0xFF007260, 0xFF007271, 0xFF037C92, 0xFF29627F, 0xFF325982,
    0xFF374C85, 0xFF3C579B, 0xFF353376, 0xFF413176, 0xFF4C2E74, 0xFF5A2A74, 0xFF631C6F, 0xFF771C6F,
    // 50 - 73
    0xFF50251B, 0xFF502C1D, 0xFF4E361D, 0xFF4E421E, 0xFF4C4C20, 0xFF404D1F, 0xFF344D1F, 0xFF284D1F,
    0xFF0A4C25, 0xFF0B4D2F, 0xFF0C4D38, 0xFF0C4D43, 0xFF0C4D4C, 0xFF185562, 0xFF234859, 0xFF2A425C,
    0xFF2B385C, 0xFF314067, 0xFF29284F, 0xFF30284F, 0xFF39264F, 0xFF3F224D, 0xFF441A4A, 0xFF511A4B,
    // 74 - 97
    0xFFCC331B, 0xFFCA4E1E, 0xFFC86F23, 0xFFC5992A, 0xFFC2C231, 0xFF95C230, 0xFF67C330, 0xFF37C22E,
    0xFF00C23C, 0xFF00C259, 0xFF00C279, 0xFF00C29C, 0xFF00C3C1, 0xFF00B9D2, 0xFF2B96CE, 0xFF3581D3,
    0xFF3E67D6, 0xFF4578DB, 0xFF413DCD, 0xFF5839CB, 0xFF7234C9, 0xFF8D2BC5, 0xFFA414BD, 0xFFCD12BD,
};

} // namespace

// The table is indexed column first while the text is written row first: c = 21, r = 2 holds
// 0xFF102E52 and becomes "3_22". Colours have to stay distinct across the table, because insert
// replaces an earlier entry and a repeated colour would keep only its last cell.
const QHash<quint32, QString> &proToolsPaletteCells()
{
    static const QHash<quint32, QString> cells = [] {
        QHash<quint32, QString> map;
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                map.insert(kProToolsPalette[c][r], QStringLiteral("%1_%2").arg(r + 1).arg(c + 1));
        return map;
    }();
    return cells;
}

// The position in the table decides the index, so the order of the entries matters: k = 0 gives
// "2" and k = 95 gives "97". As above, a repeated colour would keep only its last index.
const QHash<quint32, QString> &logicPaletteIndices()
{
    static const QHash<quint32, QString> indices = [] {
        QHash<quint32, QString> map;
        for (int k = 0; k < int(kLogicPalette.size()); ++k)
            map.insert(kLogicPalette[k], QString::number(k + 2));
        return map;
    }();
    return indices;
}

std::optional<quint32> proToolsPaletteColor(int row, int column)
{
    // The range is tested before 1 is subtracted, so row or column 0 never becomes a negative
    // subscript. Row 3, column 22 reads [21][2], which is 0xFF102E52.
    if (row < 1 || row > kRows || column < 1 || column > kColumns)
        return std::nullopt;
    return kProToolsPalette[column - 1][row - 1];
}

} // namespace velto
