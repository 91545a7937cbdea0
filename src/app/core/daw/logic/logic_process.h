#pragma once

#include "core/services/applescript_runner.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class ProcessRunner;

// Logic Pro runs under one of these names, tried in this order. Every Logic
// script of the program is written against the first one.
inline const QStringList &logicProcessCandidates()
{
    static const QStringList names{QStringLiteral("Logic Pro"), QStringLiteral("Logic Pro Creator Studio"),
                                   QStringLiteral("Logic Pro X")};
    return names;
}

// The script with every `process "Logic Pro"` and `application "Logic Pro"`
// addressing `processName` instead; window titles stay as written.
QString scriptForLogicProcess(const QString &script, const QString &processName);

// Logic Pro's running process, as the engine's Logic scripts address it. A
// handle: its copies share the runner and the name they remember, and a copy
// keeps both for as long as the task holding it runs, so a task may outlive
// the object that handed the handle out.
class LogicProcess {
public:
    explicit LogicProcess(std::shared_ptr<ProcessRunner> runner);
    // Over a runner that its owner keeps alive for as long as any copy is
    // used.
    explicit LogicProcess(ProcessRunner &runner);

    // What runs the tools and scripts.
    ProcessRunner &runner() const { return *m_shared->runner; }

    // The name of the running Logic process (`pgrep -x NAME`), or nothing.
    // The last name found is remembered and checked again first on the
    // next call.
    QCoro::Task<std::optional<QString>> runningName() const;
    // The running name, or "Logic Pro" when none runs.
    QCoro::Task<QString> name() const;
    // Drops the remembered name; the next lookup tries every candidate.
    void forget() const { m_shared->name.clear(); }

    // Runs a Logic script under the running process name. With a timeout,
    // a script still running at the limit is killed and the call fails with
    // a TimeoutError; without one it runs under the script runner's own
    // bound (kScriptLimitMs), past which it comes back as a failed run.
    QCoro::Task<ScriptResult> runScript(QString script,
                                        std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;
    // Runs a Logic script (under that bound) whose answer is not read.
    QCoro::Task<void> runScriptUnread(QString script) const;

private:
    struct Shared {
        std::shared_ptr<ProcessRunner> runner;
        QString name; // the last running name found; empty: none
    };
    // The waits run in static functions over the shared part: nothing
    // touches this handle once a wait has begun.
    static QCoro::Task<std::optional<QString>> runningNameOf(std::shared_ptr<Shared> shared);
    static QCoro::Task<QString> nameOf(std::shared_ptr<Shared> shared);
    static QCoro::Task<ScriptResult> runScriptOn(std::shared_ptr<Shared> shared, QString script,
                                                 std::optional<std::chrono::milliseconds> timeout);
    static QCoro::Task<void> runScriptUnreadOn(std::shared_ptr<Shared> shared, QString script);

    std::shared_ptr<Shared> m_shared;
};

// The text as an AppleScript string literal (quotes included).
inline QString quotedAppleScript(const QString &text) { return appleScriptString(text); }

// The scripts below address the running Logic process through `logic`.

// True when a Logic project window ("- Tracks") is open.
QCoro::Task<bool> checkLogicRunning(LogicProcess logic);
// Opens a project file with `open PATH` on `runner`; does not wait for
// Logic.
QCoro::Task<void> openProjectLogic(QString path, ProcessRunner &runner);
// Saves (Command-S) and closes (Command-W) the front Logic project; true
// when both keystroke scripts ended with exit code 0.
QCoro::Task<bool> closeLogic(LogicProcess logic);

} // namespace velto
