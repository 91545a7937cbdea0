/*
 * Keeps, for each DAW, a list of window names with the script that dismisses each, and finds out
 * by AppleScript which windows are open. getOpenedWindows joins the two halves of a query:
 * openedWindowsScript builds the question and openedWindows parses the answer. Both need the same
 * Daw value, because the two scripts answer in different formats. The scripts answer through log,
 * which osascript writes to stderr, so stderr is what gets parsed.
 */
#include "core/daw/windows/windows_to_close.h"

#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/logging/log.h"
#include "core/services/applescript_runner.h"
#include "core/utils/errors.h"

namespace velto {

namespace {

// The existence test turns the script into a no-op when the window is absent, where a bare click
// would raise an error. The title has to match in full.
QString dismissInProTools(const QString &window, const QString &button)
{
    const QString w = appleScriptString(window);
    return scripts::inProToolsProcess(QStringLiteral("\t\tif exists window ") + w +
                                      QStringLiteral(" then\n\t\t\tclick button ") + appleScriptString(button) +
                                      QStringLiteral(" of window ") + w + QStringLiteral("\n\t\tend if\n"));
}

} // namespace

// Each Pro Tools title appears twice, as the entry's name and inside its script, and the two have
// to agree for a reported window to be the one dismissed. The Logic script addresses window 1
// instead of a title and has no existence test, so it raises an error when that window or its
// button is missing.
WindowsToClose::WindowsToClose()
    : m_proTools{{QStringLiteral("Session Notes"), dismissInProTools(QStringLiteral("Session Notes"), QStringLiteral("No"))},
                 {QStringLiteral("Missing Files"), dismissInProTools(QStringLiteral("Missing Files"), QStringLiteral("OK"))},
                 {QStringLiteral("Missing AAX Plugins"),
                  dismissInProTools(QStringLiteral("Missing AAX Plugins"), QStringLiteral("OK"))}},
      m_logic{{QStringLiteral("Alert Collector"),
               QStringLiteral("tell application \"System Events\"\n"
                              "\ttell process \"Logic Pro\"\n"
                              "\t\tclick button \"Continue\" of window 1\n"
                              "\tend tell\n"
                              "end tell")}}
{
}

// Returns a reference into this object, so it must not be kept longer than the object. Every value
// other than protools selects the Logic list.
const QList<WindowsToClose::Entry> &WindowsToClose::entries(Daw daw) const
{
    return daw == Daw::protools ? m_proTools : m_logic;
}

QStringList WindowsToClose::blockingNames(Daw daw) const
{
    QStringList names;
    for (const auto &e : entries(daw))
        names.append(e.name);
    return names;
}

// The handler is defined at the top level ahead of the process block. The names are collected
// inside the block and joined after it, where "my" directs the call to the script's own handler.
QString WindowsToClose::proToolsWindowsScript()
{
    // Titles may hold commas: the list is joined by the item separator.
    return scripts::listJoinHandler() +
           scripts::inProToolsProcess(QStringLiteral("\t\tset windowNames to name of every window\n")) +
           QStringLiteral("\nlog (my veltoJoin(windowNames))");
}

// Reports only the first dialog, by its description. The empty log line in the other branch trims
// to nothing, which openedWindows turns into an empty list.
QString WindowsToClose::logicDialogScript()
{
    return QStringLiteral("tell application \"System Events\"\n"
                          "\ttell process \"Logic Pro\"\n"
                          "\t\tset dialogWindows to (every window whose subrole is \"AXDialog\")\n"
                          "\t\tif (count of dialogWindows) > 0 then\n"
                          "\t\t\tlog (description of item 1 of dialogWindows)\n"
                          "\t\telse\n"
                          "\t\t\tlog \"\"\n"
                          "\t\tend if\n"
                          "\tend tell\n"
                          "end tell");
}

// Looks for a window with "Edit: " in its name. The error of a missing window is caught in the
// script and answered with "false", so not being ready does not by itself give a failing exit
// code.
QString WindowsToClose::proToolsReadyScript()
{
    return QStringLiteral("try\n"
                          "\ttell application \"System Events\"\n"
                          "\t\ttell process \"Pro Tools\"\n"
                          "\t\t\tset editWindow to first window whose name contains \"Edit: \"\n"
                          "\t\tend tell\n"
                          "\tend tell\n"
                          "\tlog \"true\"\n"
                          "on error\n"
                          "\tlog \"false\"\n"
                          "end try");
}

QString WindowsToClose::openedWindowsScript(Daw daw)
{
    return daw == Daw::protools ? proToolsWindowsScript() : logicDialogScript();
}

QStringList WindowsToClose::openedWindows(Daw daw, const ScriptResult &answer)
{
    // Logic's answer is split at commas, so a description that holds one comes back as several
    // entries. Only the outer blanks are trimmed: "A, B" gives "A" and " B".
    const QChar separator = daw == Daw::protools ? scripts::kIoItemSeparator : QChar(u',');
    QStringList windows;
    // No output means no window: an empty name is no window either, or the
    // wait for a session to open would never see an empty screen.
    if (answer.exitCode == 0)
        windows = answer.stderrText.trimmed().split(separator, Qt::SkipEmptyParts);
    return windows;
}

QCoro::Task<QStringList> WindowsToClose::getOpenedWindows(Daw daw, ProcessRunner &runner) const
{
    const ScriptResult result = co_await runScript(openedWindowsScript(daw), runner);
    co_return openedWindows(daw, result);
}

QCoro::Task<bool> WindowsToClose::checkProToolsReady(ProcessRunner &runner) const
{
    const QString script = proToolsReadyScript();
    const ScriptResult result = co_await runScript(script, runner);
    // A failed run is logged and reported as not ready, so a caller that polls sees the same
    // answer as for a session still loading.
    if (result.exitCode != 0) {
        logDebug(QStringLiteral("Error executing AppleScript"));
        co_return false;
    }
    co_return result.stderrText.trimmed().contains(QStringLiteral("true"));
}

} // namespace velto
