/*
 * Checks the colour tables of the two DAWs and the rule that turns a track colour into a Pro Tools
 * palette code. Pro Tools cells are written as "row_column" and Logic colours as index numbers,
 * both as text. The first test covers the palettes, the second the tables between them, and the
 * last the choice of a code by colour and style, which builds on both.
 */
#include "core/daw/track_operations/color_data.h"
#include "core/daw/track_operations/color_translation.h"

#include <gtest/gtest.h>

#include <QSet>

namespace velto {
namespace {

TEST(ColorTablesTest, PaletteCellsAndIndicesAreCompleteAndDisjoint)
{
    // Both maps go from colour to code. The sizes follow from the layouts: 3 rows of 23 columns
    // give 69 cells, and the indices 2 to 97 give 96.
    const auto &cells = proToolsPaletteCells();
    const auto &indices = logicPaletteIndices();
    ASSERT_EQ(cells.size(), 69);
    ASSERT_EQ(indices.size(), 96);

    QSet<QString> seenCells;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        // No colour may be in both palettes; otherwise it would be unclear whether it needs
        // translating.
        EXPECT_FALSE(indices.contains(it.key())) << std::hex << it.key();
        seenCells.insert(it.value());
        const QStringList rc = it.value().split(u'_');
        ASSERT_EQ(rc.size(), 2);
        // The reverse lookup must lead back to the same colour, for example "2_12" through row 2
        // and column 12 to 0xFF7D7421.
        EXPECT_EQ(proToolsPaletteColor(rc[0].toInt(), rc[1].toInt()), it.key());
    }
    EXPECT_EQ(seenCells.size(), 69);
    QSet<QString> seenIndices(indices.cbegin(), indices.cend());
    for (int i = 2; i <= 97; ++i)
        EXPECT_TRUE(seenIndices.contains(QString::number(i))) << i;

    // Corners and a few inner entries, as the palettes lay them out.
    EXPECT_EQ(cells.value(0xFF2D2FF3), "1_1");
    EXPECT_EQ(cells.value(0xFF171052), "3_1");
    EXPECT_EQ(cells.value(0xFF202FF3), "1_23");
    EXPECT_EQ(cells.value(0xFF122052), "3_23");
    EXPECT_EQ(cells.value(0xFF102E52), "3_22");
    EXPECT_EQ(cells.value(0xFF7D7421), "2_12");
    EXPECT_EQ(indices.value(0xFFA0321E), "2");
    EXPECT_EQ(indices.value(0xFF762D1F), "26");
    EXPECT_EQ(indices.value(0xFF50251B), "50");
    EXPECT_EQ(indices.value(0xFFCC331B), "74");
    EXPECT_EQ(indices.value(0xFFA11A95), "25");
    EXPECT_EQ(indices.value(0xFFCD12BD), "97");
    // Rows start at 1 and columns end at 23, so both calls lie just outside the grid and give no
    // colour.
    EXPECT_EQ(proToolsPaletteColor(0, 1), std::nullopt);
    EXPECT_EQ(proToolsPaletteColor(3, 24), std::nullopt);
}

TEST(ColorTablesTest, TranslationTablesBetweenTheDaws)
{
    const auto &toProTools = logicColorsToProTools();
    const auto &toLogic = proToolsColorsToLogic();
    ASSERT_EQ(toProTools.size(), 96);
    ASSERT_EQ(toLogic.size(), 69);

    // Several indices may share a cell, as 2 and 74 both give "1_9", so the table can't be
    // inverted to get the other direction.
    const std::vector<std::pair<const char *, const char *>> logicCases = {
        {"2", "1_9"},   {"26", "2_9"},  {"50", "3_9"},  {"74", "1_9"},  {"4", "1_11"}, {"5", "1_11"},
        {"17", "1_23"}, {"18", "1_1"},  {"42", "2_1"},  {"66", "3_1"},  {"90", "1_1"},  {"24", "1_6"},
        {"23", "1_6"},  {"25", "1_7"},  {"97", "1_7"},  {"73", "3_7"},  {"64", "3_22"}, {"41", "2_23"},
    };
    for (const auto &[index, cell] : logicCases)
        EXPECT_EQ(toProTools.value(index), cell) << index;
    for (auto it = toProTools.cbegin(); it != toProTools.cend(); ++it)
        EXPECT_FALSE(it.value().endsWith("_8")) << "column 8 is never reached, but " << it.key().toStdString();

    // Cells can share an index too: "1_7" and "1_8" both give "97". Going back from 97 yields
    // "1_7", so a round trip may change the cell.
    const std::vector<std::pair<const char *, const char *>> proToolsCases = {
        {"1_1", "91"}, {"2_1", "19"}, {"3_1", "43"},  {"1_7", "97"},  {"1_8", "97"},  {"2_8", "25"},
        {"3_8", "49"}, {"1_9", "2"},  {"2_9", "26"},  {"3_9", "50"},  {"1_23", "16"}, {"2_23", "40"},
        {"3_23", "64"}, {"2_15", "32"}, {"3_12", "53"},
    };
    for (const auto &[cell, index] : proToolsCases)
        EXPECT_EQ(toLogic.value(cell), index) << cell;
    // Neither the code for no colour nor an index below 2 has an entry.
    EXPECT_FALSE(toLogic.contains("None"));
    EXPECT_FALSE(toProTools.contains("1"));
}

TEST(ColorTranslationTest, ColourCodeRulesByStyle)
{
    constexpr quint32 black = 0xFF000000;
    constexpr quint32 proToolsCell = 0xFF7D7421; // "2_12"
    constexpr quint32 logicColour = 0xFF762D1F;  // Logic index 26 -> "2_9"
    constexpr quint32 foreign = 0xFF123456;
    struct Case {
        quint32 color;
        const char *style;
        const char *code;
    };
    // With "Color palette", a Logic colour goes through its index to a cell, and a colour in
    // neither palette falls back to "1_1". "Default" skips the Logic step, so the same colour ends
    // at "1_1". The last row shows an unknown style translating a Logic colour as "Color palette"
    // does.
    const std::vector<Case> cases = {
        {proToolsCell, "Color palette", "2_12"},
        {logicColour, "Color palette", "2_9"},
        {foreign, "Color palette", "1_1"},
        {black, "Color palette", "None"},
        {proToolsCell, "Default", "2_12"},
        {logicColour, "Default", "1_1"},
        {foreign, "Default", "1_1"},
        {kDefaultTrackColor, "Default", "3_22"},
        // A black track has no palette cell; the Default style gives every
        // track the colour of cell 3_22.
        {black, "Default", "3_22"},
        {proToolsCell, "None", "None"},
        {logicColour, "None", "None"},
        {black, "None", "None"},
        {logicColour, "Some future style", "2_9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(proToolsColorCode(c.color, QString::fromLatin1(c.style)), QString::fromLatin1(c.code))
            << std::hex << c.color << " " << c.style;
}

} // namespace
} // namespace velto
