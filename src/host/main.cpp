// The Velto program: creates the application and its main window, registers
// the platform services that the App library uses and hands over to the
// application's entry. A second launch hands its link to the running
// program, asks it to show its window and ends.

#include "root/app_main.h"
#include "core/daw/ptsl/ptsl_worker.h"
#include "platform/allocator_tuning.h"
#include "platform/analytics_client.h"
#include "platform/deep_link_stream.h"
#include "platform/first_frame_reporter.h"
#include "platform/guarded_application.h"
#include "platform/main_window.h"
#include "platform/notifications.h"
#include "platform/pending_work.h"
#include "platform/platform_services.h"
#include "platform/posthog_analytics_client.h"
#include "platform/secret_store.h"
#include "platform/single_instance.h"
#include "platform/window_control.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    // For the start-up benchmark: the processor time spent before main
    // (loading the program's libraries), reported with the first frame.
    const double atMainMs =
        std::getenv("VELTO_REPORT_FIRST_FRAME") ? velto::FirstFrameReporter::processorMs() : -1;
    velto::tuneAllocator();
    velto::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velto"));
    QApplication::setOrganizationName(QStringLiteral("Velto"));
    QApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    // Closing the window only hides it; the program runs until it quits.
    QApplication::setQuitOnLastWindowClosed(false);
    velto::routeQtMessages();

    const QString link = velto::linkArgument(QApplication::arguments().mid(1));
    velto::SingleInstance instance;
    if (!instance.listen()) {
        if (QCoro::waitFor(instance.sendToRunning(link)))
            return 0;
        std::fputs("Velto is already running but did not answer.\n", stderr);
        return 1;
    }

    // The platform services.
    auto *window = new velto::MainWindow;
    auto *control = new velto::WindowControl(window, &app);
    velto::PlatformServices platform = velto::desktopPlatformServices();
    platform.windowControl = control;
    platform.ptslWorker = std::make_shared<velto::PtslWorker>();
    // Development: the stand-ins name a folder whose "Applications" holds
    // the DAW bundles the program finds installed (the real one is "/").
    const QString fileSystemRoot = qEnvironmentVariable("VELTO_FILE_SYSTEM_ROOT");
    if (!fileSystemRoot.isEmpty())
        platform.paths.fileSystemRoot = fileSystemRoot;
#ifdef VELTO_DEVELOPMENT_PEERS
    // Development builds only (the bundled .env is the development one): the
    // stand-ins of an end-to-end road listen on ports of their own and name
    // them here, so that several roads run side by side. Unset, the program
    // talks to its peers' standard addresses.
    const auto overridden = [](const char *name, QString &address) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            address = value;
    };
    overridden("VELTO_PTSL_ADDRESS", platform.peers.ptsl);
    overridden("VELTO_LOCAL_SERVER_ADDRESS", platform.peers.localServer);
    overridden("VELTO_COMPANION_ADDRESS", platform.peers.companion);
    const QString envFile = qEnvironmentVariable("VELTO_DEV_ENV_FILE");
#endif

    // A later launch: its link goes to the deep-link stream, the window comes
    // back.
    velto::forwardLaterLaunches(instance, control, *platform.deepLinks);
    platform.deepLinks->deliver(link);

    // Measuring and documentation aids: report the first shown window on the
    // error stream, or save a picture of the window and quit.
    if (qEnvironmentVariableIsSet("VELTO_REPORT_FIRST_FRAME")) {
        // The first frame that shows the first screen, not the empty window.
        QObject::connect(window, &velto::MainWindow::contentChanged, window, [atMainMs](QWidget *content) {
            static bool watching = false;
            if (content && !watching) {
                watching = true;
                new velto::FirstFrameReporter(content, atMainMs);
            }
        });
    }
    if (qEnvironmentVariableIsSet("VELTO_REPORT_FIRST_SHOWN")) {
        QObject::connect(window, &velto::MainWindow::firstShown, [] {
            std::fputs("velto: first window shown\n", stderr);
            std::fflush(stderr);
        });
    }
    const QString screenshot = qEnvironmentVariable("VELTO_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QObject::connect(window, &velto::MainWindow::firstShown, window, [window, screenshot] {
            QTimer::singleShot(1500, window, [window, screenshot] {
                window->grab().save(screenshot);
                QCoreApplication::quit();
            });
        });
    }

    velto::StartupOptions options;
    options.platform = std::move(platform);
#ifdef VELTO_DEVELOPMENT_PEERS
    // The stand-ins' backend and analytics addresses, in a .env of theirs.
    if (!envFile.isEmpty())
        options.envPath = envFile;
#endif
    options.onStartupFailed = [] {
        std::fputs("Velto could not start; the reason is in the log under ~/Library/Logs/Velto.\n", stderr);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); },
                                  Qt::QueuedConnection);
    };
    velto::appMain(window, options);
    const int code = app.exec();
    // Work still waiting ends here, while what it uses still exists.
    velto::endPendingWork();
    return code;
}
