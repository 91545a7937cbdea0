#include "root/app_main.h"

#include "core/config/app_version.h"
#include "core/config/velto_config.h"
#include "root/app_composition.h"
#include "root/deep_link_dispatcher.h"
#include "root/my_app.h"
#include "root/program_screens.h"
#include "features/shell/module_navigation.h"
#include "root/app_updater.h"
#include "core/logging/file_logger.h"
#include "core/logging/log.h"
#include "core/logging/log_interceptor.h"
#include "core/services/companion_processes.h"
#include "core/services/permissions.h"
#include "core/utils/errors.h"
#include "core/utils/first_frame_gate.h"
#include "core/utils/task_spawner.h"
#include "platform/analytics_client.h"
#include "platform/backend_client.h"
#include "platform/deep_link_stream.h"
#include "platform/hot_keys.h"
#include "platform/system_hot_keys.h"
#include "platform/main_window.h"
#include "platform/notifications.h"
#include "platform/preference_store.h"
#include "platform/process_runner.h"
#include "platform/window_control.h"
#include "state/state_container.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <qcoro/qcorosignal.h>
#include <QUrl>
#include <QGuiApplication>
#include <QPixmapCache>

namespace velto {

namespace {
constexpr int kImageCacheBytes = 41943040;

// Calls the failure handler unless start-up got to its end.
struct FailureGuard {
    std::function<void()> onFailed;
    bool done = false;
    ~FailureGuard()
    {
        if (!done && onFailed)
            onFailed();
    }
};

// Resumes once the first frame is painted or the gate's latest time came.
QCoro::Task<void> untilFirstFramePainted()
{
    if (firstFramePainted())
        co_return;
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> painted = promise->future();
    promise->start();
    whenFirstFramePainted(nullptr, [promise] { promise->finish(); });
    QFutureWatcher<void> watcher;
    watcher.setFuture(painted);
    if (!painted.isFinished())
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
}

QCoro::Task<void> runStartup(MainWindow *window, StartupOptions options)
{
    FailureGuard guard{options.onStartupFailed};
    co_await startApp(window, std::move(options));
    guard.done = true;
}
} // namespace

QCoro::Task<StartupResult> startApp(MainWindow *window, StartupOptions options)
{
    // The UI binding: the application object and the main window.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw StateError(QStringLiteral("Start-up needs the application object"));
    WindowControl *control = options.platform.windowControl;
    if (!window || !control)
        throw StateError(QStringLiteral("Start-up needs the main window and its window control"));
    const std::shared_ptr<PreferenceStore> preferences = options.platform.preferences;
    if (!preferences)
        throw StateError(QStringLiteral("Start-up needs the preference store"));
    const std::shared_ptr<DeepLinkStream> deepLinks = options.platform.deepLinks;
    if (!deepLinks)
        throw StateError(QStringLiteral("Start-up needs the deep-link stream"));
    const std::shared_ptr<UrlOpener> urlOpener = options.platform.urlOpener;
    if (!urlOpener)
        throw StateError(QStringLiteral("Start-up needs the link opener"));
    // Work that the first screen does not show (processes, the keyring,
    // requests) waits for its first frame; the root view opens the gate.
    holdUntilFirstFrame(MyApp::kBackgroundWorkLatestMs);

    // The daily log file. Its writer thread (which opens the file) starts
    // once the first frame is painted, and its old files are removed then (a
    // listing of the folder and removals); not held back further, so that
    // the file shows a start that hangs in its permission requests.
    FileLogger::init([](std::function<void()> work) {
        whenFirstFramePainted(QCoreApplication::instance(), std::move(work));
    });
    // The image cache limit (QPixmapCache counts kilobytes).
    QPixmapCache::setCacheLimit(kImageCacheBytes / 1024);
    // The version, read once and logged.
    initAppVersion();
    logInfo(QStringLiteral("Velto! ") + appVersion() + QStringLiteral(" starting"));
    // The configuration asset.
    VeltoConfig::load(options.envPath);
    // The window control.
    control->ensureInitialized();
    // No hot key of an earlier run stays active. System-wide keys are
    // grabbed on the desktop's X11 server when there is one (not for the
    // offscreen platform of tests and renders).
    HotKeyManager *hotKeys = options.platform.hotKeys;
    if (!hotKeys)
        throw StateError(QStringLiteral("Start-up needs the hot-key registry"));
    hotKeys->unregisterAll();
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        hotKeys->setSystemHotKeys(makeX11SystemHotKeys());
    // Analytics: every event is sent at once after capture.
    AnalyticsSettings analytics;
    analytics.apiKey = VeltoConfig::postHogApiKey();
    analytics.host = VeltoConfig::postHogHost();
    analytics.debug = true;
    analytics.captureApplicationLifecycleEvents = false;
    analytics.sessionReplay = false;
    analytics.sessionReplayMaskTexts = false;
    analytics.sessionReplayMaskImages = false;
    analytics.sessionReplayThrottleMs = 1000;
    analytics.flushAt = 1;
    std::shared_ptr<AnalyticsClient> analyticsClient = options.platform.analytics;
    if (analyticsClient) {
        analyticsClient->setup(analytics);
        // The remote log's batches go to analytics from here on.
        LogInterceptor::setSink([analyticsClient](const QString &batch) { captureLogBatch(*analyticsClient, batch); });
    }
    // The hosted backend client.
    BackendClient *backend = options.platform.backend.get();
    if (!backend)
        throw StateError(QStringLiteral("Start-up needs the backend client"));
    backend->initialize(VeltoConfig::supabaseUrl(), VeltoConfig::supabaseAnonKey());
    // Desktop notifications.
    if (options.platform.notifications)
        options.platform.notifications->initialize(options.applicationId);
    // The window, made ready; it is shown once it has its content.
    co_await control->waitUntilReadyToShow(WindowOptions{});
    // Whether an earlier start already checked the Accessibility permission.
    const bool accessibilityChecked = preferences->getBool(QStringLiteral("accessibility")).value_or(false);
    ProcessRunner &runner = *options.platform.processRunner;
    // The permission requests below come before every process, request and
    // keyring read of the first screen, as they always did, but no longer
    // before its first frame: the gate stays closed until they are done.
    const FirstFrameGateHold permissionsFirst;
    // The root view inside the one state container: the composition
    // root builds every service once and hands each screen what it needs.
    StartupResult result;
    result.composition = new AppComposition(options.platform, QCoreApplication::instance());
    result.engine = &result.composition->engine();
    result.state = &result.composition->state();
    RootServices services = std::move(options.rootServices);
    CompanionProcesses *companions = &result.composition->companions();
    if (!services.initLocalServer)
        services.initLocalServer = [companions] { return companions->initLocalServer(); };
    // The kill switch ends the listeners of the local server's own port.
    if (services.localServerPort == RootServices{}.localServerPort)
        services.localServerPort = QUrl(options.platform.peers.localServer).port(services.localServerPort);
    if (!services.watchCompanion)
        services.watchCompanion = [companions] { return companions->watch(); };
    if (!services.dispatchDeepLink) {
        DeepLinkDispatcher *dispatcher = &result.composition->deepLinks();
        services.dispatchDeepLink = [dispatcher](const QString &link) { dispatcher->dispatch(link); };
    }
    if (!services.updateCheck) {
        ModuleNavigation *navigation = &result.composition->navigation();
        services.updateCheck = [navigation, backend, urlOpener] {
            return runUpdateCheck([navigation] { return navigation->root(); }, *backend, *urlOpener);
        };
    }
    if (!services.screenView && analyticsClient)
        services.screenView = [analyticsClient](const QString &name) { analyticsClient->screen(name); };
    result.root = new MyApp(result.state, control, std::move(services), result.composition->screens(),
                            result.composition->navigation(), nullptr, *hotKeys, runner, *deepLinks);
    window->setContent(result.root);
    // The window: shown, then focused. Shown with the root view already in
    // it, its first frame is the first screen's (an empty window shown
    // first costs a frame of its own before it).
    control->show();
    control->focus();
    // The requests start processes: they wait until the first screen is
    // painted (the hold above keeps the screen's own work behind them).
    co_await untilFirstFramePainted();
    // Make macOS ask for the permissions; failures are only logged.
    co_await requestAutomationPermissions(runner);
    co_await requestAssistiveAccess(runner);
    // The first start checks Accessibility once.
    if (!accessibilityChecked) {
        try {
            co_await checkAccessibilityPermissions(runner);
            preferences->setBool(QStringLiteral("accessibility"), true);
        } catch (const std::exception &e) {
            // Without osascript there is nothing to check; the next start
            // tries again.
            logDebug(QStringLiteral("Could not check the Accessibility permission: ") + errorText(e));
        }
    }
    co_return result;
}

void appMain(MainWindow *window, StartupOptions options)
{
    spawnGuarded(runStartup(window, std::move(options)), QStringLiteral("main"));
}

} // namespace velto
