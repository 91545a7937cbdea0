/*
 * Checks the operations that open, close and query windows of Pro Tools and Logic by running
 * AppleScript through osascript. Fake tools stand in for osascript and pgrep: a test sets their
 * answers, runs the operation, then examines the script that was sent and the console lines that
 * were printed. Failures of the view, palette and window actions are logged and not thrown, so the
 * console is where they show. Other tests look at script text alone, or at how reported window
 * names become a list.
 */
#include "core/daw/windows/daw_window_operations.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/daw/windows/windows_to_close.h"
#include "core/utils/delay.h"

#include "fakes/fake_tools.h"
#include "support/applescript_source.h"
#include "support/limit_floor.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>

using namespace velto;

namespace {

using velto::test::kOsascript;
const QString kPgrep = QStringLiteral("pgrep");
// A typical osascript failure text. It is also used with exit code 0, to show that text without
// "True" does not count as an open window.
const QString kFailed = QStringLiteral("0:42: execution error: System Events got an error: Can't get window. (-1728)\n");

class DawWindowOperationsTest : public ::testing::Test {
protected:
    // One test shortens the delay pace, which outlives the fixture, so it is put back after each
    // test.
    void TearDown() override { setDelayPace(1.0); }
    // Replaces all earlier answers. pgrep succeeds only when asked for exactly "Logic Pro X" and
    // exits with 1 otherwise, so the Logic scripts are addressed to that process name. Each
    // osascript call then gets the given error text and exit code.
    void answers(const QString &stderrText, int exitCode)
    {
        tools.clearRules();
        tools.answerExact(kPgrep, {QStringLiteral("-x"), QStringLiteral("Logic Pro X")}, {});
        tools.answer(kPgrep, {}, {}, {}, 1);
        tools.answer(kOsascript, {}, {}, stderrText, exitCode);
    }
    // The script text is the argument at index 1. At least one osascript call must have been made,
    // since last() needs a list that is not empty.
    QString lastScript() const { return tools.callsOf(kOsascript).last().argv.value(1); }

    // Must be declared before logic, which is built from its runner; members are constructed in
    // the order of declaration.
    test::FakeTools tools{{kOsascript, kPgrep}};
    LogicProcess logic{tools.runner};
    test::ConsoleCapture console;
};

TEST_F(DawWindowOperationsTest, FailedScriptsLogTheirLineAndGoOn)
{
    struct Case {
        const char *name;
        // A function that makes the task, not a task, because each row is run twice and a
        // coroutine can be run only once.
        std::function<QCoro::Task<void>()> run;
        QStringList scriptParts;
        QString errorLine;
    };
    const QString windowMenu = QStringLiteral(" of menu 1 of menu bar item \"Window\" of menu bar 1");
    const QString logicX = QStringLiteral("process \"Logic Pro X\"");
    const Case cases[] = {
        {"setMixView", [this] { return setMixView(tools.runner); },
         {QStringLiteral("AXMenuItemMarkChar\" of menu item \"Edit\"") + windowMenu,
          QStringLiteral("click menu item \"Mix\"") + windowMenu},
         QStringLiteral("Error on set mix view")},
        {"setEditView", [this] { return setEditView(tools.runner); }, {QStringLiteral("click menu item \"Edit\"") + windowMenu},
         QStringLiteral("Error on set edit view")},
        {"openColorPalette", [this] { return openColorPalette(tools.runner); },
         {QStringLiteral("if not (exists window \"Color Palette\") then"),
          QStringLiteral("click menu item \"Color Palette\"") + windowMenu},
         QStringLiteral("Error on open color palette osascript")},
        {"openProToolsColorPalette", [this] { return openProToolsColorPalette(tools.runner); },
         {QStringLiteral("if not (exists window \"Color Palette\") then")},
         QStringLiteral("Error on opening color palette")},
        {"closeProToolsColorPalette", [this] { return closeProToolsColorPalette(tools.runner); },
         {QStringLiteral("if (exists window \"Color Palette\") then"),
          QStringLiteral("click menu item \"Color Palette\"") + windowMenu},
         QStringLiteral("Error on close pro tools color palette")},
        {"closeProToolsWindow", [this] { return closeProToolsWindow(QStringLiteral("Mix:"), tools.runner); },
         {QStringLiteral("if title of w contains \"Mix:\" then"),
          QStringLiteral("whose role description is \"close button\"")},
         QStringLiteral("Error on close pro tools window")},
        {"closeMixerLogic", [this] { return closeMixerLogic(logic); },
         {logicX, QStringLiteral("application \"Logic Pro X\" to activate"),
          QStringLiteral("click button 1 of (first window whose name contains \"Mixer\")")},
         QStringLiteral("Error on close mixer logic")},
        {"createNewTrackDialog", [this] { return createNewTrackDialog(logic); },
         {logicX, QStringLiteral("radio button \"Audio\" of radio group 1 of sheet 1"),
          QStringLiteral("last group of group 1 of group 1 of sheet 1")},
         QStringLiteral("Error on create new track dialog")},
        {"reopenLogic", [this] { return reopenLogic(logic); },
         {QStringLiteral("tell application \"Logic Pro X\""), QStringLiteral("miniaturized"),
          QStringLiteral("collapsed")},
         QStringLiteral("Error on reopen logic")},
    };
    // Each operation runs once with a failing script and once with a successful one.
    for (const auto &c : cases) {
        answers(kFailed, 1);
        console.clear();
        test::runTask(c.run());
        // Comparing the whole list demands exactly one line. An exception leaving the operation
        // would fail the test as well.
        EXPECT_EQ(console.lines(), QStringList{c.errorLine}) << c.name;
        for (const auto &part : c.scriptParts)
            EXPECT_TRUE(lastScript().contains(part)) << c.name << ": " << part.toStdString();

        // Text on the error stream with exit code 0 must log nothing, so success depends on the
        // exit code and not on a silent script.
        answers(QStringLiteral("done\n"), 0);
        console.clear();
        test::runTask(c.run());
        EXPECT_TRUE(console.isEmpty()) << c.name;
    }
}

TEST_F(DawWindowOperationsTest, EditViewGivesUpAfterThirtySecondsAndKillsTheScript)
{
    const test::LimitFloor floor; // aims at a limit
    // The fake script would run for far longer than the limit, so it can end in time only by being
    // killed.
    tools.answer(kOsascript, {}, {}, {}, 0, 60000);
    setDelayPace(0.02); // 30 s become 600 ms: time enough for the fake to record its call
    test::runTask(setEditView(tools.runner));
    const auto runs = tools.callsOf(kOsascript);
    ASSERT_EQ(runs.size(), 1);
    // Signal 0 sends nothing and only asks whether the process exists; a result other than 0 means
    // that it is gone.
    EXPECT_NE(::kill(static_cast<pid_t>(runs[0].pid), 0), 0) << "osascript still running";
    // Two lines are expected, the general one about the script and then the operation's own. The
    // first still says 30s although the wait was shortened, as it names the nominal limit.
    EXPECT_EQ(console.lines(), (QStringList{QStringLiteral("osascript timed out after 30s — killed"),
                                    QStringLiteral("Timed out on set edit view")}));
}

TEST_F(DawWindowOperationsTest, WindowIsOpenWhenTheScriptLoggedTrue)
{
    struct Case {
        QString stderrText;
        bool open;
    };
    // The script reports on the error stream, one line per window tested. A single True is enough,
    // even after several False lines; no output means not open.
    const Case cases[] = {{QStringLiteral("False\nFalse\nTrue\n"), true},
                          {QStringLiteral("True\n"), true},
                          {QStringLiteral("False\nFalse\n"), false},
                          {QString(), false},
                          {kFailed, false}};
    for (const auto &c : cases) {
        answers(c.stderrText, 0);
        EXPECT_EQ(test::runTask(hasProToolsWindowOpen(QStringLiteral("Edit:"), tools.runner)), c.open) << c.stderrText.toStdString();
    }
    EXPECT_TRUE(lastScript().contains(QStringLiteral("if title of w contains \"Edit:\" then")));
}

TEST_F(DawWindowOperationsTest, HostileWindowTitleStaysOneStringInTheScript)
{
    // The title contains text that AppleScript could read as code. In both scripts it has to stay
    // inside one string literal.
    answers({}, 0);
    test::runTask(closeProToolsWindow(test::injectionName(), tools.runner));
    test::runTask(hasProToolsWindowOpen(test::injectionName(), tools.runner));
    const auto runs = tools.callsOf(kOsascript);
    ASSERT_EQ(runs.size(), 2);
    const QString plainClose = scripts::closeProToolsWindowsScript(QStringLiteral("Mix:"));
    const QString plainTest = scripts::hasProToolsWindowOpenScript(QStringLiteral("Mix:"));
    const QString plain[] = {plainClose, plainTest};
    // The plain scripts are listed in the order of the calls above, close first and then test, so
    // the index pairs each run with its counterpart.
    for (int i = 0; i < 2; ++i) {
        const auto source = test::splitAppleScript(runs[i].argv.value(1));
        // Finding the complete title among the literals shows that escaping lost and split
        // nothing.
        EXPECT_TRUE(source.literals.contains(test::injectionName()));
        EXPECT_FALSE(source.code.contains(QStringLiteral("do shell script")));
        // Same code as with a harmless title: the name changed no structure.
        EXPECT_EQ(source.code, test::splitAppleScript(plain[i]).code);
    }
}

TEST(ProToolsWindowScriptsTest, TrackHeightGoesToTheBottomThenUpByTheSteps)
{
    const QString down = QStringLiteral("key down control\n\t\t\tkey down option\n\t\t\tkey code 125\n"
                                        "\t\t\tkey up option\n\t\t\tkey up control");
    const QString up = QStringLiteral("key down control\n\t\t\tkey down option\n\t\t\tkey code 126\n"
                                      "\t\t\tkey up option\n\t\t\tkey up control");
    // The presses down come first, so that the 3 steps up count from the bottom and not from the
    // current height.
    const QString script = scripts::trackHeightScript(3);
    EXPECT_TRUE(script.startsWith(QStringLiteral("tell application \"Pro Tools\" to activate")));
    const qsizetype downAt = script.indexOf(QStringLiteral("repeat 8 times\n\t\t\t") + down);
    const qsizetype pauseAt = script.indexOf(QStringLiteral("delay 0.1"));
    const qsizetype upAt = script.indexOf(QStringLiteral("repeat 3 times\n\t\t\t") + up);
    // indexOf gives -1 for text that is missing. This check and the two that follow therefore
    // prove both that each part is present and that they come in the order down, pause, up.
    EXPECT_GE(downAt, 0);
    EXPECT_GT(pauseAt, downAt);
    EXPECT_GT(upAt, pauseAt);
    // Zero steps keep the loop with a count of 0, which AppleScript runs through without a key
    // press.
    EXPECT_TRUE(scripts::trackHeightScript(0).contains(QStringLiteral("repeat 0 times")));
    EXPECT_TRUE(test::splitAppleScript(script).literals ==
                (QStringList{QStringLiteral("Pro Tools"), QStringLiteral("System Events"), QStringLiteral("Pro Tools")}));
}

} // namespace

namespace {

// The open windows as the scripts report them: nothing reported is no window.
TEST(WindowsToCloseTest, OpenWindowsAreTheNamesReported)
{
    const QString sep = QString(scripts::kIoItemSeparator);
    // Pro Tools names are split at the separator constant, Logic names at a comma, and a newline
    // at the end is not part of the last name. With exit code 1 the output is ignored, even if it
    // holds a name.
    const struct {
        Daw daw;
        QString output;
        int exitCode;
        QStringList windows;
    } cases[] = {
        {Daw::protools, QString(), 0, {}},
        {Daw::protools, QStringLiteral("\n"), 0, {}},
        {Daw::protools, QStringLiteral("Session Notes") + sep + QStringLiteral("Missing Files\n"), 0,
         {QStringLiteral("Session Notes"), QStringLiteral("Missing Files")}},
        {Daw::protools, QStringLiteral("Session Notes"), 1, {}},
        {Daw::logicpro, QString(), 0, {}},
        {Daw::logicpro, QStringLiteral("Alert,Save"), 0, {QStringLiteral("Alert"), QStringLiteral("Save")}},
    };
    test::FakeTools tools{{test::kOsascript, QStringLiteral("pgrep")}};
    for (const auto &c : cases) {
        tools.clearRules();
        // pgrep finds no process here, yet the Logic rows still get their answer from the script.
        tools.answer(QStringLiteral("pgrep"), {}, {}, {}, 1);
        // The names are delivered on the error stream, in the same argument position as in the
        // fixture's answers().
        tools.answer(test::kOsascript, {}, {}, c.output, c.exitCode);
        EXPECT_EQ(test::runTask(WindowsToClose().getOpenedWindows(c.daw, tools.runner)), c.windows) << c.output.toStdString();
    }
}

} // namespace
