#include "platform/process_runner.h"

#include "core/utils/delay.h"

#include <QProcess>
#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorosignal.h>

#include <chrono>

namespace velto {

namespace {
std::shared_ptr<ProcessRunner> &current()
{
    static std::shared_ptr<ProcessRunner> runner = std::make_shared<QtProcessRunner>();
    return runner;
}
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
    while (process->state() == QProcess::Starting)
        co_await qCoro(process.get(), &QProcess::stateChanged);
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
    } else if (options.timeoutMs) {
        finished = co_await proc.waitForFinished(
            std::chrono::milliseconds(pacedMs(*options.timeoutMs)));
    } else {
        // No limit: QCoro treats -1 as "wait forever".
        finished = co_await proc.waitForFinished(std::chrono::milliseconds(-1));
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
