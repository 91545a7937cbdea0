/*
 * Builds the scripts for routing a track: prepare the Edit window's views, scroll to the track,
 * find its output selector on screen, choose a route in the search window and read the selector
 * back. Each step is a separate script, so nothing is carried over between them except what Pro
 * Tools shows and what the scripts log. Most menu steps try the item directly and, on error, open
 * its menu first and try again. The waits are bounded loops, so a script ends even when Pro Tools
 * never shows what it waits for.
 */
#include "core/daw/scripts/pro_tools_routing_scripts.h"

#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/services/applescript_runner.h"
#include "core/utils/text_utils.h"

namespace velto::scripts {

namespace {

// Checks every 0.5 s until the menu bar exists, at most `tries` times.
QString waitForMenuBar(int tries)
{
    // Running out of tries raises no error; the script simply goes on, and the first statement
    // that needs the menu bar fails instead. 20 tries wait up to 10 seconds, 30 up to 15.
    return QStringLiteral("\t\trepeat %1 times\n"
                          "\t\t\tif exists menu bar 1 then exit repeat\n"
                          "\t\t\tdelay 0.5\n"
                          "\t\tend repeat\n")
        .arg(tries);
}

// The inner `try` skips elements whose value can't be read as text, which would otherwise end the
// search before the label is reached. After "Cancel" the element loop is left at once, since its
// window may be gone, while the outer loop goes on to the remaining dialogs.
const QString kDismissScrollDialogs = QStringLiteral(
    "\t\trepeat with w in (windows whose subrole is \"AXDialog\")\n"
    "\t\t\ttry\n"
    "\t\t\t\trepeat with e in UI elements of w\n"
    "\t\t\t\t\ttry\n"
    "\t\t\t\t\t\tif (value of e as text) contains \"Scroll To Track:\" then\n"
    "\t\t\t\t\t\t\tclick button \"Cancel\" of w\n"
    "\t\t\t\t\t\t\texit repeat\n"
    "\t\t\t\t\t\tend if\n"
    "\t\t\t\t\tend try\n"
    "\t\t\t\tend repeat\n"
    "\t\t\tend try\n"
    "\t\tend repeat\n");

// The tail of a menu item reference, so users of it put `menu item "..." of` in front.
const QString kViewMenu = QStringLiteral("menu \"View\" of menu bar item \"View\" of menu bar 1");

} // namespace

QString dismissScrollToTrackDialogScript() { return inProToolsProcess(kDismissScrollDialogs); }

// Works in two tell blocks with the activation between them, so the menu bar is waited for before
// Pro Tools is brought forward. The item is clicked in the first attempt only when it carries the
// check mark, because the click toggles the view and would switch it on if it were already off. If
// reading or clicking fails, the View menu is opened first and the item clicked from there; when
// that fails too, the script ends with an error.
QString disableIndexViewScript()
{
    const QString item = QStringLiteral("menu item \"Track Number\" of ") + kViewMenu;
    // The line break after the first block is needed because inProToolsProcess ends its text
    // without one, and `end tell` would run into the next `tell`.
    return inProToolsProcess(waitForMenuBar(20)) + u'\n' + activateProTools() + QStringLiteral("delay 0.3\n") +
           inProToolsProcess(
               QStringLiteral("\t\ttry\n"
                              "\t\t\tset markChar to value of attribute \"AXMenuItemMarkChar\" of ") +
               item +
               QStringLiteral("\n"
                              "\t\t\tif markChar is \"✓\" then\n"
                              "\t\t\t\tclick ") +
               item +
               QStringLiteral("\n"
                              "\t\t\t\tlog \"Track Number view disabled successfully\"\n"
                              "\t\t\telse\n"
                              "\t\t\t\tlog \"Track Number view already disabled\"\n"
                              "\t\t\tend if\n"
                              "\t\ton error\n"
                              "\t\t\ttry\n"
                              "\t\t\t\tclick menu bar item \"View\" of menu bar 1\n"
                              "\t\t\t\tdelay 0.3\n"
                              "\t\t\t\tclick ") +
               item +
               QStringLiteral("\n"
                              "\t\t\t\tlog \"Track Number view disabled via fallback method\"\n"
                              "\t\t\ton error\n"
                              "\t\t\t\terror \"Failed to disable track number view\"\n"
                              "\t\t\tend try\n"
                              "\t\tend try\n"));
}

QString goToTrackScript(const QString &trackName)
{
    // The name is later typed with `keystroke`, where a line break would act as Return and confirm
    // the dialog with half a name.
    const QString name = appleScriptString(withoutLineBreaks(trackName));
    const QString item = QStringLiteral("menu item \"Scroll to Track...\" of menu \"Track\" of menu bar item \"Track\" of menu bar 1");
    // Activation comes first because keystrokes go to the frontmost application. A Scroll To Track
    // dialog left open is cancelled before the menu item is clicked, so the dialog found
    // afterwards is the new one. It is recognised by its size of 350 × 132 alone, so a change of
    // that size makes the search fail after 20 checks, about 10 seconds. Command+A selects what
    // the field already holds, so the typed name replaces it, and key code 36 is Return.
    return activateProTools() + QStringLiteral("delay 0.5\n") +
           inProToolsProcess(
               waitForMenuBar(30) + kDismissScrollDialogs + QStringLiteral("\t\tset trackName to ") + name +
               QStringLiteral("\n"
                              "\t\ttry\n"
                              "\t\t\tclick ") +
               item +
               QStringLiteral("\n"
                              "\t\ton error\n"
                              "\t\t\tclick menu bar item \"Track\" of menu bar 1\n"
                              "\t\t\tdelay 0.3\n"
                              "\t\t\tclick ") +
               item +
               QStringLiteral("\n"
                              "\t\tend try\n"
                              "\t\tdelay 0.5\n"
                              "\t\tset dialogWindow to missing value\n"
                              "\t\trepeat 20 times\n"
                              "\t\t\trepeat with w in windows\n"
                              "\t\t\t\tif size of w is {350, 132} then\n"
                              "\t\t\t\t\tset dialogWindow to w\n"
                              "\t\t\t\t\texit repeat\n"
                              "\t\t\t\tend if\n"
                              "\t\t\tend repeat\n"
                              "\t\t\tif dialogWindow is not missing value then exit repeat\n"
                              "\t\t\tdelay 0.5\n"
                              "\t\tend repeat\n"
                              "\t\tif dialogWindow is missing value then error \"Could not find Scroll to Track dialog\"\n"
                              "\t\ttry\n"
                              "\t\t\tclick UI element 2 of dialogWindow\n"
                              "\t\t\tdelay 0.2\n"
                              "\t\t\tkeystroke \"a\" using command down\n"
                              "\t\t\tdelay 0.1\n"
                              "\t\t\tkeystroke trackName\n"
                              "\t\t\tdelay 0.3\n"
                              "\t\t\tkey code 36\n"
                              "\t\t\tlog \"Successfully navigated to track: \" & trackName\n"
                              "\t\ton error errMsg\n"
                              "\t\t\tlog \"Error typing track name: \" & errMsg\n"
                              "\t\t\tkeystroke trackName\n"
                              "\t\t\tkey code 36\n"
                              "\t\tend try\n"));
}

QString routingButtonPositionScript(const QString &trackName)
{
    // Exact group titles are tried first, in the order of the list, and the first one with a
    // selector wins. Only when none fits is the first group whose name contains the track name
    // taken; there "Kick" may also match "Kick In", so this step must stay last. A window without
    // a match hands over to the next Edit window. `editFound` keeps the two failures apart: no
    // Edit window at all, or no selector for this track.
    return activateProTools() + QStringLiteral("delay 0.5\n") +
           inProToolsProcess(
               waitForMenuBar(30) + QStringLiteral("\t\tset trackName to ") + appleScriptString(trackName) +
               QStringLiteral(
                   "\n"
                   "\t\tset foundPosition to missing value\n"
                   "\t\tset editFound to false\n"
                   "\t\trepeat with w in (windows whose title contains \"Edit: \")\n"
                   "\t\t\tset editFound to true\n"
                   "\t\t\ttry\n"
                   "\t\t\t\trepeat with groupName in {trackName & \" - Audio Track \", trackName, trackName & "
                   "\" - Audio Track\", trackName & \" - \"}\n"
                   "\t\t\t\t\ttry\n"
                   "\t\t\t\t\t\tset foundPosition to position of pop-up button 2 of group \"Audio IO\" of group "
                   "(groupName as text) of w\n"
                   "\t\t\t\t\t\texit repeat\n"
                   "\t\t\t\t\tend try\n"
                   "\t\t\t\tend repeat\n"
                   "\t\t\t\tif foundPosition is missing value then\n"
                   "\t\t\t\t\trepeat with g in (groups of w whose name contains trackName)\n"
                   "\t\t\t\t\t\ttry\n"
                   "\t\t\t\t\t\t\tset foundPosition to position of pop-up button 2 of group \"Audio IO\" of g\n"
                   "\t\t\t\t\t\t\texit repeat\n"
                   "\t\t\t\t\t\tend try\n"
                   "\t\t\t\t\tend repeat\n"
                   "\t\t\t\tend if\n"
                   "\t\t\ton error errMsg\n"
                   "\t\t\t\tlog \"Error processing window: \" & errMsg\n"
                   "\t\t\tend try\n"
                   "\t\t\tif foundPosition is not missing value then exit repeat\n"
                   "\t\tend repeat\n"
                   "\t\tif not editFound then error \"No Edit window found\"\n"
                   "\t\tif foundPosition is missing value then error \"Could not find routing button for track: \" "
                   "& trackName\n"
                   "\t\tlog ((item 1 of foundPosition as text) & \", \" & (item 2 of foundPosition as text))\n"));
}

QString setIOViewScript()
{
    const QString views = QStringLiteral("menu item \"Edit Window Views\" of ") + kViewMenu;
    // The same clicks serve the direct attempt and the fallback. The pause between them gives the
    // submenu time to appear before its item is addressed.
    const QString clicks = QStringLiteral("\t\t\tclick ") + views +
                           QStringLiteral("\n\t\t\tdelay 0.5\n\t\t\tclick menu item \"I/O\" of menu 1 of ") + views +
                           QStringLiteral("\n\t\t\tdelay 0.3\n");
    // The inner `try` belongs to the fallback, which opens the View menu before repeating the
    // clicks; an error leaves the script only when both attempts fail.
    return inProToolsProcess(waitForMenuBar(30)) + u'\n' + activateProTools() + QStringLiteral("delay 0.5\n") +
           inProToolsProcess(QStringLiteral("\t\ttry\n") + clicks +
                             QStringLiteral("\t\t\tlog \"I/O view enabled successfully\"\n"
                                            "\t\ton error\n"
                                            "\t\t\ttry\n"
                                            "\t\t\tclick menu bar item \"View\" of menu bar 1\n"
                                            "\t\t\tdelay 0.5\n") +
                             clicks +
                             QStringLiteral("\t\t\tlog \"I/O view enabled via fallback method\"\n"
                                            "\t\t\ton error\n"
                                            "\t\t\t\terror \"Failed to enable I/O view\"\n"
                                            "\t\t\tend try\n"
                                            "\t\tend try\n"));
}

QString buildPerformRouteSelectionScript(const QString &routeText, const QString &localServerUrl)
{
    // Nothing here opens the search window or types into it: the title waited for already contains
    // the route text, so that must have happened before. The wait lasts up to 50 × 0.2 = 10
    // seconds, after which using the absent window raises an error. The " (" after the text keeps
    // "Bus 1" from matching "Bus 10 (Stereo)" while "Bus 1 (Stereo)" still fits. The position is
    // turned into integers before it goes into the address, and Return follows the click.
    return activateProTools() +
           inProToolsProcess(
               QStringLiteral("\t\tset routeText to ") + appleScriptString(routeText) +
               QStringLiteral("\n"
                              "\t\tset clickAddress to ") +
               appleScriptString(localServerUrl + QStringLiteral("/click_at")) +
               QStringLiteral(
                   "\n"
                   "\t\tset editWindow to first window whose title contains \"Edit: \"\n"
                   "\t\tset searchTitle to \"Search Outputs, \" & routeText & \", You are currently on a text "
                   "field. To enter this field, type.\"\n"
                   "\t\trepeat 50 times\n"
                   "\t\t\tif exists window searchTitle then exit repeat\n"
                   "\t\t\tdelay 0.2\n"
                   "\t\tend repeat\n"
                   "\t\tset searchWindow to window searchTitle\n"
                   "\t\tset routeEntry to first UI element of searchWindow whose title contains (routeText & \" (\")\n"
                   "\t\tset entryPosition to position of routeEntry\n"
                   "\t\tset x to (item 1 of entryPosition) as integer\n"
                   "\t\tset y to (item 2 of entryPosition) as integer\n"
                   "\t\tlog ((x as text) & \", \" & (y as text))\n"
                   "\t\tdo shell script \"curl -s \" & quoted form of (clickAddress & \"?x=\" & x & \"&y=\" & y)\n"
                   "\t\tkey code 36\n"));
}

QString buildCheckRoutingSuccessScript(const QString &trackName)
{
    // Only the exact audio track title is looked up, including its trailing blank. Since
    // everything sits in a `try`, a missing window, strip or selector logs nothing and the script
    // still ends normally, so an empty log means the value could not be read.
    return inProToolsProcess(QStringLiteral("\t\ttry\n"
                                            "\t\t\tset editWindow to first window whose title contains \"Edit: \"\n"
                                            "\t\t\tlog (value of pop-up button 2 of UI element \"Audio IO\" of group ") +
                             appleScriptString(trackName + QStringLiteral(" - Audio Track ")) +
                             QStringLiteral(" of editWindow)\n"
                                            "\t\tend try\n"));
}

} // namespace velto::scripts
