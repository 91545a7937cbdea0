#include "platform/process_runner.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "platform/child_thread.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPromise>
#include <QSet>
#include <QTimer>
#include <qcoro/qcorofuture.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace velto {

namespace {
// One run of a child. The children's thread fills the result and finishes
// the promise once; the event loop reads the result from the future.
struct ChildRun {
    // The thread the child runs on; only the event loop locks it, so that it
    // never ends on itself.
    std::weak_ptr<ChildThread> thread;
    QPromise<ProcessResult> promise;
    // Set on the event loop at quit: a child not started yet is not started.
    std::atomic<bool> ended{false};
    // The children's thread only.
    ProcessResult result;
    QPointer<QProcess> process;
    bool finished = false;

    void complete()
    {
        if (finished)
            return;
        finished = true;
        promise.addResult(result);
        promise.finish();
        if (process)
            process->deleteLater();
    }
};

// Appends what the child wrote, keeping the stream's last
// kMaxProcessOutputBytes. The buffer may hold up to twice that between
// trims, so that each byte is moved a bounded number of times.
void keepOutput(QByteArray &buffer, const QByteArray &more, qint64 &dropped, bool last)
{
    buffer.append(more);
    const qsizetype keep = kMaxProcessOutputBytes;
    if (buffer.size() > 2 * keep || (last && buffer.size() > keep)) {
        const qsizetype excess = buffer.size() - keep;
        buffer.remove(0, excess);
        dropped += excess;
    }
}

void readOutput(ChildRun &run, QProcess &process, bool last)
{
    keepOutput(run.result.stdoutData, process.readAllStandardOutput(), run.result.droppedStdoutBytes, last);
    keepOutput(run.result.stderrData, process.readAllStandardError(), run.result.droppedStderrBytes, last);
}

// On the children's thread: starts the child of `run` and completes the run
// when it has finished, failed to start, or was killed at its limit.
void startChild(QObject *host, const std::shared_ptr<ChildRun> &run, const QString &program,
                const QStringList &arguments, const ProcessOptions &options, int limitMs)
{
    if (run->ended.load()) {
        run->result.failedToStart = true;
        run->complete();
        return;
    }
    auto *process = new QProcess(host);
    run->process = process;
    process->setProcessChannelMode(QProcess::SeparateChannels);
    if (options.workingDirectory)
        process->setWorkingDirectory(*options.workingDirectory);
    if (options.environment)
        process->setProcessEnvironment(*options.environment);

    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    QObject::connect(process, &QProcess::started, process, [run, process, limit, options, limitMs] {
        run->result.pid = process->processId();
        if (!options.stdinData.isEmpty())
            process->write(options.stdinData);
        process->closeWriteChannel();
        limit->start(limitMs);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [run, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        run->result.failedToStart = true;
        run->result.errorString = process->errorString();
        run->complete();
    });
    // The output is gathered as it comes, within its bound, not left to
    // grow in the process's buffers until the end.
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [run, process] { readOutput(*run, *process, false); });
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [run, process] { readOutput(*run, *process, false); });
    QObject::connect(process, &QProcess::finished, process, [run, process](int exitCode, QProcess::ExitStatus status) {
        readOutput(*run, *process, true);
        if (!run->result.timedOut) {
            if (status == QProcess::CrashExit) {
                run->result.exitCode = -1;
                run->result.errorString = process->errorString();
            } else {
                run->result.exitCode = exitCode;
            }
        }
        run->complete();
    });
    QObject::connect(limit, &QTimer::timeout, process, [run, process, limit] {
        if (run->result.timedOut) {
            // Killed and still not gone: the run ends without it.
            readOutput(*run, *process, true);
            run->complete();
            return;
        }
        run->result.timedOut = true;
        process->kill(); // SIGKILL
        limit->start(5000);
    });
    process->start(program, arguments);
}

// The runs now waiting; ended at quit. A run checks its mark after its wait
// and ends with WorkEnded once it is ended.
class RunningChildMark {
public:
    explicit RunningChildMark(std::shared_ptr<ChildRun> run) : m_run(std::move(run)) { all().insert(this); }
    ~RunningChildMark() { all().remove(this); }
    RunningChildMark(const RunningChildMark &) = delete;
    RunningChildMark &operator=(const RunningChildMark &) = delete;

    void throwIfEnded() const
    {
        if (m_run->ended.load())
            throw WorkEnded();
    }

    static bool endAll()
    {
        const QSet<RunningChildMark *> marks = all();
        if (marks.isEmpty())
            return false;
        std::vector<std::shared_ptr<ChildRun>> runs;
        std::map<std::shared_ptr<ChildThread>, std::vector<std::shared_ptr<ChildRun>>> byThread;
        for (RunningChildMark *mark : marks) {
            mark->m_run->ended.store(true);
            runs.push_back(mark->m_run);
            if (std::shared_ptr<ChildThread> thread = mark->m_run->thread.lock())
                byThread[thread].push_back(mark->m_run);
        }
        for (const auto &[thread, ofThread] : byThread)
            thread->runAndWait([ofThread] {
                for (const auto &run : ofThread)
                    if (run->process)
                        run->process->kill();
            });
        // The children go within a second; their runs resume from the
        // posted events below.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (const auto &run : runs)
            while (!run->promise.future().isFinished() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::sendPostedEvents();
        return true;
    }

private:
    static QSet<RunningChildMark *> &all()
    {
        static QSet<RunningChildMark *> marks;
        return marks;
    }

    std::shared_ptr<ChildRun> m_run;
};

} // namespace

bool endRunningProcesses() { return RunningChildMark::endAll(); }

QtProcessRunner::QtProcessRunner(std::shared_ptr<ChildThread> children)
    : m_children(children ? std::move(children) : std::make_shared<ChildThread>())
{
}

QtProcessRunner::~QtProcessRunner() = default;

QCoro::Task<ProcessResult> QtProcessRunner::run(QString program, QStringList arguments,
                                                ProcessOptions options)
{
    auto run = std::make_shared<ChildRun>();
    run->thread = m_children;
    run->promise.start();
    QFuture<ProcessResult> future = run->promise.future();
    RunningChildMark mark(run);
    // A child that has ended already is not waited for; one that hangs is
    // killed at the limit.
    const int limitMs = pacedLimitMs(options.timeoutMs.value_or(kDefaultProcessLimitMs));
    // The task runs on the children's thread while the thread's object
    // exists: stopping it runs what was posted first.
    ChildThread *children = m_children.get();
    const bool posted = m_children->post([children, run, program, arguments, options, limitMs] {
        startChild(children->host(), run, program, arguments, options, limitMs);
    });
    if (!posted) {
        ProcessResult failed;
        failed.failedToStart = true;
        failed.errorString = QStringLiteral("No application object to run children under");
        co_return failed;
    }
    ProcessResult result = co_await future;
    mark.throwIfEnded();
    if (result.droppedStdoutBytes > 0 || result.droppedStderrBytes > 0)
        logDebug(QStringLiteral("%1 wrote more output than is kept: the first %2 bytes of its standard output "
                                "and %3 bytes of its error output were dropped; the last %4 KiB of each are kept")
                     .arg(QFileInfo(program).fileName())
                     .arg(result.droppedStdoutBytes)
                     .arg(result.droppedStderrBytes)
                     .arg(kMaxProcessOutputBytes / 1024));
    co_return result;
}

} // namespace velto
