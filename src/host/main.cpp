// The Velto program: creates the application and its window and paints the
// window's first frame (the start screen), then loads the App library and
// hands over to it. A second launch hands its link to the running program,
// asks it to show its window and ends, without a window of its own.
//
// The program links Qt and the small start library only: loading the App
// library (the services, the screens, the composition, most of the program)
// and building the first screen come after the first frame, not before it.

#include "platform/allocator_tuning.h"
#include "platform/app_library.h"
#include "platform/first_frame_reporter.h"
#include "platform/guarded_application.h"
#include "platform/instance_socket.h"
#include "platform/main_window.h"
#include "platform/start_screen.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// The App library is loaded this long after the window was shown at the
// latest, should its first frame not come (a window that is never exposed).
constexpr int kAppLibraryLatestMs = 1000;

void fail(const QString &problem)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(problem));
}

} // namespace

int main(int argc, char *argv[])
{
    // For the start-up benchmark: the processor time spent before main
    // (loading the program's libraries), reported with the first frame.
    const bool reportFirstFrame = std::getenv("VELTO_REPORT_FIRST_FRAME") != nullptr;
    const double atMainMs = reportFirstFrame ? velto::FirstFrameReporter::processorMs() : -1;
    velto::tuneAllocator();
    velto::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velto"));
    QApplication::setOrganizationName(QStringLiteral("Velto"));
    QApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    // Closing the window only hides it; the program runs until it quits.
    QApplication::setQuitOnLastWindowClosed(false);

    velto::ProgramStart start;
#ifdef VELTO_DEVELOPMENT_PEERS
    start.developmentPeers = true;
#endif
    start.instance = velto::claimInstanceSocket(velto::instanceSocketPath(velto::defaultInstanceName()));
    QString problem;
    if (start.instance.taken) {
        const auto handOver = velto::appEntry<velto::AppHandOverEntry>(velto::kAppHandOverEntry, problem);
        if (!handOver) {
            fail(problem);
            return 1;
        }
        return handOver(velto::kAppLibraryVersion);
    }

    auto *window = new velto::MainWindow;
    start.window = window;
    auto *startScreen = new velto::StartScreen;
    window->setContent(startScreen);
    velto::centreOnScreen(window);

    // Measuring and documentation aids: report the first frame on the error
    // stream, say when the window is first shown, or save a picture of the
    // window and quit.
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

    // Once the first frame is on the screen, the App library starts the
    // application in this window.
    bool started = false;
    bool loaded = false;
    const auto startApp = [&] {
        if (started)
            return;
        started = true;
        const auto entry = velto::appEntry<velto::AppStartEntry>(velto::kAppStartEntry, problem);
        if (!entry || !entry(velto::kAppLibraryVersion, &start)) {
            fail(entry ? QStringLiteral("Velto's App library belongs to another build of the program.") : problem);
            QCoreApplication::exit(1);
            return;
        }
        loaded = true;
    };
    new velto::FirstFrameReporter(startScreen, [&] {
        if (reportFirstFrame)
            velto::FirstFrameReporter::printReportSince(atMainMs);
        startApp();
    });
    QTimer::singleShot(kAppLibraryLatestMs, window, startApp);
    window->show();

    const int code = app.exec();
    if (!loaded) {
        // Nothing but the start screen ran: the window and the socket go
        // with the program.
        delete window;
        velto::releaseInstanceSocket(start.instance);
        return code;
    }
    QString ignored;
    if (const auto finish = velto::appEntry<velto::AppFinishEntry>(velto::kAppFinishEntry, ignored))
        finish();
    return code;
}
