#include "platform/process_runner.h"

#include "core/utils/delay.h"
#include "platform/process_waits.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

namespace velto {

namespace {
std::shared_ptr<ProcessRunner> &currentProcessRunner()
{
    static std::shared_ptr<ProcessRunner> runner = std::make_shared<QtProcessRunner>();
    return runner;
}

// The children of runs now waiting; ended at quit. A run checks its mark after
// every wait and ends with WorkEnded once it is ended.
class RunningChildMark {
public:
    explicit RunningChildMark(QProcess *process) : m_process(process) { all().insert(this); }
    ~RunningChildMark() { all().remove(this); }
    RunningChildMark(const RunningChildMark &) = delete;
    RunningChildMark &operator=(const RunningChildMark &) = delete;

    void throwIfEnded() const
    {
        if (m_ended)
            throw WorkEnded();
    }

    static bool endAll()
    {
        const QSet<RunningChildMark *> marks = all();
        for (RunningChildMark *mark : marks) {
            mark->m_ended = true;
            // Waited for here so that its signals come now; the run resumes
            // from the posted events below.
            mark->m_process->kill();
            mark->m_process->waitForFinished(1000);
        }
        QCoreApplication::sendPostedEvents();
        return !marks.isEmpty();
    }

private:
    static QSet<RunningChildMark *> &all()
    {
        static QSet<RunningChildMark *> marks;
        return marks;
    }

    QProcess *m_process;
    bool m_ended = false;
};

} // namespace

bool endRunningProcesses() { return RunningChildMark::endAll(); }

ProcessRunner &processRunner() { return *currentProcessRunner(); }

void setProcessRunner(std::shared_ptr<ProcessRunner> runner)
{
    currentProcessRunner() = runner ? std::move(runner) : std::make_shared<QtProcessRunner>();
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

    RunningChildMark mark(process.get());
    // Wait for the start to be settled either way: a program that cannot be
    // run goes from Starting back to NotRunning with FailedToStart.
    process->start(program, arguments);
    while (process->state() == QProcess::Starting) {
        ProcessStartSettled settled(process.get());
        co_await settled;
        mark.throwIfEnded();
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

    // A child that has ended already is not waited for.
    const int limitMs = options.timeoutMs.value_or(kDefaultProcessLimitMs);
    ProcessFinished done(process.get(), pacedLimitMs(limitMs));
    const bool finished = co_await done;
    mark.throwIfEnded();
    if (!finished && process->state() != QProcess::NotRunning) {
        result.timedOut = true;
        process->kill(); // SIGKILL
        ProcessFinished killed(process.get(), 5000);
        co_await killed;
        mark.throwIfEnded();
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
