/*
 * Checks the macOS permission helpers against a fake osascript and a fake open, so no real
 * permission is read or asked for. The probes turn osascript's output, error text and exit code
 * into a yes or no, the check opens the settings pane on a no, and the requests only write
 * failures to the console. A tool that cannot be started is a case of its own: probes and check
 * raise it, requests log it.
 */
#include "core/services/permissions.h"
#include "core/utils/errors.h"
#include "platform/process_runner.h"

#include "fakes/fake_tools.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

class PermissionsTest : public ::testing::Test {
protected:
    test::FakeTools tools{{QStringLiteral("osascript"), QStringLiteral("open")}};
    test::ConsoleCapture console;
};

// A runner for a machine without osascript.
class MissingToolRunner : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(QString, QStringList, ProcessOptions) override
    {
        // The arguments are ignored; failedToStart, not an exit code, is what tells the helpers
        // that the tool never ran.
        ProcessResult r;
        r.failedToStart = true;
        r.errorString = QStringLiteral("execvp: No such file or directory");
        co_return r;
    }
};

TEST_F(PermissionsTest, ProbesReadTheAnswersOfSystemEvents)
{
    struct Case {
        const char *what;
        QString stdoutText;
        QString stderrText;
        int exitCode;
        bool accessibility;
        bool automation;
    };
    // Both probes read the same answer but judge it differently. The text "false" still proves
    // that System Events answered, so automation is granted and only accessibility is missing.
    // With error -600 accessibility counts as granted although osascript exited with 1, so an exit
    // code alone does not mean that it is missing.
    const Case cases[] = {
        {"granted", QStringLiteral("true\n"), {}, 0, true, true},
        {"UI scripting off", QStringLiteral("false\n"), {}, 0, false, true},
        {"not authorized",
         {},
         QStringLiteral("0:60: execution error: System Events got an error: osascript is not authorized to send "
                        "Apple events to System Events. (-1743)\n"),
         1, false, false},
        {"System Events not answering",
         {},
         QStringLiteral("0:60: execution error: System Events got an error: Application isn't running. (-600)\n"),
         1, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rules of the previous case must go first, or its answer could still be given here.
        tools.clearRules();
        tools.answer(QStringLiteral("osascript"), {}, c.stdoutText, c.stderrText, c.exitCode);
        EXPECT_EQ(test::runTask(hasAccessibilityPermission(tools.runner)), c.accessibility);
        EXPECT_EQ(test::runTask(hasAutomationPermission(tools.runner)), c.automation);
    }
    const auto calls = tools.callsOf(QStringLiteral("osascript"));
    ASSERT_FALSE(calls.isEmpty());
    // Each case asks for accessibility first and automation second, so the first two calls belong
    // to the two probes in that order.
    EXPECT_EQ(calls[0].argv, (QStringList{QStringLiteral("-e"), permission_scripts::kAccessibility}));
    EXPECT_EQ(calls[1].argv, (QStringList{QStringLiteral("-e"), permission_scripts::kAutomation}));
}

TEST_F(PermissionsTest, CheckOpensTheAccessibilityPaneOnlyWhenMissing)
{
    tools.answer(QStringLiteral("osascript"), {}, QStringLiteral("true\n"));
    test::runTask(checkAccessibilityPermissions(tools.runner));
    EXPECT_TRUE(tools.callsOf(QStringLiteral("open")).isEmpty());

    tools.clearRules();
    tools.answer(QStringLiteral("osascript"), {}, {}, QStringLiteral("execution error: not authorized\n"), 1);
    test::runTask(checkAccessibilityPermissions(tools.runner));
    const auto opened = tools.callsOf(QStringLiteral("open"));
    // The granted run above opened nothing, so this one call comes from the denied run.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].argv, QStringList{
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility")});
}

TEST_F(PermissionsTest, RequestsLogTheirFailuresAndNeverRaise)
{
    // Only the script with "get version" is denied; other scripts get "Finder" from the rule
    // below. The single console line therefore comes from the assistive access request.
    tools.answer(QStringLiteral("osascript"), {QStringLiteral("get version")}, {},
                 QStringLiteral("execution error: denied\n"), 1);
    tools.answer(QStringLiteral("osascript"), {}, QStringLiteral("Finder\n"));
    test::runTask(requestAutomationPermissions(tools.runner));
    test::runTask(requestAssistiveAccess(tools.runner));
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("Error when requesting assistive access: execution error: denied")});

    console.clear();
    tools.clearRules();
    test::runTask(requestAssistiveAccess(tools.runner));
    EXPECT_TRUE(console.isEmpty()) << "all granted: nothing to say";

    // Each request catches the start failure itself and logs it under its own prefix, which gives
    // one line per call in call order.
    MissingToolRunner missing;
    test::runTask(requestAutomationPermissions(missing));
    test::runTask(requestAssistiveAccess(missing));
    ASSERT_EQ(console.lines().size(), 2);
    EXPECT_TRUE(console.lines()[0].startsWith(QStringLiteral("Failed to request automation permissions: Could not run osascript")));
    EXPECT_TRUE(console.lines()[1].startsWith(QStringLiteral("Exception when requesting assistive access: Could not run osascript")));
    // The probes raise it.
    EXPECT_THROW(test::runTask(hasAccessibilityPermission(missing)), VeltoError);
    EXPECT_THROW(test::runTask(checkAccessibilityPermissions(missing)), VeltoError);
}

} // namespace
