/*
 * Supplies the wrapper and the activation line that the other script builders put around their own
 * steps, along with scripts for track height and for finding or closing windows. The scripts that
 * search by title share one loop, which takes the statements for a match and for a miss as text.
 */
#include "core/daw/scripts/pro_tools_window_scripts.h"

#include "core/services/applescript_runner.h"

namespace velto::scripts {

namespace {

// The modifiers are pressed before the arrow and released after it, in reverse order, so none
// stays held when the next press starts.
QString arrowPresses(int keyCode)
{
    return QStringLiteral("\t\t\tkey down control\n"
                          "\t\t\tkey down option\n"
                          "\t\t\tkey code %1\n"
                          "\t\t\tkey up option\n"
                          "\t\t\tkey up control\n")
        .arg(keyCode);
}

// Goes through Pro Tools' windows in order and runs `onMatch` for a window
// whose title contains `title`, `otherwise` for the others.
QString windowLoop(const QString &title, const QString &onMatch, const QString &otherwise)
{
    // The loop doesn't stop by itself; `onMatch` has to carry its own `exit repeat`. An empty
    // `otherwise` leaves out the whole `else` branch.
    return inProToolsProcess(QStringLiteral("\t\trepeat with w in windows\n"
                                            "\t\t\tif title of w contains ") +
                             appleScriptString(title) + QStringLiteral(" then\n") + onMatch +
                             (otherwise.isEmpty() ? QString() : QStringLiteral("\t\t\telse\n") + otherwise) +
                             QStringLiteral("\t\t\tend if\n"
                                            "\t\tend repeat\n"));
}

} // namespace

QString inProToolsProcess(const QString &body)
{
    // There is no line break after the last `end tell`, so a caller that adds more script text
    // must put one in between.
    return QStringLiteral("tell application \"System Events\"\n"
                          "\ttell process \"Pro Tools\"\n") +
           body +
           QStringLiteral("\tend tell\n"
                          "end tell");
}

QString activateProTools() { return QStringLiteral("tell application \"Pro Tools\" to activate\n"); }

QString trackHeightScript(int steps)
{
    // Going down first makes the result depend on `steps` and not on the height before. With 0 the
    // second loop doesn't run and the lowest height stays.
    return activateProTools() +
           inProToolsProcess(QStringLiteral("\t\trepeat 8 times\n") + arrowPresses(125) +
                             QStringLiteral("\t\tend repeat\n"
                                            "\t\tdelay 0.1\n"
                                            "\t\trepeat ") +
                             QString::number(steps) + QStringLiteral(" times\n") + arrowPresses(126) +
                             QStringLiteral("\t\tend repeat\n"));
}

QString closeProToolsWindowsScript(const QString &title)
{
    return windowLoop(title,
                      QStringLiteral("\t\t\t\tclick (first button of w whose role description is \"close button\")\n"
                                     "\t\t\t\texit repeat\n"),
                      {});
}

QString hasProToolsWindowOpenScript(const QString &title)
{
    // If the third window matches, the log reads False, False, True; if none does, it holds only
    // False lines. The last line therefore carries the answer.
    return windowLoop(title,
                      QStringLiteral("\t\t\t\tlog \"True\"\n"
                                     "\t\t\t\texit repeat\n"),
                      QStringLiteral("\t\t\t\tlog \"False\"\n"));
}

QString closeScrollToViewScript()
{
    // One `try` spans the whole search, so the first error ends it and later dialogs aren't looked
    // at; kDismissScrollDialogs in the routing scripts guards each element instead.
    return inProToolsProcess(QStringLiteral("\t\ttry\n"
                                            "\t\t\trepeat with d in (every window whose subrole is \"AXDialog\")\n"
                                            "\t\t\t\trepeat with v in (value of every UI element of d)\n"
                                            "\t\t\t\t\tif (v as text) contains \"Scroll To Track:\" then\n"
                                            "\t\t\t\t\t\tclick button \"Cancel\" of d\n"
                                            "\t\t\t\t\t\texit repeat\n"
                                            "\t\t\t\t\tend if\n"
                                            "\t\t\t\tend repeat\n"
                                            "\t\t\tend repeat\n"
                                            "\t\tend try\n"));
}

} // namespace velto::scripts
