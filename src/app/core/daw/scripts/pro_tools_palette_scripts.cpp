/*
 * Builds scripts that pick a colour in the Color Palette window. The cell script addresses the
 * table's element first and falls back to a computed screen point; the "None" script works from
 * the window's position and size alone. Computed points go to the local server through one shared
 * curl line, which reads the script variables `clickX` and `clickY`, so both must be set before
 * it.
 */
#include "core/daw/scripts/pro_tools_palette_scripts.h"

#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/services/applescript_runner.h"

namespace velto::scripts {

namespace {

// A `curl -s` of the local server's "/click_at" for the point held by the
// script variables `clickX` and `clickY`; the address is quoted for the shell.
QString clickAtLine(const QString &indent, const QString &localServerBaseUrl)
{
    // `quoted form of` keeps the shell from taking the `&` before `y=` as its background operator.
    // With clickX 166 and clickY 282 the address ends in `/click_at?x=166&y=282`.
    return indent + QStringLiteral("tell current application to do shell script \"curl -s \" & quoted form of (") +
           appleScriptString(localServerBaseUrl + QStringLiteral("/click_at?x=")) +
           QStringLiteral(" & clickX & \"&y=\" & clickY)\n");
}

} // namespace

QString colorPaletteCellScript(int row, int column, const QString &localServerBaseUrl)
{
    const QString r = QString::number(row);
    const QString c = QString::number(column);
    // The point is the fallback for a failed element click. For row 2, column 3 of a window at
    // {100, 200} it is x = 100 + 20 + 23 × 2 = 166 and y = 200 + 65 + 17 × 1 = 282. Neither number
    // is checked against the table's size.
    return activateProTools() +
           inProToolsProcess(QStringLiteral("\t\tif not (exists window \"Color Palette\") then\n"
                                            "\t\t\tclick menu item \"Color Palette\" of menu 1 of menu bar item "
                                            "\"Window\" of menu bar 1\n"
                                            "\t\tend if\n"
                                            "\t\tdelay 0.1\n"
                                            "\t\ttry\n"
                                            "\t\t\tclick UI element ") +
                             c + QStringLiteral(" of row ") + r +
                             QStringLiteral(" of table \"Color Palette View\" of window \"Color Palette\"\n"
                                            "\t\ton error\n"
                                            "\t\t\tset {winX, winY} to position of window \"Color Palette\"\n"
                                            "\t\t\tset clickX to winX + 20 + 23 * (") +
                             c + QStringLiteral(" - 1)\n\t\t\tset clickY to winY + 65 + 17 * (") + r +
                             QStringLiteral(" - 1)\n") + clickAtLine(QStringLiteral("\t\t\t"), localServerBaseUrl) +
                             QStringLiteral("\t\tend try\n"));
}

QString colorPaletteNoneScript(const QString &localServerBaseUrl)
{
    // Unlike the cell script this one neither activates Pro Tools nor opens the palette, so
    // without a matching window it does nothing. A window at {100, 200} that is 300 wide is
    // clicked at x = 360, y = 240.
    return inProToolsProcess(QStringLiteral("\t\trepeat with w in windows\n"
                                            "\t\t\tif title of w contains \"Color Palette\" then\n"
                                            "\t\t\t\tset {winX, winY} to position of w\n"
                                            "\t\t\t\tset {winW, winH} to size of w\n"
                                            "\t\t\t\tset clickX to winX + winW - 40\n"
                                            "\t\t\t\tset clickY to winY + 40\n") +
                             clickAtLine(QStringLiteral("\t\t\t\t"), localServerBaseUrl) +
                             QStringLiteral("\t\t\tend if\n"
                                            "\t\tend repeat\n"));
}

} // namespace velto::scripts
