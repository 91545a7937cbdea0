#include "core/services/applescript_runner.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "platform/process_runner.h"

namespace velto {

namespace {

const QString kOsascript = QStringLiteral("osascript");
const QString kScriptFlag = QStringLiteral("-e");

[[noreturn]] void throwNotStarted(const ProcessResult &r)
{
    throw VeltoError(QStringLiteral("Could not run osascript: ") + r.errorString);
}

ScriptResult toScriptResult(const ProcessResult &r)
{
    return {r.exitCode, QString::fromUtf8(r.stdoutData), QString::fromUtf8(r.stderrData), r.pid, r.timedOut};
}

void logKilled(std::chrono::milliseconds timeout)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
    logDebug(QStringLiteral("osascript timed out after %1s — killed").arg(seconds));
}

} // namespace

QCoro::Task<ScriptResult> runScript(QString script, ProcessRunner &runner)
{
    // GCC 12 cannot keep an initializer list alive across co_await: build
    // the argument list first.
    QStringList args;
    args << kScriptFlag << script;
    ProcessOptions options;
    options.timeoutMs = kScriptLimitMs;
    const ProcessResult r = co_await runner.run(kOsascript, args, options);
    if (r.failedToStart)
        throwNotStarted(r);
    ScriptResult result = toScriptResult(r);
    if (r.timedOut) {
        logKilled(std::chrono::milliseconds(kScriptLimitMs));
        if (result.exitCode == 0)
            result.exitCode = -1;
    }
    co_return result;
}

QCoro::Task<std::optional<ScriptResult>> runScriptBounded(QString script, std::chrono::milliseconds timeout,
                                                          ProcessRunner &runner)
{
    ProcessOptions options;
    options.timeoutMs = static_cast<int>(timeout.count());
    QStringList args;
    args << kScriptFlag << script;
    const ProcessResult r = co_await runner.run(kOsascript, args, options);
    if (r.failedToStart)
        throwNotStarted(r);
    if (r.timedOut) {
        logKilled(timeout);
        co_return std::nullopt;
    }
    co_return toScriptResult(r);
}

QString escapeAppleScript(const QString &text)
{
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u'"', QStringLiteral("\\\""));
    return out;
}

QString appleScriptString(const QString &text) { return u'"' + escapeAppleScript(text) + u'"'; }

} // namespace velto
