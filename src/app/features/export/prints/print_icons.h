#pragma once

#include <QColor>
#include <QPixmap>

namespace velto {

// The small line icons of the prints table, the print editor and the
// export categories page, drawn in one colour.
enum class PrintIcon {
    pencil,
    star,
    starFilled,
    trash,
    warning,
    individualFiles,
    groupedFile,
    expandDown,
    expandRight,
    add,
    dragHandle,
    folder,
    refresh,
};

QPixmap printIconPixmap(PrintIcon icon, int size, const QColor &color);

} // namespace velto
