#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velto {

// The category colour palette: 3 rows of 23 ARGB colours.
quint32 categoryPaletteColor(int row, int column);
// The palette as {"colors": [[row 0], [row 1], [row 2]]}.
Json categoryPalette();

// One built-in category template: its id and name, its palette cell and the
// ids of its member instrument types, in order.
struct CategoryTemplate {
    QString id;
    int paletteRow;
    int paletteColumn;
    QStringList memberTypeIds;
};

// The fifteen templates from which a first-time user's categories are made.
const QList<CategoryTemplate> &categoryTemplates();

} // namespace velto
