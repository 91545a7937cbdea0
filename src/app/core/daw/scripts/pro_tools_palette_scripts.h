#pragma once

#include <QString>

// Scripts that click Pro Tools' Color Palette window, which colours the
// selected tracks. Where the window's table cannot be addressed the click
// goes to the screen point through the local server's "/click_at".
namespace velto::scripts {

// Cell (row, column), both counted from 1: the table's UI element, else the
// point x + 20 + 23 × (column − 1), y + 65 + 17 × (row − 1) of the window.
// Opens the window through Window > "Color Palette" when it is absent.
QString colorPaletteCellScript(int row, int column, const QString &localServerBaseUrl);

// The palette's "None" button: the point 40 pixels in from the right edge
// and down from the top of every window whose title contains "Color Palette".
QString colorPaletteNoneScript(const QString &localServerBaseUrl);

} // namespace velto::scripts
