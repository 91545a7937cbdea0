#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

struct ProcessResult {
    int exitCode = -1;
    qint64 pid = 0;
    QByteArray stdoutData;
    QByteArray stderrData;
    bool timedOut = false;      // killed (SIGKILL) at the limit
    bool failedToStart = false; // the program could not be run at all
    QString errorString;
    // Bytes of output dropped from the start of each stream, to keep it
    // within kMaxProcessOutputBytes (the end of the output is kept).
    qint64 droppedStdoutBytes = 0;
    qint64 droppedStderrBytes = 0;

    bool ok() const { return !timedOut && !failedToStart && exitCode == 0; }
    QString stdoutText() const { return QString::fromUtf8(stdoutData); }
    QString stderrText() const { return QString::fromUtf8(stderrData); }
};

// The most of each output stream kept of one run: a child that writes more
// keeps its last this many bytes, and the log says that earlier output was
// dropped.
inline constexpr qsizetype kMaxProcessOutputBytes = 4 * 1024 * 1024;

// The limit of a run that names none: ten minutes.
inline constexpr int kDefaultProcessLimitMs = 10 * 60 * 1000;

struct ProcessOptions {
    // Limit of the run in milliseconds (scaled by the delay pace); none takes
    // kDefaultProcessLimitMs, so no child is waited for without end. At the
    // limit the child is killed with SIGKILL.
    std::optional<int> timeoutMs;
    // Written to the child's standard input, which is then closed.
    QByteArray stdinData;
    std::optional<QString> workingDirectory;
    std::optional<QProcessEnvironment> environment;
};

// Runs child processes with a fixed argument list; never through a shell.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                           ProcessOptions options = {}) = 0;
};

class ChildThread;

// Starts its children on `children` (a thread of its own when none is
// given), off the event loop.
class QtProcessRunner : public ProcessRunner {
public:
    explicit QtProcessRunner(std::shared_ptr<ChildThread> children = {});
    ~QtProcessRunner() override;

    QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                   ProcessOptions options = {}) override;

private:
    std::shared_ptr<ChildThread> m_children;
};

// At quit: every child a QtProcessRunner still waits for is killed and its
// run ends with WorkEnded. True when any was running.
bool endRunningProcesses();

} // namespace velto
