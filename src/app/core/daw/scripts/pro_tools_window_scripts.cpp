#include "core/daw/scripts/pro_tools_window_scripts.h"

#include "core/services/applescript_runner.h"

namespace velto::scripts {

namespace {

QString arrowPresses(int keyCode)
{
    return QStringLiteral("\t\t\tkey down control\n"
                          "\t\t\tkey down option\n"
                          "\t\t\tkey code %1\n"
                          "\t\t\tkey up option\n"
                          "\t\t\tkey up control\n")
        .arg(keyCode);
}

} // namespace

QString trackHeightScript(int steps)
{
    return QStringLiteral("tell application \"Pro Tools\" to activate\n"
                          "tell application \"System Events\"\n"
                          "\ttell process \"Pro Tools\"\n"
                          "\t\trepeat 8 times\n") +
           arrowPresses(125) +
           QStringLiteral("\t\tend repeat\n"
                          "\t\tdelay 0.1\n"
                          "\t\trepeat ") +
           QString::number(steps) + QStringLiteral(" times\n") + arrowPresses(126) +
           QStringLiteral("\t\tend repeat\n"
                          "\tend tell\n"
                          "end tell");
}

QString closeProToolsWindowsScript(const QString &title)
{
    return QStringLiteral("tell application \"System Events\"\n"
                          "\ttell process \"Pro Tools\"\n"
                          "\t\trepeat with w in windows\n"
                          "\t\t\tif title of w contains ") +
           appleScriptString(title) +
           QStringLiteral(" then\n"
                          "\t\t\t\tclick (first button of w whose role description is \"close button\")\n"
                          "\t\t\t\texit repeat\n"
                          "\t\t\tend if\n"
                          "\t\tend repeat\n"
                          "\tend tell\n"
                          "end tell");
}

QString hasProToolsWindowOpenScript(const QString &title)
{
    return QStringLiteral("tell application \"System Events\"\n"
                          "\ttell process \"Pro Tools\"\n"
                          "\t\trepeat with w in windows\n"
                          "\t\t\tif title of w contains ") +
           appleScriptString(title) +
           QStringLiteral(" then\n"
                          "\t\t\t\tlog \"True\"\n"
                          "\t\t\t\texit repeat\n"
                          "\t\t\telse\n"
                          "\t\t\t\tlog \"False\"\n"
                          "\t\t\tend if\n"
                          "\t\tend repeat\n"
                          "\tend tell\n"
                          "end tell");
}

} // namespace velto::scripts
