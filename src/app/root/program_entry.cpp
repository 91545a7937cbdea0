// The App library's entries, called by the program once its first frame is
// on the screen (platform/app_library.h): the start of the application
// around the program's window, a later launch's hand-over, and the end after
// the event loop.

#include "core/daw/ptsl/ptsl_worker.h"
#include "platform/application_output.h"
#include "platform/app_library.h"
#include "platform/deep_link_stream.h"
#include "platform/main_window.h"
#include "platform/pending_work.h"
#include "platform/platform_services.h"
#include "platform/single_instance.h"
#include "platform/window_control.h"
#include "root/app_main.h"

#include <QApplication>
#include <cstdio>

namespace velto {
namespace {

QString launchLink() { return linkArgument(QCoreApplication::arguments().mid(1)); }

void startProgram(ProgramStart &start)
{
    routeQtMessages();
    routeEventHandlerErrors();
    QCoreApplication *app = QCoreApplication::instance();
    MainWindow *window = start.window;
    const QString link = launchLink();
    auto *instance = new SingleInstance(SingleInstance::defaultServerName(), app);
    instance->adopt(start.instance);

    // The platform services.
    auto *control = new WindowControl(window, app);
    PlatformServices platform = desktopPlatformServices();
    platform.windowControl = control;
    platform.ptslWorker = std::make_shared<PtslWorker>();
    // Development: the stand-ins name a folder whose "Applications" holds
    // the DAW bundles the program finds installed (the real one is "/").
    const QString fileSystemRoot = qEnvironmentVariable("VELTO_FILE_SYSTEM_ROOT");
    if (!fileSystemRoot.isEmpty())
        platform.paths.fileSystemRoot = fileSystemRoot;
    // Development builds only: the stand-ins of an end-to-end road listen on
    // ports of their own and name them here, so that several roads run side
    // by side. Unset, the program talks to its peers' standard addresses.
    QString envFile;
    if (start.developmentPeers) {
        const auto overridden = [](const char *name, QString &address) {
            const QString value = qEnvironmentVariable(name);
            if (!value.isEmpty())
                address = value;
        };
        overridden("VELTO_PTSL_ADDRESS", platform.peers.ptsl);
        overridden("VELTO_LOCAL_SERVER_ADDRESS", platform.peers.localServer);
        overridden("VELTO_COMPANION_ADDRESS", platform.peers.companion);
        envFile = qEnvironmentVariable("VELTO_DEV_ENV_FILE");
    }

    // A later launch: its link goes to the deep-link stream, the window comes
    // back.
    forwardLaterLaunches(*instance, control, *platform.deepLinks);
    platform.deepLinks->deliver(link);

    StartupOptions options;
    options.platform = std::move(platform);
    // The stand-ins' backend and analytics addresses, in a .env of theirs.
    if (!envFile.isEmpty())
        options.envPath = envFile;
    options.onStartupFailed = [] {
        std::fputs("Velto could not start; the reason is in the log under ~/Library/Logs/Velto.\n", stderr);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); },
                                  Qt::QueuedConnection);
    };
    appMain(window, options);
}

int handOver()
{
    routeEventHandlerErrors();
    SingleInstance instance;
    if (QCoro::waitFor(instance.sendToRunning(launchLink())))
        return 0;
    std::fputs("Velto is already running but did not answer.\n", stderr);
    return 1;
}

} // namespace
} // namespace velto

extern "C" {

bool velto_start(int version, velto::ProgramStart *start)
{
    if (version != velto::kAppLibraryVersion || !start || !start->window)
        return false;
    velto::startProgram(*start);
    return true;
}

int velto_hand_over(int version)
{
    if (version != velto::kAppLibraryVersion) {
        std::fputs("Velto's App library belongs to another build of the program.\n", stderr);
        return 1;
    }
    return velto::handOver();
}

void velto_finish()
{
    // Work still waiting ends here, while what it uses still exists.
    velto::endPendingWork();
}

} // extern "C"
