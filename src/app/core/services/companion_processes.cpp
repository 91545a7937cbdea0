/*
 * Reads the application's version, uses it to find the companion application and the local server
 * on disk, starts both and keeps them running. initLocalServer runs the whole sequence once, from
 * the version to the report of the server's output, while watch repeats watchOnce to bring back
 * whichever program is gone. Both start the server through startServer and share m_launch, the
 * record of the last launch. The object may be destroyed while a coroutine is suspended, so those
 * that go on to use it hold a QPointer and test it after waiting.
 */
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
#include <utility>

namespace velto {

namespace {
// Matched in full against the process name by the pgrep call in watchOnce.
const QString kCompanionName = QStringLiteral("VManager");
} // namespace

// One start of the local server: its process and what it printed, each
// stream decoded as UTF-8 piece by piece. Each stream keeps its last
// kMaxServerOutputChars until the report; after it, what the server prints
// is read and let go, so that a server that runs for days holds no memory
// for its output.
struct CompanionProcesses::Launch {
    // Null once the destructor has released the process; code that holds a Launch across a wait
    // has to test it.
    std::unique_ptr<QProcess> process;
    QString output;
    QString errors;
    // Characters cut from the front of the stream so far, named in the log line that precedes the
    // report.
    qint64 droppedOutput = 0;
    qint64 droppedErrors = 0;
    bool reported = false;
    // A decoder keeps the bytes of an unfinished character between calls, so a character split
    // over two reads still comes out whole. Each stream needs its own, or the halves would mix.
    QStringDecoder outDecoder{QStringDecoder::Utf8};
    QStringDecoder errDecoder{QStringDecoder::Utf8};

    static void keep(QString &kept, const QString &more, qint64 &dropped, bool trimNow)
    {
        if (!more.isEmpty())
            kept.append(more);
        // With the bound at 262144, text may grow to 524288 characters untouched; at 524289 the
        // first 262145 are removed and 262144 stay. With trimNow, 300000 characters lose 37856 at
        // once.
        const qsizetype bound = CompanionProcesses::kMaxServerOutputChars;
        // Trimmed at twice the bound, so that each character moves a
        // bounded number of times.
        if (kept.size() > 2 * bound || (trimNow && kept.size() > bound)) {
            const qsizetype excess = kept.size() - bound;
            kept.remove(0, excess);
            dropped += excess;
        }
    }

    void drain(bool trimNow = false)
    {
        if (!process)
            return;
        // Both streams are read even after the report, because unread output would pile up in
        // QProcess's own buffers.
        const QByteArray out = process->readAllStandardOutput();
        const QByteArray err = process->readAllStandardError();
        if (reported)
            return;
        keep(output, out.isEmpty() ? QString() : outDecoder.decode(out), droppedOutput, trimNow);
        keep(errors, err.isEmpty() ? QString() : errDecoder.decode(err), droppedErrors, trimNow);
    }
};

CompanionProcesses::CompanionProcesses(QString executablePath, QObject *parent, ProcessRunner &runner,
                                       AppLauncher &launcher, BackendClient &backend)
    : QObject(parent), m_executablePath(std::move(executablePath)), m_runner(runner), m_launcher(launcher),
      m_backend(backend)
{
    // Needs the QCoreApplication to exist already when no path is given.
    if (m_executablePath.isEmpty())
        m_executablePath = QCoreApplication::applicationFilePath();
}

CompanionProcesses::~CompanionProcesses()
{
    // The server goes on running without us; only our listening ends.
    if (m_launch && m_launch->process) {
        // Destroying a QProcess kills the program it runs, so a live one is taken out of the
        // unique_ptr and handed to the application object; one that has ended is deleted here. The
        // signals are cut first, so that no handler runs for it afterwards.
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
    // For "/Applications/Velto.app/Contents/MacOS/Velto" the part before "MacOS" is
    // "/Applications/Velto.app/Contents/", and the plist sits directly in it.
    const qsizetype cut = m_executablePath.indexOf(QStringLiteral("MacOS"));
    if (cut < 0) {
        // Not inside an application bundle: there is no Info.plist to read.
        co_return appVersion();
    }
    const QString plist = m_executablePath.left(cut) + QStringLiteral("Info.plist");
    // After this wait only locals are used, so no check that the object still exists is needed
    // here.
    const ProcessResult result = co_await readBundleShortVersion(m_runner, plist);
    if (!result.ok()) {
        logDebug(QStringLiteral("Could not read the application version from ") + plist + QStringLiteral(": ") +
                     (result.failedToStart ? result.errorString : result.stderrText().trimmed()),
                 LogLevel::error);
        co_return QString();
    }
    logDebug(QStringLiteral("Application version read from ") + plist + QStringLiteral(": ") +
             result.stdoutText().trimmed());
    co_return result.stdoutText().trimmed();
}

QString CompanionProcesses::homeFolder()
{
    // Taking the parent turns "/Users/me/Documents" into "/Users/me".
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).absolutePath();
}

QString CompanionProcesses::versionFolder(const QString &home, const QString &version)
{
    // "/Users/me" and "1.2.0" give "/Users/me/.velto/1.2.0".
    return home + QStringLiteral("/.") + QStringLiteral("velto") + u'/' + version;
}

QCoro::Task<void> CompanionProcesses::openCompanionApp(QString version)
{
    co_await m_launcher.open(versionFolder(homeFolder(), version) + QStringLiteral("/VManager.app"));
}

QCoro::Task<bool> CompanionProcesses::startServer(QString version)
{
    // A server that is still starting counts as running too, so a second call during the wait
    // below returns true and launches nothing.
    if (serverRunning())
        co_return true;
    QPointer<CompanionProcesses> self(this);
    // Set before the outcome is known, so that the watchdog also retries a first start that
    // failed. The version is kept for it as well, which saves reading it again.
    m_attempted = true;
    m_serverVersion = version;
    const QString path = versionFolder(homeFolder(), version) + QStringLiteral("/main");

    // Shared with m_launch: this copy keeps the record alive through the wait below, even if the
    // object goes away.
    auto launch = std::make_shared<Launch>();
    launch->process = std::make_unique<QProcess>();
    QProcess *process = launch->process.get();
    // The two variables are added to the inherited environment; a fresh one would leave the server
    // without PATH and the like.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUMBA_DISABLE_CACHING"), QStringLiteral("1"));
    env.insert(QStringLiteral("NUMBA_CACHE_DIR"), QStringLiteral("/tmp"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // The process belongs to the launch, so a shared pointer held by the process's own connections
    // would form a cycle and the launch would never be freed.
    std::weak_ptr<Launch> weak = launch;
    const auto drain = [weak] {
        if (auto l = weak.lock())
            l->drain();
    };
    connect(process, &QProcess::readyReadStandardOutput, this, drain);
    connect(process, &QProcess::readyReadStandardError, this, drain);
    connect(process, &QProcess::finished, this, [drain](int exitCode, QProcess::ExitStatus status) {
        // Takes in what the server printed last, before its end is logged.
        drain();
        logDebug(QStringLiteral("The local server stopped (") +
                 (status == QProcess::CrashExit ? QStringLiteral("killed") : QStringLiteral("exit code ") +
                                                                                 QString::number(exitCode)) +
                 QStringLiteral("); the watchdog starts it again."),
                 LogLevel::error);
    });
    // Stored before the start, so that serverRunning sees this launch while it is still starting.
    // The previous record is freed here unless initLocalServer still holds it for its report.
    m_launch = launch;

    process->start(path, QStringList{});
    // Settled either way: a program that cannot run goes back to NotRunning.
    while (self && launch->process && process->state() == QProcess::Starting) {
        // The state is tested again after each wake-up, so the loop ends only once the process has
        // left Starting or is gone.
        ProcessStartSettled settled(process);
        co_await settled;
    }
    // Tested before `process` is used again, since the destructor may have released it during the
    // wait.
    if (!self || !launch->process)
        co_return false;
    // Covers only a program that could not be run. One that ran and ended at once counts as
    // started, and the watchdog finds it stopped later.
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
    // Forgotten after a good start, so that the same failure is logged again if it comes back.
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
        // Without this wait startServer would find the old process not yet ended, return true and
        // launch nothing. The wait is bounded, so a process that lingers cannot hold up the
        // sequence for good.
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
    // The watchdog may replace m_launch during this wait; the local pointer keeps the report on
    // the launch made above.
    co_await delay(kReportDelayMs);
    if (!self)
        co_return;
    // Cuts each stream down to the bound, as ordinary draining lets it grow to twice that. It has
    // to come before `reported` is set, because drain then throws away what it reads.
    launch->drain(true);
    // Moves the text out, so the launch holds none of it while the server runs on.
    const QString output = std::exchange(launch->output, QString());
    const QString errors = std::exchange(launch->errors, QString());
    launch->reported = true;
    if (launch->droppedOutput > 0 || launch->droppedErrors > 0)
        logDebug(QStringLiteral("The local server printed more than is kept: the first %1 characters of its output "
                                "and %2 of its error output were dropped; the report holds the last %3 KiB of each")
                     .arg(launch->droppedOutput)
                     .arg(launch->droppedErrors)
                     .arg(kMaxServerOutputChars / 1024));
    co_await sendLocalServerLogsToSupa(m_backend, output, errors);
}

QCoro::Task<void> CompanionProcesses::sendLocalServerLogsToSupa(BackendClient &backend, QString serverLog,
                                                                QString serverError)
{
    // Tested before the user is fetched, so without a session no request is made from here.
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
    // The companion check has its own try block: when it fails, the failure is printed and the
    // server check below still takes place.
    try {
        QStringList args;
        // The -x option asks for an exact match, so a process whose name merely contains the text
        // does not count.
        args << QStringLiteral("-x") << kCompanionName;
        const ProcessResult pgrep = co_await m_runner.run(QStringLiteral("pgrep"), args);
        if (pgrep.failedToStart)
            throw VeltoError(QStringLiteral("pgrep: ") + pgrep.errorString);
        // pgrep exits with 1 when nothing matches, and that is the sign to open the application. A
        // pgrep that never ran was sorted out above, as it tells nothing about the application.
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
        // The pause starts when a cycle has ended, so a slow cycle delays the next one and the two
        // never overlap.
        co_await delay(kWatchIntervalMs);
    }
}

} // namespace velto
