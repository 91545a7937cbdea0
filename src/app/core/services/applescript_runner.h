#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;

// The answer of one `osascript -e SCRIPT` run. Scripts report with `log`,
// which osascript writes to the error stream; a logged list arrives as its
// items separated by ", " on one line.
struct ScriptResult {
    int exitCode = 0;
    QString stdoutText;
    QString stderrText;
    qint64 pid = 0;
    // Killed at its limit (see runScript); the exit code is then not 0.
    bool timedOut = false;

    // The script failed inside AppleScript (a missing element, a refused
    // Apple event).
    bool hasExecutionError() const { return stderrText.contains(QStringLiteral("execution error")); }
};

// The longest a script run without a limit of its own may take: ten
// minutes (scaled like every limit), well beyond the slowest UI script of
// the program (a Tracks area of hundreds of tracks walked twice at 0.1 s a
// track). No osascript child is waited for without end.
inline constexpr int kScriptLimitMs = 10 * 60 * 1000;

// Runs the script with `runner` and waits for it, at most kScriptLimitMs. A non-zero exit
// code is returned like any other; a script still running at the limit is
// killed (SIGKILL), logged and returned as a failed run with `timedOut` set.
// Only a failure to start osascript is raised.
QCoro::Task<ScriptResult> runScript(QString script, ProcessRunner &runner);

// The same with a hard limit: at the limit the child is killed (SIGKILL),
// "osascript timed out after Ns — killed" is logged and nothing is returned.
QCoro::Task<std::optional<ScriptResult>> runScriptBounded(QString script, std::chrono::milliseconds timeout,
                                                          ProcessRunner &runner);

// Text placed inside an AppleScript string literal: backslash first, then
// double quote. Every name (track, file, session, window, process) that goes
// into script source passes through here.
QString escapeAppleScript(const QString &text);
// The escaped text between double quotes, ready to stand in script source.
QString appleScriptString(const QString &text);

} // namespace velto
