/*
 * Drives the object that looks after two helper programs: a companion application opened through a
 * launcher, and a local server started as a real child process from a folder named after the
 * version. The launch reads the version, opens the companion, starts the server and, if somebody
 * is signed in, reports the server's first output to the backend. After that a watchdog loop asks
 * pgrep for the companion and starts again whatever has gone. The tests replace the server with
 * small shell scripts, and script the answers of defaults and pgrep. The loop never ends by
 * itself, so a test that starts it has to stop it before its objects are destroyed.
 */
#include "core/services/companion_processes.h"

#include "core/config/app_version.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "platform/app_launcher.h"
#include "platform/backend_client.h"
#include "platform/http_backend_client.h"
#include "platform/pending_work.h"
#include "platform/process_runner.h"

#include "support/test_backend.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_app_launcher.h"
#include "support/app_environment.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <gtest/gtest.h>
#include <qcoro/qcoronetworkreply.h>

using namespace velto;

namespace {

// The path has the layout of a bundle, from which the place of Contents/Info.plist is derived.
const QString kBundleProgram = QStringLiteral("/Applications/Velto.app/Contents/MacOS/Velto");
const QString kEmail = QStringLiteral("mix@example.com");

class CompanionProcessesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDelayPace(0.01);
        userId = backend.server.addUser(kEmail, QStringLiteral("pw"));
        // This version names the folder the server is started from, so it has to agree with the
        // 2.4.1 in folder() below.
        tools.answer(QStringLiteral("defaults"), {QStringLiteral("CFBundleShortVersionString")},
                     QStringLiteral("2.4.1\n"));
        // A process number in the answer means that the companion is running. A test that wants it
        // gone has to clear the rules first.
        tools.answer(QStringLiteral("pgrep"), {}, QStringLiteral("123\n"));
    }
    void TearDown() override { setDelayPace(1.0); }

    QString folder() const { return env.home.path() + QStringLiteral("/.velto/2.4.1"); }
    // The local server: a shell script in the per-version folder.
    void installServer(const QString &body)
    {
        QDir().mkpath(folder());
        QFile f(folder() + QStringLiteral("/main"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body.toUtf8() + "\n");
        // Closed before it is run: the text must be completely written, and a system may refuse to
        // execute a file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void signIn() { backend.signIn(kEmail, QStringLiteral("pw")); }

    // Runs the endless watchdog until stopWatching(), which ends its waits
    // as the quit does, so that no suspended cycle outlives the test.
    void startWatching(CompanionProcesses &processes)
    {
        // The objects come in as parameters, not as captures. The lambda is gone at the end of
        // this statement while its coroutine lives on, and only parameters are kept in the
        // coroutine's own frame. They are references, so both objects must outlive the loop.
        watching.emplace([](CompanionProcesses &p, bool &ended) -> QCoro::Task<void> {
            try {
                co_await p.watch();
            } catch (const WorkEnded &) {
            }
            // Set on the way out through WorkEnded as well, for stopWatching() waits for this
            // flag.
            ended = true;
        }(processes, watchEnded));
    }
    void stopWatching()
    {
        // A cycle may be inside a server start, which no quit step ends: the
        // delay after it does, so keep ending until the loop is out.
        EXPECT_TRUE(test::waitUntil([&] {
            endPendingWork();
            return watchEnded;
        }, 20000));
        // The task is dropped only after the loop has ended, while the objects it refers to still
        // exist.
        watching.reset();
    }
    bool logged(const QString &text) const { return env.console.hasLineContaining(text); }

    test::AppEnvironment env;
    test::FakeTools tools{{QStringLiteral("defaults"), QStringLiteral("pgrep")}};
    test::RecordingAppLauncher launcher;
    QtProcessRunner runner;
    test::TestBackend backend;
    QString userId;
    std::optional<QCoro::Task<void>> watching;
    bool watchEnded = false;
};

TEST_F(CompanionProcessesTest, LaunchOpensTheCompanionStartsTheServerAndReportsItsFirstOutput)
{
    struct Case {
        const char *what;
        QString script;
        QString log;
        QString errors;
    };
    // The first script prints its environment, so "numba 1 /tmp" shows the two variables the
    // server was started with. The last one ends with code 3 before the report is due, yet its
    // output must still be reported, non-ASCII letters included.
    const QList<Case> cases = {
        {"keeps running", "printf 'ready on 64183 '\nprintf 'numba %s %s' \"$NUMBA_DISABLE_CACHING\" "
                          "\"$NUMBA_CACHE_DIR\"\nprintf 'warn' >&2\nexec sleep 2",
         "ready on 64183 numba 1 /tmp", "warn"},
        {"prints nothing", "exec sleep 2", "", ""},
        {"exits at once", "printf 'ünïcode out'\nprintf 'bye' >&2\nexit 3", "ünïcode out", "bye"},
    };
    signIn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        installServer(c.script);
        // Emptied for each case, so that the single row found below belongs to this start.
        backend.server.setTable(QStringLiteral("localserverlogs"), Json::array());
        CompanionProcesses processes(kBundleProgram, nullptr, runner, launcher, *backend.client);
        test::runTask(processes.initLocalServer());

        const auto defaults = tools.callsOf(QStringLiteral("defaults"));
        ASSERT_FALSE(defaults.isEmpty());
        // The recorded calls add up over the cases, so the last one is looked at.
        EXPECT_EQ(defaults.last().argv, (QStringList{QStringLiteral("read"),
                                                     QStringLiteral("/Applications/Velto.app/Contents/Info.plist"),
                                                     QStringLiteral("CFBundleShortVersionString")}));
        EXPECT_EQ(launcher.opened.last(), folder() + QStringLiteral("/VManager.app"));
        EXPECT_TRUE(logged(QStringLiteral("Application version read from /Applications/Velto.app/Contents/Info.plist: 2.4.1")));

        const Json rows = backend.server.rows(QStringLiteral("localserverlogs"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].value("user_id", ""), userId.toStdString());
        EXPECT_EQ(rows[0].value("email", ""), kEmail.toStdString());
        // The fallback "?" separates a missing field from an empty one: the silent server must be
        // reported with empty texts, not without them.
        EXPECT_EQ(QString::fromStdString(rows[0].value("server_log", "?")), c.log);
        EXPECT_EQ(QString::fromStdString(rows[0].value("server_error", "?")), c.errors);
    }
    // The companion opened through the launcher answers on loopback.
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(
        nam.get(QNetworkRequest(QUrl(launcher.companion.baseUrl() + QStringLiteral("/module?module=export")))));
    // Wraps the wait for the reply in a coroutine, since runTask takes a task. The reply stays
    // owned by the pointer outside, which outlives the run.
    test::runTask([](QNetworkReply *r) -> QCoro::Task<void> { co_await r; }(reply.get()));
    EXPECT_EQ(reply->readAll(), QByteArray("ok"));
    EXPECT_EQ(launcher.companion.activeModule(), QStringLiteral("export"));
}

// A server that prints without end holds no more than the bound of its
// output: the report gets the last part and the log says the rest went.
TEST_F(CompanionProcessesTest, TheServersOutputIsKeptWithinItsBoundAndTheReportSaysWhatWasDropped)
{
    setDelayPace(0.1); // the report after 2 s; the printing takes milliseconds
    const qsizetype bound = CompanionProcesses::kMaxServerOutputChars;
    // The script prints 3 * bound letters and then END, 3 * bound + 3 characters in all. They are
    // plain ASCII, so bytes and characters count alike.
    installServer(QStringLiteral("head -c %1 /dev/zero | tr '\\000' a\nprintf END\nexec sleep 5").arg(3 * bound));
    signIn();
    backend.server.setTable(QStringLiteral("localserverlogs"), Json::array());
    CompanionProcesses processes(kBundleProgram, nullptr, runner, launcher, *backend.client);
    test::runTask(processes.initLocalServer());

    const Json rows = backend.server.rows(QStringLiteral("localserverlogs"));
    ASSERT_EQ(rows.size(), 1u);
    const QString log = QString::fromStdString(rows[0].value("server_log", "?"));
    EXPECT_EQ(log.size(), bound);
    // The end of the output survives and the beginning is dropped.
    EXPECT_TRUE(log.endsWith(QStringLiteral("aaaEND")));
    // Of the 3 * bound + 3 characters printed, bound are kept, so 2 * bound + 3 were dropped. The
    // error output is counted separately and stayed empty.
    EXPECT_TRUE(logged(QStringLiteral("The local server printed more than is kept: the first %1 characters of its "
                                      "output and 0 of its error output were dropped")
                           .arg(3 * bound + 3 - bound)));
}

TEST_F(CompanionProcessesTest, NobodySignedInSkipsTheReportAndAProgramOutsideABundleUsesItsOwnVersion)
{
    initAppVersion();
    ASSERT_FALSE(appVersion().isEmpty());
    const QString own = env.home.path() + QStringLiteral("/.velto/") + appVersion();
    QDir().mkpath(own);
    // A real program that ends at once without printing, so the start succeeds and there is
    // nothing to say about its output.
    QFile::copy(QStringLiteral("/bin/true"), own + QStringLiteral("/main"));

    CompanionProcesses processes(QStringLiteral("/usr/local/bin/velto"), nullptr, runner, launcher,
                                 *backend.client);
    // The path has no bundle around it, so the version is the program's own, and the defaults tool
    // must not be called at all, as checked below.
    EXPECT_EQ(test::runTask(processes.readVersion()), appVersion());
    test::runTask(processes.initLocalServer());
    EXPECT_TRUE(tools.callsOf(QStringLiteral("defaults")).isEmpty());
    EXPECT_EQ(launcher.opened, QStringList{own + QStringLiteral("/VManager.app")});
    EXPECT_TRUE(backend.server.rows(QStringLiteral("localserverlogs")).empty());
    EXPECT_TRUE(logged(QStringLiteral("Nobody is signed in; the local server's first output is not reported.")));
    // The missing session is noticed locally: the backend is not even asked who the user is.
    EXPECT_TRUE(backend.server.requestsTo(QStringLiteral("/auth/v1/user")).isEmpty());
}

TEST_F(CompanionProcessesTest, FailedDefaultsGivesAnEmptyVersion)
{
    // Removes the 2.4.1 answer from SetUp, which would otherwise compete with the failing one.
    tools.clearRules();
    tools.answer(QStringLiteral("defaults"), {}, QString(), QStringLiteral("does not exist"), 1);
    CompanionProcesses processes(kBundleProgram, nullptr, runner, launcher, *backend.client);
    // A failed tool gives an empty version, not an exception.
    EXPECT_EQ(test::runTask(processes.readVersion()), QString());
}

TEST_F(CompanionProcessesTest, WatchdogOpensTheCompanionWhenItIsGoneAndRestartsAServerThatFailedOrDied)
{
    CompanionProcesses processes(kBundleProgram, nullptr, runner, launcher, *backend.client);
    int starts = 0;
    QObject::connect(&processes, &CompanionProcesses::serverStarted, [&] { ++starts; });

    // No server installed yet: the launch logs the failure and goes on.
    test::runTask(processes.initLocalServer());
    // The signal stands for a server that really started, so the failed start must not raise the
    // count. The companion is opened nevertheless.
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(logged(QStringLiteral("The local server could not start")));
    EXPECT_EQ(launcher.opened.size(), 1);

    startWatching(processes);
    // The companion runs: the cycles only ask pgrep.
    EXPECT_TRUE(test::waitUntil([&] { return tools.callsOf(QStringLiteral("pgrep")).size() >= 3; }));
    EXPECT_EQ(launcher.opened.size(), 1);
    // With -x pgrep matches the exact name, so a process whose name merely contains VManager does
    // not count.
    EXPECT_EQ(tools.callsOf(QStringLiteral("pgrep")).first().argv,
              (QStringList{QStringLiteral("-x"), QStringLiteral("VManager")}));

    // The server appears: the next cycle starts it.
    installServer(QStringLiteral("exec sleep 2"));
    EXPECT_TRUE(test::waitUntil([&] { return starts == 1; }));
    EXPECT_TRUE(processes.serverRunning());

    // It dies: started again.
    installServer(QStringLiteral("exit 1"));
    // Must hold before the kill: a process number of 0 would address the whole process group of
    // the test.
    ASSERT_GT(processes.serverPid(), 0);
    ::kill(static_cast<pid_t>(processes.serverPid()), SIGKILL);
    // At least two, not exactly two: the new script exits at once, so the watchdog may have
    // started it again before this check.
    EXPECT_TRUE(test::waitUntil([&] { return starts >= 2; }));
    EXPECT_TRUE(logged(QStringLiteral("The local server stopped")));

    // The companion quits: opened again within a cycle.
    tools.clearRules();
    // Clearing removed every rule, so the version answer is given again; it names the folder the
    // companion is opened from. pgrep's exit code 1 means that no process matched.
    tools.answer(QStringLiteral("defaults"), {}, QStringLiteral("2.4.1\n"));
    tools.answer(QStringLiteral("pgrep"), {}, QString(), QString(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return launcher.opened.size() >= 2; }));
    EXPECT_EQ(launcher.opened.last(), folder() + QStringLiteral("/VManager.app"));
    // Has to come before the end of the test, where processes is destroyed while the loop would
    // still refer to it.
    stopWatching();
}

TEST_F(CompanionProcessesTest, AWatchdogCycleThatFailsIsPrintedAndTheLoopGoesOn)
{
    tools.clearRules();
    tools.answer(QStringLiteral("pgrep"), {}, QString(), QString(), 1);
    // `defaults` answers nothing usable, and the launcher fails.
    struct FailingLauncher : AppLauncher {
        int calls = 0;
        QCoro::Task<void> open(QString) override
        {
            ++calls;
            throw VeltoError(QStringLiteral("launch refused"));
            // Never reached, but it makes open() a coroutine. The error is then held in the task
            // and appears where the caller awaits it, not at the call itself.
            co_return;
        }
    };
    FailingLauncher failing;
    CompanionProcesses processes(kBundleProgram, nullptr, runner, failing, *backend.client);
    startWatching(processes);
    // A second call can happen only if the loop went on after the first failure.
    EXPECT_TRUE(test::waitUntil([&] { return failing.calls >= 2; }));
    EXPECT_TRUE(env.console.contains(QStringLiteral("Error checking for updates: launch refused")));
    stopWatching();
}

TEST(SystemAppLauncherTest, StartsTheProgramInsideABundleFolder)
{
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("VManager.app"));
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    const QString program = bundle + QStringLiteral("/Contents/MacOS/VManager");
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // $0 is the path of the script, so the file appears beside it as VManager.ran and proves that
    // this very program was run.
    f.write("#!/bin/sh\ntouch \"$0.ran\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(SystemAppLauncher::bundleProgram(bundle), program);
    // A bundle folder without a program inside gives an empty path.
    EXPECT_EQ(SystemAppLauncher::bundleProgram(dir.filePath(QStringLiteral("Other.app"))), QString());
    SystemAppLauncher launcher;
    test::runTask(launcher.open(bundle));
    // The launched program is a process of its own and may write its file after open() has
    // returned, hence the wait.
    EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(program + QStringLiteral(".ran")); }));
}

} // namespace
