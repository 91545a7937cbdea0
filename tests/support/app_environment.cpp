/*
 * Builds the surroundings of one test and tears them down again. The constructor resets the
 * process-wide logger, interceptor and configuration before it makes the window and its control,
 * and the destructor resets them after deleting both. platform() hands out the members, shared
 * between calls, next to newly made real services, while writeEnv() and logFileLines() work on
 * files on disk.
 */
#include "support/app_environment.h"

#include "core/config/velto_config.h"
#include "core/daw/ptsl/ptsl_worker.h"
#include "core/logging/file_logger.h"
#include "core/logging/log_interceptor.h"
#include "platform/app_launcher.h"
#include "platform/file_dialogs.h"
#include "platform/hot_keys.h"
#include "platform/http_backend_client.h"
#include "platform/process_runner.h"
#include "platform/audio_player.h"
#include "platform/video_player.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

namespace velto::test {

AppEnvironment::AppEnvironment()
{
    FileLogger::reset();
    FileLogger::init();
    LogInterceptor::reset();
    VeltoConfig::reset();
    window = new MainWindow;
    control = new WindowControl(window);
    control->setQuitHandler([this] { ++quitCalls; });
}

AppEnvironment::~AppEnvironment()
{
    // If the window deletes its control along with itself, the QPointer turns null and the second
    // delete does nothing.
    delete window.data();
    delete control.data();
    // Deferred deletions of this test's widgets happen now, not in the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hotKeys.unregisterAll();
    VeltoConfig::reset();
    FileLogger::reset();
    LogInterceptor::reset();
}

PlatformServices AppEnvironment::platform()
{
    PlatformServices services;
    services.processRunner = std::make_shared<QtProcessRunner>();
    services.preferences = prefs.shared();
    services.secrets = secrets;
    services.backend = std::make_shared<HttpBackendClient>(secrets);
    services.notifications = notifications;
    services.fileDialogs = std::make_shared<QtFileDialogs>();
    services.analytics = analytics;
    // A plain pointer into this object, so the services must not use it after the environment is
    // gone.
    services.hotKeys = &hotKeys;
    services.windowControl = control;
    // Takes the runner set above, so processRunner has to be assigned first.
    services.appLauncher = std::make_shared<SystemAppLauncher>(services.processRunner);
    services.ptslWorker = std::make_shared<PtslWorker>();
    services.deepLinks = deepLinks;
    services.urlOpener = urlOpener;
    services.audioPlayers = [](QObject *parent) { return makeAudioPlayer(parent); };
    services.videoPlayers = videoPlayers;
    return services;
}

PlatformServices AppEnvironment::platform(const QString &ptsl, const QString &fileSystemRoot)
{
    PlatformServices services = platform();
    services.peers.ptsl = ptsl;
    services.paths.fileSystemRoot = fileSystemRoot;
    return services;
}

QString AppEnvironment::writeEnv(const QString &text) const
{
    const QString path = home.filePath(QStringLiteral("test.env"));
    QFile f(path);
    // WriteOnly truncates, so a second call replaces the first text; the path comes back even when
    // the open fails.
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
    return path;
}

QString AppEnvironment::validEnv()
{
    return QStringLiteral("SUPABASE_URL=http://127.0.0.1:9/\n"
                          "SUPABASE_ANON_KEY=test-anon-key\n"
                          "POSTHOG_HOST=http://127.0.0.1:9\n"
                          "POSTHOG_API_KEY=test-analytics-key\n");
}

QStringList AppEnvironment::logFileLines() const
{
    FileLogger::flush();
    QFile f(FileLogger::folder() + u'/' + FileLogger::fileNameFor(QDate::currentDate()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    // A final newline leaves an empty last piece: "a\nb\n" splits into three pieces and gives two
    // lines.
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!line.isEmpty() && !line.contains(FileLogger::kBanner))
            out.append(line);
    return out;
}

} // namespace velto::test
