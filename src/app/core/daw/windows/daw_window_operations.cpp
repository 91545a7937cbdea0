/*
 * Builds AppleScript text that clicks menu items and dialog buttons in Pro Tools and Logic Pro,
 * and runs it. Pro Tools steps go through the caller's ProcessRunner, mostly by way of runLogged,
 * while Logic steps go through runLogicLogged and the LogicProcess they are given. The calls share
 * no state beyond constant text. Apart from hasProToolsWindowOpen the steps return nothing, so a
 * caller that needs to know whether one took effect has to query the window itself.
 */
#include "core/daw/windows/daw_window_operations.h"

#include "core/daw/logic/logic_process.h"
#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/logging/log.h"
#include "core/services/applescript_runner.h"

#include <chrono>

namespace velto {

namespace {

using namespace std::chrono_literals;

// Script text of a Pro Tools "Window" menu item.
QString windowMenuItem(const QString &item)
{
    // Only a reference, not a statement: it names the menu bar relative to a process and so has to
    // stand inside the block that inProToolsProcess supplies.
    return QStringLiteral("menu item ") + appleScriptString(item) +
           QStringLiteral(" of menu 1 of menu bar item \"Window\" of menu bar 1");
}

// Reads the Edit item's check mark (unused, it wakes the menu) and clicks
// `item`.
QString switchViewScript(const QString &item)
{
    // AppleScript ends a statement at the line break, so the read and the click each need a line
    // of their own, with the read first.
    return scripts::inProToolsProcess(QStringLiteral("\t\tset editMark to value of attribute \"AXMenuItemMarkChar\" of ") +
                          windowMenuItem(QStringLiteral("Edit")) + QStringLiteral("\n\t\tclick ") +
                          windowMenuItem(item) + u'\n');
}

// Clicks Window > "Color Palette" when the palette window's existence is
// `exists` (the item toggles the window).
QString colorPaletteScript(bool exists)
{
    // The existence test makes opening and closing repeatable. Without it, a request to open a
    // palette that is already there would click the toggle and close it.
    return scripts::inProToolsProcess(QStringLiteral("\t\tif ") +
                          (exists ? QStringLiteral("(exists window \"Color Palette\")")
                                  : QStringLiteral("not (exists window \"Color Palette\")")) +
                          QStringLiteral(" then\n\t\t\tclick ") + windowMenuItem(QStringLiteral("Color Palette")) +
                          QStringLiteral("\n\t\tend if\n"));
}

// The strings are taken by value so that they live in the coroutine's frame while it is suspended.
// The runner is a reference and has to outlive the task.
QCoro::Task<void> runLogged(QString script, QString errorLine, ProcessRunner &runner)
{
    const ScriptResult r = co_await runScript(script, runner);
    if (r.hasExecutionError())
        logDebug(errorLine);
}

// The counterpart of runLogged for Logic: the LogicProcess runs the script itself, so no runner is
// passed.
QCoro::Task<void> runLogicLogged(QString script, QString errorLine, LogicProcess logic)
{
    const ScriptResult r = co_await logic.runScript(script);
    if (r.hasExecutionError())
        logDebug(errorLine);
}

// Ends in a line break so that another script can be appended directly. It goes first because
// System Events sends key codes to the frontmost application.
const QString kActivateLogic = QStringLiteral("tell application \"Logic Pro\" to activate\n");

} // namespace

// Waits for the script without a time limit, unlike setEditView.
QCoro::Task<void> setMixView(ProcessRunner &runner)
{
    co_await runLogged(switchViewScript(QStringLiteral("Mix")), QStringLiteral("Error on set mix view"), runner);
}

QCoro::Task<void> setEditView(ProcessRunner &runner)
{
    // The result is empty when the 30 seconds run out, so it has to be tested before it is read. A
    // timeout and a script error get separate log lines.
    const auto r = co_await runScriptBounded(switchViewScript(QStringLiteral("Edit")), 30s, runner);
    if (!r)
        logDebug(QStringLiteral("Timed out on set edit view"));
    else if (r->hasExecutionError())
        logDebug(QStringLiteral("Error on set edit view"));
}

QCoro::Task<void> openColorPalette(ProcessRunner &runner)
{
    co_await runLogged(colorPaletteScript(false), QStringLiteral("Error on open color palette osascript"), runner);
}

// Runs the same script as openColorPalette; only the log line differs.
QCoro::Task<void> openProToolsColorPalette(ProcessRunner &runner)
{
    co_await runLogged(colorPaletteScript(false), QStringLiteral("Error on opening color palette"), runner);
}

// Passing true clicks the item only while the palette exists, so closing it twice does not bring
// it back.
QCoro::Task<void> closeProToolsColorPalette(ProcessRunner &runner)
{
    co_await runLogged(colorPaletteScript(true), QStringLiteral("Error on close pro tools color palette"), runner);
}

QCoro::Task<void> closeProToolsWindow(QString title, ProcessRunner &runner)
{
    co_await runLogged(scripts::closeProToolsWindowsScript(title),
                       QStringLiteral("Error on close pro tools window"), runner);
}

QCoro::Task<bool> hasProToolsWindowOpen(QString title, ProcessRunner &runner)
{
    const ScriptResult r = co_await runScript(scripts::hasProToolsWindowOpenScript(title), runner);
    // osascript writes the output of AppleScript's log command to stderr, so the answer is looked
    // for there. The match is case-sensitive, and output without the word counts as no window.
    co_return r.stderrText.contains(QStringLiteral("True"));
}

QCoro::Task<void> closeScrollToView(ProcessRunner &runner)
{
    // The result is dropped on purpose: a script error here is not logged, unlike in the steps
    // that use runLogged.
    const ScriptResult unused = co_await runScript(scripts::closeScrollToViewScript(), runner);
    Q_UNUSED(unused);
}

QCoro::Task<void> closeMixerLogic(LogicProcess logic)
{
    // The try block inside the script swallows the error of a missing Mixer window, so a mixer
    // that is already closed leaves no log line.
    co_await runLogicLogged(kActivateLogic + QStringLiteral("tell application \"System Events\"\n"
                                                            "\ttell process \"Logic Pro\"\n"
                                                            "\t\ttry\n"
                                                            "\t\t\tclick button 1 of (first window whose name contains \"Mixer\")\n"
                                                            "\t\tend try\n"
                                                            "\tend tell\n"
                                                            "end tell"),
                            QStringLiteral("Error on close mixer logic"), logic);
}

QCoro::Task<void> createNewTrackDialog(LogicProcess logic)
{
    // The two try blocks are alternatives for the same sheet. A click that finds no target raises
    // an error, which ends its block and lets the next one run; the return after a success keeps
    // the second block from acting as well. When both fail, the errors stay inside the script and
    // nothing is logged for them. The short delay separates the two key codes of the second block.
    co_await runLogicLogged(
        kActivateLogic + QStringLiteral("tell application \"System Events\"\n"
                                        "\ttell process \"Logic Pro\"\n"
                                        "\t\ttell (first window whose name contains \"Tracks\")\n"
                                        "\t\t\ttry\n"
                                        "\t\t\t\tclick radio button \"Audio\" of radio group 1 of sheet 1\n"
                                        "\t\t\t\tkey code 36\n"
                                        "\t\t\t\treturn\n"
                                        "\t\t\tend try\n"
                                        "\t\t\ttry\n"
                                        "\t\t\t\tclick last group of group 1 of group 1 of sheet 1\n"
                                        "\t\t\t\tkey code 126\n"
                                        "\t\t\t\tdelay 0.1\n"
                                        "\t\t\t\tkey code 36\n"
                                        "\t\t\t\treturn\n"
                                        "\t\t\tend try\n"
                                        "\t\tend tell\n"
                                        "\tend tell\n"
                                        "end tell"),
        QStringLiteral("Error on create new track dialog"), logic);
}

QCoro::Task<void> reopenLogic(LogicProcess logic)
{
    // Addresses Logic Pro directly rather than through System Events, and does not activate it.
    // The two properties have a try block each, so that an error on the first does not keep the
    // second from being set.
    co_await runLogicLogged(QStringLiteral("tell application \"Logic Pro\"\n"
                                           "\ttry\n"
                                           "\t\tset miniaturized of every window to false\n"
                                           "\tend try\n"
                                           "\ttry\n"
                                           "\t\tset collapsed of every window to false\n"
                                           "\tend try\n"
                                           "end tell"),
                            QStringLiteral("Error on reopen logic"), logic);
}

} // namespace velto
