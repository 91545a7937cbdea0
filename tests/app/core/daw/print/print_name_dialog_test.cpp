/*
 * Checks how the print name prompt turns the stderr text and exit code of a scripted osascript
 * into a typed name, nothing typed or a cancel. Two tests run the prompt through the fake runner,
 * with the fake rules set before each run, and read both the returned answer and the console log.
 * Another compares the generated AppleScript with and without an icon file on disk. The last one
 * starts a delayed screen report and changes the DAW during its wait. Tests that meet a delay or
 * limit shorten the delay pace first.
 */
#include "core/daw/print/print_name_dialog.h"
#include "core/services/screen_events.h"

#include "core/utils/delay.h"
#include "fakes/fake_tools.h"
#include "support/app_environment.h"
#include "support/limit_floor.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(PrintNameDialogTest, TheAnswerIsThePrefixACancelOrNothing)
{
    test::AppEnvironment env;
    test::FakeTools tools({QStringLiteral("osascript")});
    struct Case {
        const char *stderrText;
        int exitCode;
        PrintNameAnswer answer;
    };
    // Outer white space is trimmed but inner spaces stay, so "   Drums  print \n" gives "Drums
    // print" with both spaces. The cancel marker counts only as the whole trimmed text. With exit
    // code 1 the error text must not become a name, so that case expects nothing typed.
    const QList<Case> cases{
        {"   Drums  print \n", 0, PrintNameAnswer::typed(QStringLiteral("Drums  print"))},
        {"\n", 0, PrintNameAnswer::nothingTyped()},
        {"VELTOERROR\n", 0, PrintNameAnswer::cancelled()},
        // A name that only holds the marker is a name.
        {"VELTOERROR drums\n", 0, PrintNameAnswer::typed(QStringLiteral("VELTOERROR drums"))},
        {"0:10: execution error: System Events got an error. (-1712)\n", 1, PrintNameAnswer::nothingTyped()},
    };
    for (const auto &c : cases) {
        tools.clearRules();
        tools.answer(QStringLiteral("osascript"), {QStringLiteral("-e")}, {}, QString::fromUtf8(c.stderrText),
                     c.exitCode);
        const PrintNameAnswer answer = test::runTask(setTrackNameExport(tools.runner));
        EXPECT_EQ(answer.outcome, c.answer.outcome) << c.stderrText;
        EXPECT_EQ(answer.text, c.answer.text) << c.stderrText;
    }
    // value(0) yields an empty call when none was recorded, so the size check below fails cleanly
    // and also guards argv[1].
    const auto call = tools.callsOf(QStringLiteral("osascript")).value(0);
    ASSERT_EQ(call.argv.size(), 2);
    EXPECT_EQ(call.argv[0], QStringLiteral("-e"));
    EXPECT_TRUE(call.argv[1].contains(QStringLiteral("display dialog promptText with title dialogTitle")));
    // The console is not cleared between these cases, so the line logged by the first one is still
    // there.
    EXPECT_TRUE(env.console.contains(QStringLiteral("Track name set: Drums  print")));
}

// A dialog nobody answers is closed at the limit; that, or a script killed
// from outside, is a cancel: no print is made under a made-up name.
TEST(PrintNameDialogTest, ADialogClosedAtItsLimitOrKilledIsACancelNotNothingTyped)
{
    test::AppEnvironment env;
    test::FakeTools tools({QStringLiteral("osascript")});
    const test::DelayPaceScope pace(0.001); // the ten minutes last the limit floor
    const test::LimitFloor floor;
    struct Case {
        const char *what;
        int exitCode;
        int sleepMs;
        QString logged;
    };
    // The first case exits with 0 and no text, much like the blank line that means nothing typed
    // above; only outlasting the limit makes it a cancel. The log still names the unscaled ten
    // minutes. Exit code 137 is 128 + 9, the usual code of a process ended by SIGKILL.
    const QList<Case> cases{
        {"never answered", 0, 60 * test::kAimedFloorMs, QStringLiteral("got no answer within 10 minutes")},
        {"killed", 137, 0, QStringLiteral("ended without an answer (exit code 137)")},
    };
    for (const auto &c : cases) {
        tools.clearRules();
        // Without this, a line logged for the first case could satisfy or break the checks of the
        // second.
        env.console.clear();
        tools.answer(QStringLiteral("osascript"), {QStringLiteral("-e")}, {}, {}, c.exitCode, c.sleepMs);
        const PrintNameAnswer answer = test::runTask(setTrackNameExport(tools.runner));
        EXPECT_EQ(answer.outcome, PrintNameAnswer::Outcome::cancelled) << c.what;
        EXPECT_TRUE(env.console.hasLineContaining(c.logged)) << c.what;
        EXPECT_FALSE(env.console.hasLineContaining(QStringLiteral("Track name set"))) << c.what;
    }
}

TEST(PrintNameDialogTest, TheScriptShowsTheBundleIconOnlyWhenItExists)
{
    QTemporaryDir dir;
    // The quotes in the folder name have to be escaped inside the AppleScript string: "Dev" must
    // appear there as \"Dev\".
    const QString bundle = dir.filePath(QStringLiteral("Velto \"Dev\".app"));
    const QString executable = bundle + QStringLiteral("/Contents/MacOS/Velto");

    const QString without = buildTrackNameDialogScript(executable);
    EXPECT_FALSE(without.contains(QStringLiteral("with icon")));
    EXPECT_FALSE(without.contains(QStringLiteral("POSIX file")));
    // AppleScript raises error -128 when the user cancels. The script catches it and logs the
    // marker, so osascript still exits with 0, and log writes to stderr, which is where the fake
    // puts its answers.
    EXPECT_EQ(without,
              QStringLiteral("set dialogTitle to \"Name your print\"\n"
                             "set promptText to \"Enter your print prefix here: \"\n"
                             "try\n"
                             "    set answer to display dialog promptText with title dialogTitle default answer \"\""
                             " buttons {\"Cancel\", \"OK\"} default button \"OK\" cancel button \"Cancel\"\n"
                             "    log (text returned of answer)\n"
                             "on error number -128\n"
                             "    log \"VELTOERROR\"\n"
                             "end try"));

    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    QFile icon(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"));
    // Opening for writing creates an empty file, which is enough: the icon clause depends on the
    // file being there, not on its content.
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.close();
    const QString with = buildTrackNameDialogScript(executable);
    EXPECT_TRUE(with.contains(QStringLiteral("set iconFile to POSIX file \"") + dir.path()
                              + QStringLiteral("/Velto \\\"Dev\\\".app/Contents/Resources/AppIcon.icns\"\n")));
    EXPECT_TRUE(with.contains(QStringLiteral("default answer \"\" with icon iconFile buttons")));
    // Not inside a bundle: no icon.
    EXPECT_FALSE(buildTrackNameDialogScript(QStringLiteral("/usr/bin/velto")).contains(QStringLiteral("icon")));
}

TEST(ScreenEventTest, ReportsTheDawRoadInUseAfterItsWait)
{
    test::AppEnvironment env;
    setDelayPace(0.001);
    Daw daw = Daw::protools;
    bool done = false;
    // The captures live in the lambda object, so run has to outlive the coroutine it starts.
    auto run = [&]() -> QCoro::Task<void> {
        co_await sendScreenToPostHog(QStringLiteral("Export Screen"), [&] { return daw; }, env.analytics);
        done = true;
    };
    auto task = run();
    EXPECT_TRUE(env.analytics->screenViews.isEmpty()) << "nothing before the wait";
    // Changed while the report is still waiting. The event must say Logic Pro, which shows that
    // the DAW is read after the wait and not when the call is made.
    daw = Daw::logicpro;
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    ASSERT_EQ(env.analytics->screenViews.size(), 1);
    EXPECT_EQ(env.analytics->screenViews[0].name, QStringLiteral("Export Screen"));
    EXPECT_EQ(env.analytics->screenViews[0].properties.dump(), R"({"daw":"Logic Pro"})");
    setDelayPace(1.0);
}

} // namespace
