#include "core/services/companion_processes.h"

#include "core/config/app_version.h"
#include "core/logging/log.h"
#include "core/logging/print_route.h"
#include "core/services/system_info.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "platform/app_launcher.h"
#include "platform/backend_client.h"
#include "platform/process_runner.h"
#include "platform/process_waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace velto {

namespace {
const QString kCompanionName = QStringLiteral("VManager");
} // namespace

// One start of the local server: its process and what it printed, each
// stream decoded as UTF-8 piece by piece.
struct CompanionProcesses::Launch {
    std::unique_ptr<QProcess> process;
    QStringList output;
    QStringList errors;
    QStringDecoder outDecoder{QStringDecoder::Utf8};
    QStringDecoder errDecoder{QStringDecoder::Utf8};

    void drain()
    {
        if (!process)
            return;
        const QByteArray out = process->readAllStandardOutput();
        if (!out.isEmpty())
            output.append(outDecoder.decode(out));
        const QByteArray err = process->readAllStandardError();
        if (!err.isEmpty())
            errors.append(errDecoder.decode(err));
    }
};

CompanionProcesses::CompanionProcesses(QString executablePath, QObject *parent, ProcessRunner &runner,
                                       AppLauncher &launcher, BackendClient &backend)
    : QObject(parent), m_executablePath(std::move(executablePath)), m_runner(runner), m_launcher(launcher),
      m_backend(backend)
{
    if (m_executablePath.isEmpty())
        m_executablePath = QCoreApplication::applicationFilePath();
}

CompanionProcesses::~CompanionProcesses()
{
    // The server goes on running without us; only our listening ends.
    if (m_launch && m_launch->process) {
        m_launch->process->disconnect();
        QProcess *process = m_launch->process.release();
        if (process->state() == QProcess::NotRunning)
            delete process;
        else
            process->setParent(QCoreApplication::instance());
    }
}

QCoro::Task<QString> CompanionProcesses::readVersion() const
{
    const qsizetype cut = m_executablePath.indexOf(QStringLiteral("MacOS"));
    if (cut < 0) {
        // Not inside an application bundle: there is no Info.plist to read.
        co_return appVersion();
    }
    const QString plist = m_executablePath.left(cut) + QStringLiteral("Info.plist");
    logDebug(plist);
    const ProcessResult result = co_await readBundleShortVersion(m_runner, plist);
    logDebug(QStringLiteral("result2 ") + result.stdoutText());
    co_return result.ok() ? result.stdoutText().trimmed() : QString();
}

QString CompanionProcesses::homeFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).absolutePath();
}

QString CompanionProcesses::versionFolder(const QString &home, const QString &version)
{
    return home + QStringLiteral("/.") + QStringLiteral("velto") + u'/' + version;
}

QCoro::Task<void> CompanionProcesses::openCompanionApp(QString version)
{
    co_await m_launcher.open(versionFolder(homeFolder(), version) + QStringLiteral("/VManager.app"));
}

QCoro::Task<bool> CompanionProcesses::startServer(QString version)
{
    if (serverRunning())
        co_return true;
    QPointer<CompanionProcesses> self(this);
    m_attempted = true;
    m_serverVersion = version;
    const QString path = versionFolder(homeFolder(), version) + QStringLiteral("/main");

    auto launch = std::make_shared<Launch>();
    launch->process = std::make_unique<QProcess>();
    QProcess *process = launch->process.get();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUMBA_DISABLE_CACHING"), QStringLiteral("1"));
    env.insert(QStringLiteral("NUMBA_CACHE_DIR"), QStringLiteral("/tmp"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    std::weak_ptr<Launch> weak = launch;
    const auto drain = [weak] {
        if (auto l = weak.lock())
            l->drain();
    };
    connect(process, &QProcess::readyReadStandardOutput, this, drain);
    connect(process, &QProcess::readyReadStandardError, this, drain);
    connect(process, &QProcess::finished, this, [drain](int exitCode, QProcess::ExitStatus status) {
        drain();
        logDebug(QStringLiteral("The local server stopped (") +
                 (status == QProcess::CrashExit ? QStringLiteral("killed") : QStringLiteral("exit code ") +
                                                                                 QString::number(exitCode)) +
                 QStringLiteral("); the watchdog starts it again."));
    });
    m_launch = launch;

    process->start(path, QStringList{});
    // Settled either way: a program that cannot run goes back to NotRunning.
    while (self && launch->process && process->state() == QProcess::Starting) {
        ProcessStartSettled settled(process);
        co_await settled;
    }
    if (!self || !launch->process)
        co_return false;
    if (process->error() == QProcess::FailedToStart) {
        const QString reason = process->errorString();
        // Said once for a run of equal failures; the watchdog keeps trying.
        if (reason != m_lastFailure)
            logDebug(QStringLiteral("The local server could not start: ") + reason +
                         QStringLiteral("; the watchdog tries again."),
                     LogLevel::error);
        m_lastFailure = reason;
        co_return false;
    }
    m_lastFailure.clear();
    emit serverStarted();
    co_return true;
}

bool CompanionProcesses::serverRunning() const
{
    return m_launch && m_launch->process && m_launch->process->state() != QProcess::NotRunning;
}

qint64 CompanionProcesses::serverPid() const { return serverRunning() ? m_launch->process->processId() : 0; }


QCoro::Task<void> CompanionProcesses::initLocalServer()
{
    QPointer<CompanionProcesses> self(this);
    const QString version = co_await readVersion();
    if (!self)
        co_return;
    co_await openCompanionApp(version);
    if (!self)
        co_return;
    // After the kill switch the old server may not be reaped yet.
    if (serverRunning()) {
        QProcess *old = m_launch->process.get();
        ProcessFinished reaped(old, pacedLimitMs(kKilledServerWaitMs));
        co_await reaped;
        if (!self)
            co_return;
    }
    const bool started = co_await startServer(version);
    if (!started || !self)
        co_return;
    // The report covers this launch's first 20 seconds.
    std::shared_ptr<Launch> launch = m_launch;
    co_await delay(kReportDelayMs);
    if (!self)
        co_return;
    launch->drain();
    co_await sendLocalServerLogsToSupa(m_backend, launch->output.join(QString()), launch->errors.join(QString()));
}

QCoro::Task<void> CompanionProcesses::sendLocalServerLogsToSupa(BackendClient &backend, QString serverLog,
                                                                QString serverError)
{
    if (!backend.currentSession()) {
        logDebug(QStringLiteral("Nobody is signed in; the local server's first output is not reported."));
        co_return;
    }
    const BackendUser user = co_await backend.getUser();
    Json row = Json::object();
    row["user_id"] = user.id;
    row["email"] = user.email;
    row["server_log"] = serverLog;
    row["server_error"] = serverError;
    co_await backend.insert(QStringLiteral("localserverlogs"), std::move(row));
}

QCoro::Task<void> CompanionProcesses::watchOnce()
{
    QPointer<CompanionProcesses> self(this);
    try {
        QStringList args;
        args << QStringLiteral("-x") << kCompanionName;
        const ProcessResult pgrep = co_await m_runner.run(QStringLiteral("pgrep"), args);
        if (pgrep.failedToStart)
            throw VeltoError(QStringLiteral("pgrep: ") + pgrep.errorString);
        if (self && pgrep.exitCode != 0) {
            const QString version = co_await readVersion();
            if (self)
                co_await openCompanionApp(version);
        }
    } catch (const std::exception &e) {
        printText(QStringLiteral("Error checking for updates: ") + errorText(e));
    }
    // A local server that could not start or has died is started again.
    if (self && m_attempted && !serverRunning())
        co_await startServer(m_serverVersion);
}

QCoro::Task<void> CompanionProcesses::watch()
{
    QPointer<CompanionProcesses> self(this);
    while (self) {
        co_await self->watchOnce();
        if (!self)
            break;
        co_await delay(kWatchIntervalMs);
    }
}

} // namespace velto
