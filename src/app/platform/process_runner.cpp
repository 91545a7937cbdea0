#include "platform/process_runner.h"

#include "core/utils/delay.h"

#include <QProcess>
#include <qcoro/qcoroprocess.h>

#include <chrono>
#include <coroutine>

namespace velto {

namespace {
std::shared_ptr<ProcessRunner> &current()
{
    static std::shared_ptr<ProcessRunner> runner = std::make_shared<QtProcessRunner>();
    return runner;
}
// Resumes its coroutine once the child's start is settled: started, or
// failed (errorOccurred). The coroutine resumes from the event loop, never
// inside QProcess' own signal, since it may then delete the QProcess.
class StartSettled {
public:
    // Copied before it is awaited (QCoro takes awaiters by value); the
    // connections are made by the copy that is awaited.
    explicit StartSettled(QProcess *process) : m_process(process) {}

    bool await_ready() const noexcept { return m_process->state() != QProcess::Starting; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_waiter = waiter;
        m_started = QObject::connect(m_process, &QProcess::started, m_process, [this] { settle(); });
        m_failed = QObject::connect(m_process, &QProcess::errorOccurred, m_process,
                                    [this](QProcess::ProcessError) { settle(); });
    }
    void await_resume() const noexcept {}

private:
    void settle()
    {
        QObject::disconnect(m_started);
        QObject::disconnect(m_failed);
        QMetaObject::invokeMethod(
            m_process, [waiter = m_waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    QProcess *m_process;
    std::coroutine_handle<> m_waiter;
    QMetaObject::Connection m_started;
    QMetaObject::Connection m_failed;
};

} // namespace

ProcessRunner &processRunner() { return *current(); }

void setProcessRunner(std::shared_ptr<ProcessRunner> runner)
{
    current() = runner ? std::move(runner) : std::make_shared<QtProcessRunner>();
}

QCoro::Task<ProcessResult> QtProcessRunner::run(QString program, QStringList arguments,
                                                ProcessOptions options)
{
    ProcessResult result;
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    if (options.workingDirectory)
        process->setWorkingDirectory(*options.workingDirectory);
    if (options.environment)
        process->setProcessEnvironment(*options.environment);

    auto proc = qCoro(process.get());
    // Wait for the start to be settled either way: a program that cannot be
    // run goes from Starting back to NotRunning with FailedToStart.
    process->start(program, arguments);
    while (process->state() == QProcess::Starting) {
        StartSettled settled(process.get());
        co_await settled;
    }
    if (process->error() == QProcess::FailedToStart) {
        result.failedToStart = true;
        result.errorString = process->errorString();
        co_return result;
    }
    result.pid = process->processId();
    if (!options.stdinData.isEmpty())
        process->write(options.stdinData);
    process->closeWriteChannel();

    bool finished = process->state() == QProcess::NotRunning;
    if (finished) {
        // It ended before we got to wait for it.
    } else {
        const int limitMs = options.timeoutMs.value_or(kDefaultProcessLimitMs);
        finished = co_await proc.waitForFinished(std::chrono::milliseconds(pacedMs(limitMs)));
    }
    if (!finished && process->state() != QProcess::NotRunning) {
        result.timedOut = true;
        process->kill(); // SIGKILL
        co_await proc.waitForFinished(std::chrono::milliseconds(5000));
    }
    result.stdoutData = process->readAllStandardOutput();
    result.stderrData = process->readAllStandardError();
    if (!result.timedOut) {
        if (process->exitStatus() == QProcess::CrashExit) {
            result.exitCode = -1;
            result.errorString = process->errorString();
        } else {
            result.exitCode = process->exitCode();
        }
    }
    co_return result;
}

} // namespace velto
