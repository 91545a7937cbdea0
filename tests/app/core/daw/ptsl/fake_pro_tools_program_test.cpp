// The fake Pro Tools as a program of its own answers the client like the
// in-process one and stops cleanly on SIGTERM.

#include "core/daw/ptsl/ptsl_client.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(FakeProToolsProgram, ServesASessionFromAFileAndPrintsItOnExit)
{
    QTemporaryDir dir;
    const QString sessionFile = dir.filePath("session.json");
    {
        // The inner scope closes the file, which flushes it to disk before the program is started
        // and reads it.
        QFile f(sessionFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"name":"Demo","path":"/Sessions/Demo/Demo.ptx","sample_rate":"SR_96000",
                    "bit_depth":"Bit32Float","tracks":[{"id":"1","name":"Piano"}]})");
    }
    QProcess program;
    // Port 0 lets the system pick a free port, so parallel runs don't collide. The real port is
    // learned from the program's first line.
    program.start(QStringLiteral(FAKE_PRO_TOOLS_PATH), {"--port", "0", "--session", sessionFile});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return program.canReadLine(); }, 5000));
    // Reading this line also takes it out of the program's output, which the JSON parse at the end
    // depends on.
    const auto match = QRegularExpression("listening on (127\\.0\\.0\\.1:\\d+)").match(program.readLine());
    ASSERT_TRUE(match.hasMatch());

    {
        ConsoleCapture quiet;
        PtslClient client(match.captured(1));
        runTask(client.connect());
        EXPECT_EQ(runTask(client.getSessionInfo()),
                  Json::parse(R"({"session_name":"Demo","session_path":"/Sessions/Demo/Demo.ptx",)"
                              R"("sample_rate":"SR_96000","bit_depth":"Bit32Float"})"));
        runTask(client.renameTargetTrack("Piano", "Keys"));
    }

    // On Unix terminate() sends SIGTERM. The client is already gone by then, as its scope has
    // ended.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 0);
    // What is left of the output must parse as one JSON document. The new name "Keys" shows that
    // it is the session at exit, not the file as loaded.
    const Json finalSession = Json::parse(program.readAllStandardOutput().toStdString());
    EXPECT_EQ(finalSession.at("tracks").at(0).at("name"), "Keys");
}

} // namespace
} // namespace velto::test
