/*
 * Tests the root view, MyApp, as a whole: when its background services start, what closing the
 * window and the keyboard shortcuts do, and how a failing service is handled. Most tests mount it
 * in the test environment's main window with services that only count their calls, then send keys
 * or window events and poll with waitUntil. The counters sit in one shared object, which the
 * service lambdas and the fixture both hold.
 */
#include "root/my_app.h"

#include "core/logging/log_interceptor.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "platform/deep_link_stream.h"
#include "platform/hot_keys.h"
#include "shared/navigation/navigator.h"
#include "state/daw_work.h"
#include "state/state_container.h"

#include "fakes/fake_tools.h"
#include "support/app_environment.h"
#include "support/run_task.h"
#include "support/test_screens.h"

#include <QLabel>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace velto;

namespace {

class MyAppTest : public ::testing::Test {
protected:
    void SetUp() override { setDelayPace(0.001); }
    void TearDown() override
    {
        // The watchdog loop reads this flag before each cycle; without it the loop would have no
        // reason to end.
        counts->stopped = true;
        setDelayPace(1.0);
    }

    // Mounts the root view in the shown main window, as start-up does.
    MyApp *mount(RootServices services)
    {
        // The window takes over the view through setContent, and the two are destroyed together.
        // Tests that outlast that hold the view in a QPointer.
        auto *root = new MyApp(&state, env.control, std::move(services), screens, screens.navigation, nullptr, env.hotKeys,
                           *screens.processRunner, *env.deepLinks);
        env.window->setContent(root);
        env.window->show();
        // Start-up goes on after the window is shown. Before both hot keys are registered and
        // closing is intercepted, a key press or a close sent by a test could miss its handler.
        EXPECT_TRUE(test::waitUntil([&] { return root->hotKeyIds().size() == 2 && env.control->isPreventClose(); }));
        return root;
    }
    // Starts from the default services and replaces three of them, so the update check stays the
    // default one unless a test sets it.
    RootServices recordingServices()
    {
        RootServices s = defaultRootServices();
        // The lambdas share ownership of the counters through this copy instead of reaching them
        // through the fixture.
        auto c = counts;
        s.initLocalServer = [c]() -> QCoro::Task<void> {
            ++c->localServerStarts;
            co_return;
        };
        s.watchCompanion = [c]() -> QCoro::Task<void> {
            // An endless loop, as the companion watchdog is (until the test ends).
            while (!c->stopped) {
                ++c->watchdogCycles;
                // The pace set in SetUp shortens this wait, so tests can sit through several
                // cycles.
                co_await delay(5000);
            }
        };
        s.dispatchDeepLink = [c](const QString &link) { c->links.append(link); };
        return s;
    }

    test::AppEnvironment env;
    StateContainer state;
    test::TestScreens screens{state};
    struct Counts {
        bool stopped = false;
        int localServerStarts = 0;
        int watchdogCycles = 0;
        QStringList links;
    };
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();
    // These references are short names for fields of counts, which therefore has to be declared
    // before them.
    int &localServerStarts = counts->localServerStarts;
    int &watchdogCycles = counts->watchdogCycles;
    QStringList &links = counts->links;
};

TEST_F(MyAppTest, TheBackgroundWorkWaitsForTheFirstFrame)
{
    // Not done through mount, because that shows the window at once and the state before the first
    // paint could not be checked.
    auto *root = new MyApp(&state, env.control, recordingServices(), screens, screens.navigation, nullptr, env.hotKeys,
                           *screens.processRunner, *env.deepLinks);
    env.window->setContent(root);
    EXPECT_EQ(localServerStarts, 0) << "nothing starts before the window is painted";
    EXPECT_EQ(watchdogCycles, 0);
    env.window->show();
    EXPECT_TRUE(test::waitUntil([&] { return localServerStarts == 1 && watchdogCycles >= 1; }));
}

TEST_F(MyAppTest, AWindowThatIsNeverPaintedDoesNotHoldUpTheBackgroundWork)
{
    // The view is in no window and has no window control, so a first frame never comes; the
    // services have to start without one.
    MyApp root(&state, nullptr, recordingServices(), screens, screens.navigation, nullptr, env.hotKeys,
                           *screens.processRunner, *env.deepLinks);
    EXPECT_EQ(localServerStarts, 0);
    EXPECT_TRUE(test::waitUntil([&] { return localServerStarts == 1 && watchdogCycles >= 1; }));
}

TEST_F(MyAppTest, ClosingTheWindowHidesItAndTheBackgroundWorkGoesOn)
{
    QPointer<MyApp> root = mount(recordingServices());
    EXPECT_TRUE(env.window->isVisible());
    // A result of false means that the close was refused. The window is hidden instead, and the
    // guarded pointers below show that neither it nor the view was destroyed.
    EXPECT_FALSE(env.window->close());
    EXPECT_TRUE(test::waitUntil([&] { return !env.window->isVisible(); }));
    EXPECT_TRUE(env.window);
    EXPECT_TRUE(root);
    EXPECT_EQ(env.quitCalls, 0);

    const int cycles = watchdogCycles;
    // Asks for at least three further cycles: from a count of 4 it waits for 7. A single one might
    // already have been under way when the window closed.
    EXPECT_TRUE(test::waitUntil([&] { return watchdogCycles > cycles + 2; }));
    // A link still reaches the dispatcher while the window is hidden.
    env.deepLinks->deliver(QStringLiteral("velto://route?module=export"));
    EXPECT_TRUE(test::waitUntil([&] { return links.size() == 1; }));
    EXPECT_EQ(links.value(0), QStringLiteral("velto://route?module=export"));

    // Restoring the window shows it again; closing still only hides it.
    emit env.control->windowRestore();
    EXPECT_TRUE(test::waitUntil([&] { return env.window->isVisible(); }));
    env.window->close();
    EXPECT_TRUE(test::waitUntil([&] { return !env.window->isVisible(); }));
    EXPECT_TRUE(env.window);
}

TEST_F(MyAppTest, CmdQEndsTheApplicationEvenWithADialogOpen)
{
    QPointer<MyApp> root = mount(recordingServices());
    // The keys below go to this dialog and not to the window, so the shortcut has to work wherever
    // the focus is.
    auto *dialog = new QLabel(QStringLiteral("A dialog"));
    root->navigator()->showDialogNoWait(dialog, QStringLiteral("dialog"));
    ASSERT_TRUE(root->navigator()->top().popup);

    // Cmd+Q of a Mac keyboard is Control+Q in Qt's terms; Cmd+Ctrl+Q is not it.
    QTest::keyClick(dialog, Qt::Key_Q, Qt::ControlModifier | Qt::MetaModifier);
    QTest::keyClick(dialog, Qt::Key_W, Qt::ControlModifier);
    // Lets a quit that was wrongly queued by one of these keys run before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(env.quitCalls, 0);

    QTest::keyClick(dialog, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return env.quitCalls == 1; }));
    // Objects released with deleteLater go away only when this event is delivered. Sending it now
    // lets the guarded pointers turn null before they are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(env.window) << "the main window is destroyed";
    EXPECT_FALSE(root);
}

// Cmd+Q while DAW work runs: the work is stopped and lets go of the DAW
// (having put the session back) before the application ends.
TEST_F(MyAppTest, CmdQStopsTheDawWorkUnderWayFirst)
{
    QPointer<MyApp> root = mount(recordingServices());
    std::optional<DawWork::Claim> printing(state.dawWorkProvider().claim(DawWork::printRunName()));
    // Stays -1 if the release never runs. The expected 0 therefore proves both that it ran and
    // that no quit had come before it.
    int quitCallsAtRelease = -1;
    printing->onStop([&] {
        QTimer::singleShot(30, &state, [&] {
            quitCallsAtRelease = env.quitCalls;
            printing.reset();
        });
    });
    QTest::keyClick(env.window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return env.quitCalls == 1; }));
    EXPECT_EQ(quitCallsAtRelease, 0) << "the quit waited for the work to let go";
    EXPECT_FALSE(state.dawWorkProvider().busy());
}

TEST_F(MyAppTest, KillSwitchKillsOnlyTheListenerAndStartsTheServerAgain)
{
    test::FakeTools tools{{QStringLiteral("lsof")}};
    QProcess listener; // stands in for the local server
    // The two sleeping processes are real, so the test can see which one is killed. Only the
    // listener's process id is given out by the fake lsof.
    listener.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(listener.waitForStarted());
    QProcess client; // a process that merely holds a connection
    client.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(client.waitForStarted());
    // The answer belongs to a query for this port that is limited to listening sockets, which is
    // what spares a process that is merely connected.
    tools.answer(QStringLiteral("lsof"), {QStringLiteral("-iTCP:64190"), QStringLiteral("-sTCP:LISTEN")},
                 QString::number(listener.processId()) + u'\n');

    RootServices services = recordingServices();
    services.localServerPort = 64190;
    mount(services);
    // The first start has to be counted before the key is pressed, so that a count of 2 can only
    // come from the kill switch.
    ASSERT_TRUE(test::waitUntil([&] { return localServerStarts == 1; }));

    QTest::keyClick(env.window, Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_TRUE(test::waitUntil([&] { return localServerStarts == 2; }));
    EXPECT_TRUE(test::waitUntil([&] { return listener.state() == QProcess::NotRunning; }));
    // QProcess reports CrashExit for a process ended by a signal; a sleep that had run out would
    // give NormalExit.
    EXPECT_EQ(listener.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(client.state(), QProcess::Running);
    client.kill();
    client.waitForFinished();

    // No listener: the script says so and the server starts again all the same.
    tools.clearRules();
    QTest::keyClick(env.window, Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_TRUE(test::waitUntil([&] { return localServerStarts == 3; }));
}

TEST_F(MyAppTest, KillSwitchScriptTakesThePortAsAnArgument)
{
    // With bash itself replaced, the script does not run and only its command line is recorded.
    // The server start that follows is still counted.
    test::FakeTools tools{{QStringLiteral("bash")}};
    mount(recordingServices());
    QTest::keyClick(env.window, Qt::Key_F, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_TRUE(test::waitUntil([&] { return localServerStarts == 2; }));
    const auto calls = tools.callsOf(QStringLiteral("bash"));
    ASSERT_EQ(calls.size(), 1);
    // After "bash -c script", the first argument becomes $0 and the next one $1, so the script
    // finds the port in $1. The value 64183 is the default, as this test sets no port of its own.
    EXPECT_EQ(calls[0].argv, (QStringList{QStringLiteral("-c"), MyApp::killSwitchScript(),
                                          QStringLiteral("velto-kill-switch"), QStringLiteral("64183")}));
}

TEST_F(MyAppTest, AFailingServiceIsLoggedOnceAndTheOthersRun)
{
    RootServices services = recordingServices();
    services.updateCheck = []() -> QCoro::Task<void> {
        // The wait makes the exception come out of a task that was already suspended, not out of
        // the call that starts the service.
        co_await delay(10);
        throw VeltoError(QStringLiteral("update server unreachable"));
    };
    QPointer<MyApp> root = mount(services);
    ASSERT_TRUE(test::waitUntil([&] {
        return env.logFileLines().join(u'\n').contains(QStringLiteral("update server unreachable"));
    }));
    const QStringList errors = env.logFileLines().filter(QStringLiteral("Uncaught error: "));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("[ERROR  ] [App] Uncaught error: update server unreachable")));
    // The failure belongs in the log file only and must not show up on the console as well.
    EXPECT_FALSE(env.console.lines().join(u'\n').contains(QStringLiteral("update server unreachable")));
    EXPECT_EQ(localServerStarts, 1);
    // Later cycles of the watchdog show that one failed service did not take the others down.
    EXPECT_TRUE(test::waitUntil([&] { return watchdogCycles >= 2; }));
    EXPECT_TRUE(root);
    EXPECT_TRUE(env.window->isVisible());
}

} // namespace
