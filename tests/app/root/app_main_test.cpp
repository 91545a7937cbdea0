/*
 * Runs the application's start-up against a fake environment and checks what it leaves behind: log
 * lines, client settings, the window with its first screen, permission scripts and background
 * services. The fixture builds the start-up options, which a test may change before handing them
 * to startApp or appMain. With startApp a test waits for a result it can inspect. After appMain it
 * polls for effects instead. Process calls are read back from the fake tools, and service starts
 * from a list that the option callbacks share.
 */
#include "root/app_main.h"
#include "root/app_composition.h"

#include "core/config/velto_config.h"
#include "core/services/permissions.h"
#include "core/utils/first_frame_gate.h"
#include "platform/process_runner.h"
#include "platform/backend_client.h"
#include "platform/hot_keys.h"
#include "shared/navigation/navigator.h"

#include "fakes/fake_tools.h"
#include "support/app_environment.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Finishes without suspending, so a name is in the log as soon as the body has run. The name is
// taken by value because the coroutine frame must own it, while the log is only borrowed and has
// to outlive the task.
QCoro::Task<void> record(QStringList *log, QString name)
{
    log->append(name);
    co_return;
}

// Notes, for each process started through it, whether the first frame had
// been painted by then.
class FrameNotingRunner : public ProcessRunner {
public:
    // Takes a share in the wrapped runner, so it stays alive even after the options that held it
    // have been overwritten.
    explicit FrameNotingRunner(std::shared_ptr<ProcessRunner> inner) : m_inner(std::move(inner)) {}
    // Not a coroutine itself: it hands back the inner runner's task. The paint state is therefore
    // sampled at the moment of the call, not when the task is awaited or finishes.
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments, ProcessOptions options) override
    {
        paintedAtStart.append(firstFramePainted());
        return m_inner->run(std::move(program), std::move(arguments), std::move(options));
    }
    // One entry per call of run, in call order; false marks a process that was started too early.
    QList<bool> paintedAtStart;

private:
    std::shared_ptr<ProcessRunner> m_inner;
};

// The callbacks built here capture the fixture, so nothing started with these options may still
// call them once a test has ended.
class StartupTest : public ::testing::Test {
protected:
    // Writes the given configuration text to disk and points the options at it. The result is a
    // plain value: tests replace single fields, such as the process runner or a callback, before
    // start-up sees them.
    StartupOptions options(const QString &envText)
    {
        StartupOptions o;
        o.platform = env.platform();
        o.envPath = env.writeEnv(envText);
        o.applicationId = QStringLiteral("com.velto.test");
        // The three services do nothing but append their names, so the content of the list is
        // exactly the order in which they were started.
        o.rootServices.updateCheck = [this] { return record(&started, QStringLiteral("update")); };
        o.rootServices.initLocalServer = [this] { return record(&started, QStringLiteral("localServer")); };
        o.rootServices.watchCompanion = [this] { return record(&started, QStringLiteral("companion")); };
        return o;
    }
    // Gives the second argument of each recorded osascript call, in the order recorded. value()
    // yields an empty string for a call with fewer arguments, where plain indexing would be out of
    // range.
    QStringList osascriptScripts() const
    {
        QStringList out;
        for (const auto &call : tools.callsOf(QStringLiteral("osascript")))
            out.append(call.argv.value(1));
        return out;
    }

    test::AppEnvironment env;
    test::FakeTools tools{{QStringLiteral("osascript"), QStringLiteral("open")}};
    QStringList started;
};

TEST_F(StartupTest, FirstStartRunsTheStepsInOrderAndShowsLogin)
{
    // Makes the script that asks whether UI elements are enabled fail with an authorization error.
    // This refusal is what leads to the settings pane being opened further down.
    tools.answer(QStringLiteral("osascript"), {QStringLiteral("UI elements enabled")}, {},
                 QStringLiteral("execution error: System Events got an error: osascript is not authorized\n"), 1);
    const StartupResult result = test::runTask(startApp(env.window, options(test::AppEnvironment::validEnv())));

    // Has to stop the test here, since first() on an empty list below is undefined.
    ASSERT_FALSE(env.console.isEmpty());
    EXPECT_EQ(env.console.lines().first(), QStringLiteral("Velto! 0.1.0 starting"));
    EXPECT_TRUE(env.logFileLines().first().endsWith(QStringLiteral("[INFO   ] [App] Velto! 0.1.0 starting")));

    // The clients are set up from the configuration.
    ASSERT_TRUE(env.analytics->settings.has_value());
    EXPECT_EQ(env.analytics->settings->apiKey, QStringLiteral("test-analytics-key"));
    EXPECT_EQ(env.analytics->settings->host, QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(env.analytics->settings->flushAt, 1);
    EXPECT_FALSE(env.analytics->settings->sessionReplay);
    // A fatal check, because the next line dereferences the composition.
    ASSERT_NE(result.composition, nullptr);
    const BackendClient &backend = *result.composition->platform().backend;
    EXPECT_EQ(backend.url(), QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(backend.anonKey(), QStringLiteral("test-anon-key"));
    EXPECT_EQ(env.notifications->initializedWith, QStringList{QStringLiteral("com.velto.test")});

    // The window at its size, with the root navigator on Login.
    EXPECT_TRUE(env.window->isVisible());
    EXPECT_EQ(env.window->size(), QSize(771, 823));
    EXPECT_EQ(env.window->minimumSize(), QSize(771, 823));
    ASSERT_TRUE(result.root);
    // Compares pointers: the window must show the very view that the result hands back, not merely
    // one like it.
    EXPECT_EQ(env.window->content(), result.root.data());
    EXPECT_EQ(result.root->navigator()->depth(), 1);
    EXPECT_EQ(result.root->navigator()->top().name, QStringLiteral("Login"));
    EXPECT_EQ(env.analytics->screens, QStringList{QStringLiteral("Login")});

    // Permissions first: the two requests, then the one Accessibility check,
    // which opens the settings pane because System Events refused. The
    // first screen's own scripts may follow once the start-up has let go of
    // the first-frame gate, never before.
    EXPECT_EQ(osascriptScripts().mid(0, 3),
              (QStringList{permission_scripts::kRequestAutomation, permission_scripts::kAssistiveAccess,
                           permission_scripts::kAccessibility}));
    const auto opened = tools.callsOf(QStringLiteral("open"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].argv, QStringList{kAccessibilityPaneUrl});
    // Stored as true although the check was refused, so the flag records that the check has been
    // made, not that access was granted.
    EXPECT_EQ(env.prefs.store().getBool(QStringLiteral("accessibility")), std::optional<bool>(true));

    // The root view's background services started in their order once the
    // first frame was painted, its hot keys registered and closing prevented.
    EXPECT_TRUE(test::waitUntil([&] { return started.size() == 3; }));
    EXPECT_EQ(started, (QStringList{QStringLiteral("update"), QStringLiteral("localServer"),
                                    QStringLiteral("companion")}));
    // Both conditions are polled together because neither has to hold yet when the services have
    // started.
    EXPECT_TRUE(test::waitUntil([&] { return result.root->hotKeyIds().size() == 2 && env.control->isPreventClose(); }));
}

TEST_F(StartupTest, ThePermissionRequestsWaitForTheFirstScreensFirstFrame)
{
    StartupOptions o = options(test::AppEnvironment::validEnv());
    // Wraps the runner already in the options, so the calls still reach the fake tools and show up
    // in osascriptScripts(). The test keeps its own share to read the notes after the options have
    // been moved away.
    auto runner = std::make_shared<FrameNotingRunner>(o.platform.processRunner);
    o.platform.processRunner = runner;
    test::runTask(startApp(env.window, std::move(o)));
    EXPECT_EQ(osascriptScripts().mid(0, 3),
              (QStringList{permission_scripts::kRequestAutomation, permission_scripts::kAssistiveAccess,
                           permission_scripts::kAccessibility}));
    // Without this lower bound the next check would also pass on an empty list, when no process
    // had been started at all.
    ASSERT_GE(runner->paintedAtStart.size(), 3);
    EXPECT_FALSE(runner->paintedAtStart.contains(false));
}

TEST_F(StartupTest, AccessibilityIsCheckedOnlyUntilItWasStored)
{
    // Must be stored before start-up runs, since start-up reads it to decide whether to make its
    // own Accessibility check.
    env.prefs.store().setBool(QStringLiteral("accessibility"), true);
    StartupOptions o = options(test::AppEnvironment::validEnv());
    int failures = 0;
    o.onStartupFailed = [&] { ++failures; };
    // Gives the test nothing to wait on, so progress is seen only through the window content and
    // the recorded scripts. The failure counter is captured by reference and must outlive the
    // start-up.
    appMain(env.window, o);
    ASSERT_TRUE(test::waitUntil([&] { return env.window->content() != nullptr; }));
    EXPECT_EQ(failures, 0);
    // The first screen is in place before start-up's requests have run;
    // start-up asks only, and the sign-in screen's own probe comes after.
    EXPECT_TRUE(test::waitUntil([&] { return osascriptScripts().size() >= 3; }));
    // Compares the whole list rather than its first three entries, so a second Accessibility
    // script from start-up itself would fail here.
    EXPECT_EQ(osascriptScripts(),
              (QStringList{permission_scripts::kRequestAutomation, permission_scripts::kAssistiveAccess,
                           permission_scripts::kAccessibility}));
    EXPECT_TRUE(tools.callsOf(QStringLiteral("open")).isEmpty());
}

TEST_F(StartupTest, TheLinksOfTheHandedInStreamReachTheDispatcher)
{
    // The start link is delivered before anyone listens, as the host does;
    // a later one while the program runs.
    StartupOptions o = options(test::AppEnvironment::validEnv());
    QStringList links;
    // Replaces the dispatcher with a recorder, so the test sees the links exactly as they are
    // handed on.
    o.rootServices.dispatchDeepLink = [&links](const QString &link) { links.append(link); };
    env.deepLinks->deliver(QStringLiteral("velto://zarido?token=first"));
    const StartupResult result = test::runTask(startApp(env.window, std::move(o)));
    ASSERT_TRUE(result.root);
    // Waiting for the first link before sending the second keeps the order in the final comparison
    // certain.
    EXPECT_TRUE(test::waitUntil([&] { return links.size() == 1; }));
    env.deepLinks->deliver(QStringLiteral("velto://route?module=export"));
    EXPECT_TRUE(test::waitUntil([&] { return links.size() == 2; }));
    EXPECT_EQ(links, (QStringList{QStringLiteral("velto://zarido?token=first"),
                                  QStringLiteral("velto://route?module=export")}));
}

TEST_F(StartupTest, RequestFailuresAreOnlyLogged)
{
    // Fails the script containing "get version". Start-up must still produce a root view and leave
    // only a log line behind.
    tools.answer(QStringLiteral("osascript"), {QStringLiteral("get version")}, {},
                 QStringLiteral("execution error: not allowed assistive access\n"), 1);
    const StartupResult result = test::runTask(startApp(env.window, options(test::AppEnvironment::validEnv())));
    EXPECT_TRUE(result.root);
    EXPECT_TRUE(env.console.contains(
        QStringLiteral("Error when requesting assistive access: execution error: not allowed assistive access")));
}

TEST_F(StartupTest, ABadConfigurationStopsStartUpBeforeTheWindow)
{
    struct Case {
        const char *what;
        QString envText; // empty: no file at all
        QString expected;
    };
    // The second row omits POSTHOG_API_KEY and the third has SUPABASE_URL with nothing after the
    // equals sign. Both expect the missing-key message, so an empty value counts as missing.
    const Case cases[] = {
        {"no asset", {}, QStringLiteral("Uncaught error: The configuration asset .env could not be read")},
        {"missing key",
         QStringLiteral("SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=k\nPOSTHOG_HOST=http://127.0.0.1:9\n"),
         QStringLiteral("Uncaught error: ") + VeltoConfig::missingKeyMessage(QStringLiteral("POSTHOG_API_KEY"))},
        {"empty key",
         QStringLiteral("SUPABASE_URL=\nSUPABASE_ANON_KEY=k\nPOSTHOG_HOST=h\nPOSTHOG_API_KEY=p\n"),
         QStringLiteral("Uncaught error: ") + VeltoConfig::missingKeyMessage(QStringLiteral("SUPABASE_URL"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh environment for each case, so that log lines or a window left by an earlier case
        // cannot satisfy or spoil the checks of this one.
        test::AppEnvironment local;
        // Only the application id and the service callbacks are kept from this call; platform and
        // configuration path are replaced below.
        StartupOptions o = options(QString());
        o.platform = local.platform();
        int failures = 0;
        o.onStartupFailed = [&] { ++failures; };
        // No file is written under absent.env, so for the first case the path leads nowhere.
        o.envPath = c.envText.isEmpty() ? local.home.filePath(QStringLiteral("absent.env")) : local.writeEnv(c.envText);
        appMain(local.window, o);
        // The error may be logged after appMain has returned, so its arrival in the log file marks
        // the point from which the outcome can be judged.
        ASSERT_TRUE(test::waitUntil([&] {
            return local.logFileLines().join(u'\n').contains(QStringLiteral("Uncaught error: "));
        }));
        const QStringList lines = local.logFileLines();
        const auto errors = lines.filter(QStringLiteral("Uncaught error: "));
        // Exactly one error line is allowed, and the check is fatal because the next line indexes
        // the list.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(QStringLiteral("[ERROR  ] [App] ") + c.expected)) << errors[0].toStdString();
        EXPECT_FALSE(local.console.lines().join(u'\n').contains(QStringLiteral("Uncaught error"))) << "never on the console";
        EXPECT_FALSE(local.window->isVisible());
        EXPECT_EQ(local.window->content(), nullptr);
        EXPECT_TRUE(tools.callsOf(QStringLiteral("osascript")).isEmpty());
        EXPECT_EQ(failures, 1);
        // A later launch does not bring up the empty window.
        local.control->reopen();
        EXPECT_FALSE(local.window->isVisible());
    }
    // The list is shared by all the cases, so one check after the loop covers each of them.
    EXPECT_TRUE(started.isEmpty());
}

} // namespace
