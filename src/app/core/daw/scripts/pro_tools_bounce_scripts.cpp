/*
 * Builds the AppleScript texts that watch, stop and finish a Pro Tools bounce. The scan is a
 * single look that reports through a marker at the start of its log line, so following a bounce
 * takes repeated runs. The metadata watcher, by contrast, waits inside the script, and its run can
 * block for half a minute or more. None of them shares state with the others.
 */
#include "core/daw/scripts/pro_tools_bounce_scripts.h"

#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/services/applescript_runner.h"

namespace velto::scripts {

// Texts are joined before the test, so a phrase split over two neighbouring texts is still
// recognised. With the texts "Time Remaining" and "0:12" the log is "@@@BOUNCING@@@Time Remaining
// 0:12": no blank follows the marker. A window whose name cannot be read is scanned, not skipped.
QString bounceScanScript()
{
    const QString bouncing = appleScriptString(QString::fromUtf16(kBouncingMarker));
    const QString done = appleScriptString(QString::fromUtf16(kBounceDoneMarker));
    // Names and values that cannot be read count as empty.
    return inProToolsProcess(QStringLiteral(
        "\t\tset foundText to \"\"\n"
        "\t\tset found to false\n"
        "\t\trepeat with w in windows\n"
        "\t\t\tset wName to \"\"\n"
        "\t\t\ttry\n"
        "\t\t\t\tset wName to (name of w) as text\n"
        "\t\t\tend try\n"
        "\t\t\tif wName does not contain \"Edit:\" and wName does not contain \"Mix:\" then\n"
        "\t\t\t\tset parts to {}\n"
        "\t\t\t\tset holders to {w}\n"
        "\t\t\t\ttry\n"
        "\t\t\t\t\tset holders to holders & (groups of w)\n"
        "\t\t\t\tend try\n"
        "\t\t\t\trepeat with h in holders\n"
        "\t\t\t\t\ttry\n"
        "\t\t\t\t\t\trepeat with t in static texts of h\n"
        "\t\t\t\t\t\t\tset v to \"\"\n"
        "\t\t\t\t\t\t\ttry\n"
        "\t\t\t\t\t\t\t\tset v to value of t\n"
        "\t\t\t\t\t\t\t\tif v is missing value then set v to \"\"\n"
        "\t\t\t\t\t\t\tend try\n"
        "\t\t\t\t\t\t\tset end of parts to (v as text)\n"
        "\t\t\t\t\t\tend repeat\n"
        "\t\t\t\t\tend try\n"
        "\t\t\t\tend repeat\n"
        "\t\t\t\tset AppleScript's text item delimiters to \" \"\n"
        "\t\t\t\tset joined to parts as text\n"
        "\t\t\t\tset AppleScript's text item delimiters to \"\"\n"
        "\t\t\t\tif joined contains \"Bouncing\" or joined contains \"Time Remaining\" then\n"
        "\t\t\t\t\tset foundText to joined\n"
        "\t\t\t\t\tset found to true\n"
        "\t\t\t\t\texit repeat\n"
        "\t\t\t\tend if\n"
        "\t\t\tend if\n"
        "\t\tend repeat\n"
        "\t\tif found then\n"
        "\t\t\tlog ") + bouncing + QStringLiteral(" & foundText\n"
        "\t\telse\n"
        "\t\t\tlog ") + done + QStringLiteral("\n"
        "\t\tend if\n"));
}

// System Events sends the key to the application in front, so Pro Tools is activated first and
// given 0.15 s to get there; key code 53 is Escape.
QString stopBounceScript()
{
    return activateProTools() + QStringLiteral("delay 0.15\n"
                                               "tell application \"System Events\" to key code 53");
}

// waited adds up the pauses alone, about 100 rounds of 0.3 s, so slow window lookups make the real
// time longer. Candidates are gathered anew each round. If answering one fails, the try moves on
// to the next, and handled is set after a click or key press that raised no error. Running out of
// time ends the script without an error.
QString buildConfirmMp3MetadataScript()
{
    return inProToolsProcess(QStringLiteral(
        "\t\tset waited to 0.0\n"
        "\t\tset handled to false\n"
        "\t\trepeat until handled or waited is greater than or equal to 30.0\n"
        "\t\t\tset candidates to {}\n"
        "\t\t\ttry\n"
        "\t\t\t\tset candidates to sheets of window 1\n"
        "\t\t\tend try\n"
        "\t\t\tif (count of candidates) is 0 then\n"
        "\t\t\t\ttry\n"
        "\t\t\t\t\tset candidates to (windows whose subrole is \"AXDialog\")\n"
        "\t\t\t\tend try\n"
        "\t\t\tend if\n"
        "\t\t\trepeat with c in candidates\n"
        "\t\t\t\ttry\n"
        "\t\t\t\t\tif exists (first button of c whose name is \"OK\") then\n"
        "\t\t\t\t\t\tclick (first button of c whose name is \"OK\")\n"
        "\t\t\t\t\telse if exists (first button of c whose name is \"Done\") then\n"
        "\t\t\t\t\t\tclick (first button of c whose name is \"Done\")\n"
        "\t\t\t\t\telse if exists (first button of c whose name is \"Export\") then\n"
        "\t\t\t\t\t\tclick (first button of c whose name is \"Export\")\n"
        "\t\t\t\t\telse\n"
        "\t\t\t\t\t\tkeystroke return\n"
        "\t\t\t\t\tend if\n"
        "\t\t\t\t\tset handled to true\n"
        "\t\t\t\t\texit repeat\n"
        "\t\t\t\tend try\n"
        "\t\t\tend repeat\n"
        "\t\t\tif not handled then\n"
        "\t\t\t\tdelay 0.3\n"
        "\t\t\t\tset waited to waited + 0.3\n"
        "\t\t\tend if\n"
        "\t\tend repeat\n"));
}

} // namespace velto::scripts
