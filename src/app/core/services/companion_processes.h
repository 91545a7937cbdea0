#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

namespace velto {

class AppLauncher;
class BackendClient;
class ProcessRunner;

// The two companion programs beside the application, installed per user and
// per application version in HOME/.velto/<version>/: the companion
// application "VManager.app" (process name VManager, HTTP on port 64185)
// and the local server "main" (HTTP on port 64183).
//
// initLocalServer opens the companion application, starts the local server
// with its output drained and, 20 seconds later, reports that output to the
// backend table "localserverlogs" for the signed-in user. The watchdog
// checks every 5 seconds that the companion application runs (opening it
// again when not) and that the local server it started still runs
// (starting it again when it could not start or has died).
class CompanionProcesses : public QObject {
    Q_OBJECT
public:
    static constexpr int kReportDelayMs = 20000;
    static constexpr int kWatchIntervalMs = 5000;
    // How long a relaunch waits for a just-killed server to be gone.
    static constexpr int kKilledServerWaitMs = 2000;
    // The most of each of the server's output streams kept for the report
    // (its last characters); after the report its output is not kept.
    static constexpr qsizetype kMaxServerOutputChars = 256 * 1024;

    // `executablePath` is the running program's path (the application's
    // own when empty); the version is read from the bundle around it.
    // `runner` runs the look-ups (the version, the process scan),
    // `launcher` opens the companion application and the report goes to
    // `backend`; all three outlive this object.
    CompanionProcesses(QString executablePath, QObject *parent, ProcessRunner &runner, AppLauncher &launcher,
                       BackendClient &backend);
    ~CompanionProcesses() override;

    // The application version that names the per-version folder: the
    // bundle's CFBundleShortVersionString read with `defaults` (empty when
    // that fails), or, for a program outside a bundle (a path without
    // "MacOS"), the program's own version.
    QCoro::Task<QString> readVersion() const;
    // The parent folder of the user's documents folder.
    static QString homeFolder();
    // HOME/.velto/<version>
    static QString versionFolder(const QString &home, const QString &version);

    // Opens the companion application, starts the local server, waits 20
    // seconds and reports the server's output of that time.
    QCoro::Task<void> initLocalServer();
    // One cycle of the watchdog.
    QCoro::Task<void> watchOnce();
    // The endless watchdog: a cycle at once, then one every 5 seconds; ends
    // when this object is destroyed.
    QCoro::Task<void> watch();

    // The local server of the last launch, if it runs.
    bool serverRunning() const;
    // Its process id while it runs, else 0.
    qint64 serverPid() const;

    // The row of "localserverlogs" for the signed-in user; skipped (with a
    // log line) when nobody is signed in.
    static QCoro::Task<void> sendLocalServerLogsToSupa(BackendClient &backend, QString serverLog,
                                                       QString serverError);

signals:
    // A launch of the local server has started (a new process).
    void serverStarted();

private:
    struct Launch;
    QCoro::Task<void> openCompanionApp(QString version);
    // Starts the server unless the last launch still runs; false when it
    // could not be started.
    QCoro::Task<bool> startServer(QString version);

    QString m_executablePath;
    ProcessRunner &m_runner;
    AppLauncher &m_launcher;
    BackendClient &m_backend;
    std::shared_ptr<Launch> m_launch;
    QString m_serverVersion;
    bool m_attempted = false;
    QString m_lastFailure;
};

} // namespace velto
