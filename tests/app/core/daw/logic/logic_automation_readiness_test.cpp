/*
 * Drives the probe that asks macOS through osascript whether Logic can be controlled, and the
 * readiness step that turns a refusal into a dialog. Scripted answers stand in for pgrep,
 * osascript and open, so replies, exit codes and delays are chosen by the test and the argument
 * lists can be read back. The pgrep answers settle which process name the script addresses; the
 * osascript reply then becomes either no value, meaning ready, or a text for the user. One test
 * swaps in the real process runner to see a tool that cannot start.
 */
#include "core/daw/logic/logic_automation_readiness.h"
#include "core/daw/logic/logic_process.h"
#include "core/utils/delay.h"

#include "fakes/fake_tools.h"
#include "fakes/recording_engine_presenter.h"
#include "support/console_capture.h"
#include "support/limit_floor.h"
#include "support/run_task.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace velto;

namespace {

using velto::test::kOsascript;
const QString kPgrep = QStringLiteral("pgrep");
const QString kAutomationPane =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation");

// Compared in full, both as the probe's answer and as the text handed to the dialog.
const QString kAutomationText = QStringLiteral(
    "macOS is blocking Velto from controlling Logic Pro.\n\nOpen System Settings → Privacy & Security → "
    "Automation → Velto and turn ON \"Logic Pro\" and \"System Events\". Then quit and reopen Velto.");
const QString kAccessibilityText = QStringLiteral(
    "Velto needs Accessibility permission.\n\nOpen System Settings → Privacy & Security → Accessibility, "
    "turn ON Velto, then reopen it.");

class LogicReadinessTest : public ::testing::Test {
protected:
    // A test that needs another name calls running() again, which also drops any osascript rule
    // set so far.
    void SetUp() override { running(QStringLiteral("Logic Pro")); }
    // The pace is set through a free function and outlives the fixture, so a shortened one would
    // leak into later tests.
    void TearDown() override { setDelayPace(1.0); }
    // Drops every rule; only the Logic process `name` runs.
    void running(const QString &name)
    {
        // The catch-all exits with 1, as pgrep does when nothing matches, so a search for any
        // other name finds no process.
        tools.clearRules();
        tools.answerExact(kPgrep, {QStringLiteral("-x"), name}, {});
        tools.answer(kPgrep, {}, {}, {}, 1);
    }
    test::FakeTools tools{{kOsascript, kPgrep, QStringLiteral("open")}};
    // Must stay below `tools`: members are built in declaration order and this one takes its
    // runner.
    LogicProcess logic{tools.runner};
    test::ConsoleCapture console;
};

TEST_F(LogicReadinessTest, ProbeAnswersAsMacOsReplies)
{
    struct Case {
        const char *stdoutText;
        const char *stderrText;
        int exitCode;
        std::optional<QString> answer;
    };
    // Automation signs win over Accessibility signs: the first refusal also mentions assistive
    // access, yet gives the Automation text. A bare -25211 gives the Accessibility text. The last
    // row shows that exit code 0 and a plausible stdout do not count as success when stderr holds
    // an execution error; its text is trimmed before it follows "Details: ".
    const Case cases[] = {
        {"Logic Pro\n", "", 0, std::nullopt},
        {"NO_LOGIC\n", "", 0,
         QStringLiteral("Logic Pro isn't running.\n\nOpen Logic Pro with a project, then try the import again.")},
        {"", "execution error: Not authorized to send Apple events to Logic Pro, assistive access. (-1743)", 1,
         kAutomationText},
        {"", "execution error: Logic Pro is not allowed to do that", 1, kAutomationText},
        {"", "execution error: System Events got an error: osascript is not allowed assistive access. (-25211)",
         1, kAutomationText}, // "not allowed" comes first
        {"", "execution error: error (-25211)", 1, kAccessibilityText},
        {"", "Accessibility is off", 1, kAccessibilityText},
        {"Logic Pro", "  0:10: execution error: Can't get process. (-1728)\n", 0,
         QStringLiteral("Velto couldn't control Logic Pro.\n\nCheck Accessibility and Automation permissions for "
                        "Velto in System Settings, make sure Logic Pro is set to English, then try again.\n\n"
                        "Details: 0:10: execution error: Can't get process. (-1728)")},
    };
    for (const auto &c : cases) {
        // Drops the previous row's osascript answer, which could otherwise reply to this row too.
        running(QStringLiteral("Logic Pro"));
        tools.answer(kOsascript, {}, QString::fromUtf8(c.stdoutText), QString::fromUtf8(c.stderrText), c.exitCode);
        EXPECT_EQ(test::runTask(probeLogicAutomation(logic)), c.answer) << c.stderrText;
    }
    const auto runs = tools.callsOf(kOsascript);
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_EQ(runs[0].argv.value(0), QStringLiteral("-e"));
    EXPECT_TRUE(runs[0].argv.value(1).contains(QStringLiteral("exists process \"Logic Pro\"")));
}

// Logic running under another of its names is found and asked for: macOS
// answers only for a process that exists.
TEST_F(LogicReadinessTest, ALogicRunningUnderAnotherNameIsFoundAndAddressed)
{
    const QString name = QStringLiteral("Logic Pro Creator Studio");
    running(name);
    // Only a script naming this exact process gets a good reply. One that asks for another name
    // falls to NO_LOGIC below and the probe would report that Logic isn't running.
    tools.answer(kOsascript, {QStringLiteral("exists process \"") + name + u'"'}, name + u'\n');
    tools.answer(kOsascript, {}, QStringLiteral("NO_LOGIC\n"));
    EXPECT_EQ(test::runTask(probeLogicAutomation(logic)), std::nullopt);
    const auto runs = tools.callsOf(kOsascript);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].argv.value(1).contains(QStringLiteral("name of process \"") + name + u'"'));
    // The closing quote matters: without it the search would also hit the longer name.
    EXPECT_FALSE(runs[0].argv.value(1).contains(QStringLiteral("process \"Logic Pro\"")));

    // No Logic at all: the probe says so.
    running({});
    // The osascript rules went with running(), so the reply has to be set again.
    tools.answer(kOsascript, {}, QStringLiteral("NO_LOGIC\n"));
    EXPECT_EQ(test::runTask(probeLogicAutomation(logic)),
              QStringLiteral("Logic Pro isn't running.\n\nOpen Logic Pro with a project, then try the import again."));
}

TEST_F(LogicReadinessTest, ProbeThatHangsIsKilledAtTwelveSeconds)
{
    const test::LimitFloor floor; // aims at a limit
    // The reply is held back for 60000 ms, five times the 12 s limit, so the limit is what ends
    // the run.
    tools.answer(kOsascript, {}, QStringLiteral("Logic Pro"), {}, 0, 60000);
    setDelayPace(0.05); // 12 s become 600 ms
    const auto answer = test::runTask(probeLogicAutomation(logic));
    EXPECT_EQ(answer, QStringLiteral("Logic Pro didn't respond in time.\n\nMake sure it's open and not waiting "
                                     "on a dialog (and that you allowed the macOS automation prompt), then "
                                     "try again."));
    const auto runs = tools.callsOf(kOsascript);
    ASSERT_EQ(runs.size(), 1);
    // Signal 0 delivers nothing and only tests whether the pid exists; a non-zero result means the
    // process is gone.
    EXPECT_NE(::kill(static_cast<pid_t>(runs[0].pid), 0), 0) << "probe still running";
    EXPECT_TRUE(console.contains(QStringLiteral("osascript timed out after 12s — killed")));
}

TEST(LogicReadinessNoToolTest, ProbeThatCannotStartExplainsWhy)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    QtProcessRunner runner;
    const auto answer = test::runTask(probeLogicAutomation(LogicProcess(runner)));
    // Restored before the assertions, since a failing ASSERT leaves the test at once and later
    // tests would inherit the broken PATH.
    qputenv("PATH", path);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->startsWith(QStringLiteral("Velto couldn't reach Logic Pro: "))) << answer->toStdString();
}

TEST_F(LogicReadinessTest, ReadyWithoutDialog)
{
    tools.answer(kOsascript, {}, QStringLiteral("Logic Pro"));
    test::RecordingEnginePresenter presenter;
    EXPECT_TRUE(test::runTask(ensureLogicAutomationReady(presenter, logic)));
    EXPECT_TRUE(presenter.calls.isEmpty());
}

TEST_F(LogicReadinessTest, RefusalIsExplainedAndSettingsOpenTheAutomationPane)
{
    tools.answer(kOsascript, {}, {}, QStringLiteral("execution error: Not authorized (-1743)"), 1);
    test::RecordingEnginePresenter presenter;
    // Scripts one press of the settings button, which is what leads to the `open` call checked
    // below.
    presenter.openSettingsPresses = 1;
    EXPECT_FALSE(test::runTask(ensureLogicAutomationReady(presenter, logic)));
    ASSERT_EQ(presenter.calls.size(), 1);
    EXPECT_EQ(presenter.calls[0].dialog, QStringLiteral("logicAutomation"));
    EXPECT_EQ(presenter.calls[0].text, kAutomationText);
    // Polls, so the check does not depend on `open` being recorded by the time the task returns.
    ASSERT_TRUE(test::waitUntil([&] { return tools.callsOf(QStringLiteral("open")).size() == 1; }));
    EXPECT_EQ(tools.callsOf(QStringLiteral("open"))[0].argv, QStringList{kAutomationPane});
}

} // namespace
