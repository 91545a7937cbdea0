/*
 * Assembles AppleScript source as text; nothing is run here. The Pro Tools scripts chain shared
 * fragments in a fixed order: open the I/O Setup window, log the titles in one or both tables,
 * then click Ok if wanted. The Logic Pro scripts work on its Tracks window, one to prepare it and
 * one to log the names in an output slot's menu. Results leave as log lines, so their order and
 * the marker between lists matter.
 */
#include "core/daw/scripts/io_setup_scripts.h"

#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/services/applescript_runner.h"

namespace velto::scripts {

namespace {

// A window that is already open is used as it stands, so one script can follow another without
// reopening it.
const QString kOpenByMenu = QStringLiteral(
    "\t\tif not (exists window \"I/O Setup\") then\n"
    "\t\t\tclick menu item \"I/O...\" of menu \"Setup\" of menu bar item \"Setup\" of menu bar 1\n"
    "\t\tend if\n");

// The second way in runs only when the menu click raises an error. It then polls for the window 50
// times at 0.1 s, about 5 s at most, and ends early once the window exists.
const QString kOpenWithFallback = QStringLiteral(
    "\t\tif not (exists window \"I/O Setup\") then\n"
    "\t\t\ttry\n"
    "\t\t\t\tclick menu item \"I/O...\" of menu \"Setup\" of menu bar item \"Setup\" of menu bar 1\n"
    "\t\t\ton error\n"
    "\t\t\t\ttell application \"Pro Tools\" to activate\n"
    "\t\t\t\tkeystroke \"s\" using {control down, shift down}\n"
    "\t\t\t\tkeystroke \"I/O Setup\"\n"
    "\t\t\t\tdelay 0.1\n"
    "\t\t\t\tkey code 36\n"
    "\t\t\t\tdelay 0.2\n"
    "\t\t\t\trepeat 50 times\n"
    "\t\t\t\t\tif exists window \"I/O Setup\" then exit repeat\n"
    "\t\t\t\t\tdelay 0.1\n"
    "\t\t\t\tend repeat\n"
    "\t\t\tend try\n"
    "\t\tend if\n");

// Adds one entry for each element inside each cell. An unreadable title adds an empty string, so
// positions hold: three elements with the middle one unreadable still log a count of 3.
const QString kReadOutputs = QStringLiteral(
    "\t\tclick UI element 2 of window \"I/O Setup\"\n"
    "\t\tset outTitles to {}\n"
    "\t\trepeat with r in rows of table \"Output Setup\" of window \"I/O Setup\"\n"
    "\t\t\trepeat with e in UI elements of r\n"
    "\t\t\t\trepeat with t in UI elements of e\n"
    "\t\t\t\t\ttry\n"
    "\t\t\t\t\t\tset end of outTitles to (title of t)\n"
    "\t\t\t\t\ton error\n"
    "\t\t\t\t\t\tset end of outTitles to \"\"\n"
    "\t\t\t\t\tend try\n"
    "\t\t\t\tend repeat\n"
    "\t\t\tend repeat\n"
    "\t\tend repeat\n"
    "\t\tlog (count of outTitles)\n"
    "\t\tlog (my veltoJoin(outTitles))\n");

// Takes only the first element of a cell, so an empty cell gives an empty string here, where
// kReadOutputs would add nothing.
const QString kReadBuses = QStringLiteral(
    "\t\tclick UI element 3 of window \"I/O Setup\"\n"
    "\t\tset busTitles to {}\n"
    "\t\trepeat with r in rows of table 1 of window \"I/O Setup\"\n"
    "\t\t\trepeat with e in UI elements of r\n"
    "\t\t\t\ttry\n"
    "\t\t\t\t\tset end of busTitles to (title of UI element 1 of e)\n"
    "\t\t\t\ton error\n"
    "\t\t\t\t\tset end of busTitles to \"\"\n"
    "\t\t\t\tend try\n"
    "\t\t\tend repeat\n"
    "\t\tend repeat\n"
    "\t\tlog (count of busTitles)\n"
    "\t\tlog (my veltoJoin(busTitles))\n");

// Goes last, since the reading fragments address the window by name.
const QString kClickOk = QStringLiteral("\t\tclick button \"Ok\" of window \"I/O Setup\"\n");

} // namespace

QString ioSetupOutputsScript(bool withFallback, bool closeAfter)
{
    // The handler stands ahead of the process block because AppleScript allows handlers only at
    // the top level. Without closeAfter the window stays open, and a following ioSetupBusesScript
    // skips the menu.
    return listJoinHandler() + inProToolsProcess((withFallback ? kOpenWithFallback : kOpenByMenu) + kReadOutputs +
                                                 (closeAfter ? kClickOk : QString()));
}

QString ioSetupBusesScript() { return listJoinHandler() + inProToolsProcess(kOpenByMenu + kReadBuses + kClickOk); }

QString ioSetupExportScript()
{
    // Logs output count, output titles, marker, bus count and bus titles, in that order. The added
    // newline ends the marker's log statement; without it the next click would run into the same
    // line.
    return listJoinHandler() +
           inProToolsProcess(kOpenWithFallback + kReadOutputs + QStringLiteral("\t\tlog ") +
                             appleScriptString(kIoListMarker) + u'\n' + kReadBuses + kClickOk);
}

// The Inspector has to be showing, as the mixer strip is looked up in it. The local server must
// answer while the script runs: a failing curl raises an error in the script.
QString getIOLogicScript(const QString &localServerUrl)
{
    const QString clickAt = appleScriptString(localServerUrl + QStringLiteral("/click_at"));
    const QString newTrack = appleScriptString(localServerUrl + QStringLiteral("/createNewAudioTrack"));
    // Inserted twice, so the click can be repeated. A slot at 100, 200 is requested as x=115 and
    // y=205. The quoting keeps the shell from taking the & between them as an operator.
    const QString clickSlot = QStringLiteral(
        "\t\t\tset slot to first button of UI element 1 of mixerStrip whose (help contains \"Output slot\" or "
        "description contains \"Stereo Out\" or description contains \"Bus\" or description contains \"Surround\" "
        "or description contains \"Output\")\n"
        "\t\t\tset p to position of slot\n"
        "\t\t\tset x to ((item 1 of p) as integer) + 15\n"
        "\t\t\tset y to ((item 2 of p) as integer) + 5\n"
        "\t\t\tdo shell script \"curl -s \" & quoted form of (clickAddress & \"?x=\" & x & \"&y=\" & y)\n"
        "\t\t\tdelay 0.05\n");
    // A third element in the strip means the menu is open. If it is still missing after the second
    // click, the script returns with nothing logged, not even the marker. Bus titles come first,
    // then a line for each submenu from item 34 on: 36 items give up to three more. The marker is
    // logged outside the try blocks, so it appears even when the bus menu can't be read.
    return listJoinHandler() + QStringLiteral("tell application \"Logic Pro\" to activate\n") +
           QStringLiteral("tell application \"System Events\"\n"
                          "\ttell process \"Logic Pro\"\n"
                          "\t\tset clickAddress to ") +
           clickAt +
           QStringLiteral("\n"
                          "\t\tset mainWindow to first window whose name contains \"- Tracks\"\n"
                          "\t\ttell mainWindow\n"
                          "\t\t\tset inspectorList to list 1 of (first group whose description is \"Inspector\")\n"
                          "\t\t\tset mixerStrip to first UI element of (last group of inspectorList) whose "
                          "description is \"Mixer\"\n"
                          "\t\tend tell\n"
                          "\t\tkeystroke \"m\" using {command down, shift down}\n"
                          "\t\tkeystroke \"m\" using {command down, shift down}\n"
                          "\t\tdelay 0.3\n"
                          "\t\tif (count of UI elements of UI element 1 of mixerStrip) ≤ 7 then\n"
                          "\t\t\tdo shell script \"curl -s \" & quoted form of ") +
           newTrack + QStringLiteral("\n\t\tend if\n") +
           QStringLiteral("\t\ttell mainWindow\n") + clickSlot + QStringLiteral("\t\tend tell\n") +
           QStringLiteral(
               "\t\tif not (exists UI element 3 of mixerStrip) then\n"
               "\t\t\tkey code 125\n"
               "\t\t\tkey code 124\n"
               "\t\t\tkey code 36\n"
               "\t\t\tdelay 0.3\n"
               "\t\t\ttell mainWindow\n") +
           clickSlot +
           QStringLiteral(
               "\t\t\tend tell\n"
               "\t\t\tif not (exists UI element 3 of mixerStrip) then return\n"
               "\t\tend if\n"
               "\t\tset outputMenu to UI element 3 of mixerStrip\n"
               "\t\ttry\n"
               "\t\t\tset busMenu to menu 1 of (first UI element of outputMenu whose title is \"Bus\")\n"
               "\t\t\tlog (my veltoJoin(title of every menu item of busMenu))\n"
               "\t\t\tset itemCount to count of menu items of busMenu\n"
               "\t\t\tif itemCount ≥ 34 then\n"
               "\t\t\t\trepeat with i from 34 to itemCount\n"
               "\t\t\t\t\ttry\n"
               "\t\t\t\t\t\tlog (my veltoJoin(title of every menu item of menu 1 of menu item i of busMenu))\n"
               "\t\t\t\t\tend try\n"
               "\t\t\t\tend repeat\n"
               "\t\t\tend if\n"
               "\t\tend try\n"
               "\t\tlog ") +
           appleScriptString(kLogicOutsMarker) +
           QStringLiteral(
               "\n"
               "\t\ttry\n"
               "\t\t\tset outMenu to menu 1 of (first UI element of outputMenu whose title is \"Output\")\n"
               "\t\t\trepeat with m in menu items of outMenu\n"
               "\t\t\t\tif exists menu 1 of m then\n"
               "\t\t\t\t\tlog (my veltoJoin(title of every menu item of menu 1 of m))\n"
               "\t\t\t\telse\n"
               "\t\t\t\t\tset t to title of m\n"
               "\t\t\t\t\tif t is not \"\" then log t\n"
               "\t\t\t\tend if\n"
               "\t\t\tend repeat\n"
               "\t\tend try\n"
               "\t\tkey code 53\n"
               "\tend tell\n"
               "end tell");
}

QString removeObstaclesLogicProScript()
{
    // The checkbox and triangle values are tested before a click, so a second run doesn't undo the
    // first. The Inspector is shown before its open triangles are searched for and clicked shut.
    // Separate try blocks let a missing checkbox pass without stopping later steps.
    return QStringLiteral(
        "tell application \"Logic Pro\" to activate\n"
        "tell application \"System Events\"\n"
        "\ttell process \"Logic Pro\"\n"
        "\t\ttell (first window whose name contains \"- Tracks\")\n"
        "\t\t\ttell (first group whose description is \"Control Bar\")\n"
        "\t\t\t\ttry\n"
        "\t\t\t\t\tif value of checkbox \"Inspector\" is 0 then click checkbox \"Inspector\"\n"
        "\t\t\t\tend try\n"
        "\t\t\t\ttry\n"
        "\t\t\t\t\tif value of checkbox \"Quick Help\" is 1 then click checkbox \"Quick Help\"\n"
        "\t\t\t\tend try\n"
        "\t\t\tend tell\n"
        "\t\t\ttry\n"
        "\t\t\t\trepeat with g in groups of list 1 of (first group whose description is \"Inspector\")\n"
        "\t\t\t\t\trepeat with e in UI elements of g\n"
        "\t\t\t\t\t\ttry\n"
        "\t\t\t\t\t\t\tif description of e is \"disclosure triangle\" and value of e is 1 then click e\n"
        "\t\t\t\t\t\tend try\n"
        "\t\t\t\t\tend repeat\n"
        "\t\t\t\tend repeat\n"
        "\t\t\tend try\n"
        "\t\tend tell\n"
        "\tend tell\n"
        "end tell");
}

} // namespace velto::scripts
