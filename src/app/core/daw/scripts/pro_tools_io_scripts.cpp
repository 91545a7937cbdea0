/*
 * Builds the AppleScript texts that read routing selectors from the Edit window's track strips,
 * and one that clicks away dialogs. Both reading scripts start with the join handler, switch the
 * I/O view on, bind `editWindow`, then log joined lists with a marker line between them. Within
 * one script each list is queried over the same strip filter, so index n in one list means the
 * same strip as index n in the others. The dialog script stands apart and uses neither the handler
 * nor `editWindow`.
 */
#include "core/daw/scripts/pro_tools_io_scripts.h"

#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/services/applescript_runner.h"

namespace velto::scripts {

namespace {

// Turns on View > Edit Window Views > I/O when it is off, then names the
// Edit window `editWindow`.
const QString kIoViewAndEditWindow = QStringLiteral(
    "\t\tset ioItem to menu item \"I/O\" of menu 1 of menu item \"Edit Window Views\" of menu 1 of "
    "menu bar item \"View\" of menu bar 1\n"
    "\t\tset ioMark to \"\"\n"
    "\t\ttry\n"
    "\t\t\tset ioMark to value of attribute \"AXMenuItemMarkChar\" of ioItem\n"
    "\t\tend try\n"
    "\t\tif ioMark is not \"\u2713\" then click ioItem\n"
    "\t\tset editWindow to first window whose title contains \"Edit: \"\n");

// `my` sends the call to the script's own handler; inside the tell blocks a bare `veltoJoin` would
// be addressed to the process instead.
QString logList(const QString &expression)
{
    return QStringLiteral("\t\tlog (my veltoJoin(") + expression + QStringLiteral("))\n");
}

QString logMarker()
{
    return QStringLiteral("\t\tlog ") + appleScriptString(kIoListMarker) + u'\n';
}

QString endsWith(const QString &suffix)
{
    return QStringLiteral("title ends with ") + appleScriptString(suffix);
}

} // namespace

QString listJoinHandler()
{
    // The separator is added before the item is read, so an item that fails inside the `try` still
    // keeps its place: a, unreadable, c becomes a, two separators, c. `character id 31` has to
    // stay equal to kIoItemSeparator.
    return QStringLiteral(
        "on veltoJoin(theItems)\n"
        "\tset out to \"\"\n"
        "\trepeat with i from 1 to count of theItems\n"
        "\t\tif i > 1 then set out to out & (character id 31)\n"
        "\t\ttry\n"
        "\t\t\tset out to out & ((item i of theItems) as text)\n"
        "\t\tend try\n"
        "\tend repeat\n"
        "\treturn out\n"
        "end veltoJoin\n\n");
}

QString folderInputsScript()
{
    const QString strips = QStringLiteral("(every group of editWindow whose ") + endsWith(kRoutingFolderSuffix) + u')';
    return listJoinHandler() +
           inProToolsProcess(kIoViewAndEditWindow + logList(QStringLiteral("title of ") + strips) + logMarker() +
                             logList(QStringLiteral("value of pop up button 1 of group \"Audio IO\" of ") + strips));
}

QString ioScrapeScript()
{
    // One filter text serves all three queries below; if the queries filtered differently, the
    // lists would no longer line up.
    const QString strips = QStringLiteral("(every group of editWindow whose ") + endsWith(kRoutingFolderSuffix) +
                           QStringLiteral(" or ") + endsWith(kAudioTrackSuffix) + QStringLiteral(" or ") +
                           endsWith(kAuxTrackSuffix) + u')';
    return listJoinHandler() +
           inProToolsProcess(kIoViewAndEditWindow + logList(QStringLiteral("title of ") + strips) + logMarker() +
                             logList(QStringLiteral("title of pop up button 1 of group \"Audio IO\" of ") + strips) +
                             logMarker() +
                             logList(QStringLiteral("value of pop up button 2 of group \"Audio IO\" of ") + strips));
}

QString dismissBlockingDialogsScript()
{
    // A pass that clicks nothing ends the loop, so without dialogs there is one pass and no delay.
    // A click can open a further dialog, hence the repeat. Sheet and dialog are checked in
    // separate `try` blocks, so an error in the first, such as a window that has gone, doesn't
    // skip the second. A dialog without an "OK" button is left open and reported as dismissed
    // false, present true.
    return inProToolsProcess(QStringLiteral(
               "\t\tset dismissed to false\n"
               "\t\tset present to false\n"
               "\t\trepeat 5 times\n"
               "\t\t\tset dismissedThisPass to false\n"
               "\t\t\trepeat with w in windows\n"
               "\t\t\t\ttry\n"
               "\t\t\t\t\tif exists sheet 1 of w then\n"
               "\t\t\t\t\t\tset present to true\n"
               "\t\t\t\t\t\tif exists button \"OK\" of sheet 1 of w then\n"
               "\t\t\t\t\t\t\tclick button \"OK\" of sheet 1 of w\n"
               "\t\t\t\t\t\t\tset dismissed to true\n"
               "\t\t\t\t\t\t\tset dismissedThisPass to true\n"
               "\t\t\t\t\t\tend if\n"
               "\t\t\t\t\tend if\n"
               "\t\t\t\tend try\n"
               "\t\t\t\ttry\n"
               "\t\t\t\t\tif subrole of w is \"AXDialog\" then\n"
               "\t\t\t\t\t\tset present to true\n"
               "\t\t\t\t\t\tif exists button \"OK\" of w then\n"
               "\t\t\t\t\t\t\tclick button \"OK\" of w\n"
               "\t\t\t\t\t\t\tset dismissed to true\n"
               "\t\t\t\t\t\t\tset dismissedThisPass to true\n"
               "\t\t\t\t\t\tend if\n"
               "\t\t\t\t\tend if\n"
               "\t\t\t\tend try\n"
               "\t\t\tend repeat\n"
               "\t\t\tif not dismissedThisPass then exit repeat\n"
               "\t\t\tdelay 0.2\n"
               "\t\tend repeat\n"
               "\t\tlog \"@@@DISMISS@@@\" & (dismissed as text) & \"@@@PRESENT@@@\" & (present as text)\n")) +
           u'\n';
}

} // namespace velto::scripts
