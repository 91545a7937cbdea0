/*
 * Sends three folders through openFolder: one the fake `open` accepts, one it refuses and one that
 * is not there. An accepted folder shows as a recorded call with no error line, a failure as a new
 * error line in the log. The cases share one fake and one log, so each compares with counts taken
 * just before its own call.
 */
#include "root/program_bounce_services.h"

#include "core/daw/engine_services.h"
#include "features/export/bounce/bounce_run.h"
#include "state/state_container.h"

#include "fakes/fake_tools.h"
#include "support/app_environment.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"
#include "support/test_screens.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// The bounce page's folder button asks the file browser for the folder of
// the bounced files; what keeps it from opening is an error of the log.
TEST(ProgramBounceServicesTest, TheFolderButtonOpensTheFolderAndAFailureIsAnErrorOfTheLog)
{
    FakeTools tools{{QStringLiteral("open")}};
    QTemporaryDir dir;
    // The space in the name matters: the folder has to reach `open` as one argument, not two.
    const QString bounced = dir.filePath(QStringLiteral("Bounced Files"));
    ASSERT_TRUE(QDir().mkpath(bounced));
    const QString refused = dir.filePath(QStringLiteral("Refused"));
    ASSERT_TRUE(QDir().mkpath(refused));
    // Exit code 1 and this text both come back in the expected line: "LSOpenURLsWithRole() failed
    // (exit code 1)".
    tools.answer(QStringLiteral("open"), {refused}, {}, QStringLiteral("LSOpenURLsWithRole() failed"), 1);
    AppEnvironment env;
    TempPreferenceStore &prefs = env.prefs;
    EngineServices engine;
    StateContainer state(engine, nullptr, prefs.shared());
    TestScreens screens{state};
    const BounceServices services =
        programBounceServices(state, engine, {}, nullptr, *screens.backend, screens.secrets, prefs.shared());
    ASSERT_TRUE(services.openFolder);

    struct Case {
        const char *name;
        QString folder;
        int opens;          // calls of `open` it makes
        QString errorLine;  // the error line, empty when it opened
    };
    // The missing folder expects 0 calls: it is turned down before the tool is started.
    const QList<Case> cases{
        {"opens", bounced, 1, {}},
        {"refused", refused, 1, "error opening folder: " + refused + ": LSOpenURLsWithRole() failed (exit code 1)"},
        {"missing", dir.filePath(QStringLiteral("gone")), 0,
         "error opening folder: " + dir.filePath(QStringLiteral("gone")) + " is not a folder that exists"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto errorLines = [&] { return env.logFileLines().filter(QStringLiteral("error opening folder")); };
        const qsizetype errorsBefore = errorLines().size();
        const qsizetype before = tools.callsOf(QStringLiteral("open")).size();
        services.openFolder(c.folder);
        if (c.errorLine.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return tools.callsOf(QStringLiteral("open")).size() == before + 1; }));
            EXPECT_EQ(tools.callsOf(QStringLiteral("open")).last().argv, QStringList{c.folder});
            // The run has ended once the call is logged and nothing follows.
            EXPECT_EQ(errorLines().size(), errorsBefore);
            continue;
        }
        // The refusal is known only once the tool has ended, so the line is waited for.
        ASSERT_TRUE(waitUntil([&] { return errorLines().size() == errorsBefore + 1; }));
        EXPECT_TRUE(errorLines().last().endsWith(QStringLiteral(" [ERROR  ] [App] ") + c.errorLine))
            << errorLines().last().toStdString();
        // Counted after the error line, when no call can still be on its way: before + 1 for
        // "refused", before + 0 for "missing".
        EXPECT_EQ(tools.callsOf(QStringLiteral("open")).size(), before + c.opens);
    }
}

} // namespace
} // namespace velto::test
