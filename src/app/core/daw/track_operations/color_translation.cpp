#include "core/daw/track_operations/color_translation.h"

#include "core/daw/track_operations/color_data.h"

#include <array>

namespace velto {

namespace {

const QString kNone = QStringLiteral("None");
const QString kFirstCell = QStringLiteral("1_1");

QString cell(int row, int column)
{
    return QStringLiteral("%1_%2").arg(row).arg(column);
}

} // namespace

const QHash<QString, QString> &logicColorsToProTools()
{
    static const QHash<QString, QString> map = [] {
        // The Pro Tools column of Logic indices 2 to 25; index i + 24 goes to
        // row 2, i + 48 to row 3 and i + 72 back to row 1 of the same column.
        constexpr std::array<int, 24> columns{9,  10, 11, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                              20, 21, 22, 23, 1,  2,  3,  4,  5,  6,  6,  7};
        constexpr std::array<int, 4> rows{1, 2, 3, 1};
        QHash<QString, QString> m;
        for (int k = 0; k < int(columns.size()); ++k)
            for (int run = 0; run < int(rows.size()); ++run)
                m.insert(QString::number(2 + k + 24 * run), cell(rows[run], columns[k]));
        return m;
    }();
    return map;
}

const QHash<QString, QString> &proToolsColorsToLogic()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (int column = 1; column <= 23; ++column) {
            // Row 1 of columns 1 to 8 continues the fourth run (91 to 97,
            // column 8 repeating 97); from column 9 on the first run starts at 2.
            int first;
            if (column <= 7)
                first = 90 + column;
            else if (column == 8)
                first = 97;
            else
                first = column - 7;
            const int second = column <= 8 ? first - 72 : first + 24;
            m.insert(cell(1, column), QString::number(first));
            m.insert(cell(2, column), QString::number(second));
            m.insert(cell(3, column), QString::number(second + 24));
        }
        return m;
    }();
    return map;
}

QString proToolsColorCode(quint32 color, const QString &colorCodeSettings)
{
    QString code;
    if (color == kBlack) {
        code = kNone;
    } else if (const auto it = proToolsPaletteCells().constFind(color); it != proToolsPaletteCells().cend()) {
        code = *it;
    } else if (const auto index = logicPaletteIndices().constFind(color); index != logicPaletteIndices().cend()) {
        code = logicColorsToProTools().value(*index, kFirstCell);
    } else {
        code = kFirstCell;
    }

    if (colorCodeSettings == QLatin1String("Default")) {
        // Every track of the Default style has one colour, that of cell
        // "3_22"; a black track (no palette cell) is sent that cell as well.
        if (color == kBlack)
            return proToolsPaletteCells().value(kDefaultTrackColor);
        if (code.contains(u'_'))
            return proToolsPaletteCells().value(color, kFirstCell);
        return code;
    }
    if (colorCodeSettings == kNone)
        return kNone;
    return code;
}

} // namespace velto
