/*
 * Opens a session in Pro Tools or a project in Logic Pro, clears the windows that block it, and
 * then asks the DAW what it shows. Both entry points share the open and read-back steps:
 * openSession lets a failure through and returns whatever is shown, while openQueuedSession
 * catches it, reads back all the same and accepts only the queued session. The window loop reports
 * no outcome, so running out of attempts isn't a failure in itself; the read-back that follows
 * decides.
 */
#include "core/daw/session/batch_zivaro.h"

#include "core/daw/logic/logic_process.h"
#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/session/daw_session.h"
#include "core/daw/windows/windows_to_close.h"
#include "core/logging/log.h"
#include "core/services/applescript_runner.h"
#include "core/services/system_info.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/json.h"

#include <QDir>
#include <QStringList>

#include <functional>

namespace velto {

namespace {

// Attempts are passes, not seconds. A pass that goes on to the next one waits at least 1 second,
// or 3 after a window script ran, on top of the time its scripts take.
constexpr int kProToolsAttempts = 60;
constexpr int kLogicAttempts = 5;
constexpr int kEmptyPassLimit = 5;

QString listText(const QStringList &items) { return u'[' + items.join(QStringLiteral(", ")) + u']'; }

bool holdsBlocking(const QStringList &opened, const QStringList &blocking)
{
    for (const auto &name : blocking)
        if (opened.contains(name))
            return true;
    return false;
}

// The window passes after the open command: dismiss blocking windows until
// `ready` says yes, the attempts are used up or five passes saw no window.
// `logicEarlyExit`: Logic Pro ends at once when it is ready without dialogs.
struct WindowLoop {
    Daw daw;
    QString dawName;
    int attempts;
    // Awaited once before the first pass and again during the passes, so it has to bear repeated
    // calls.
    std::function<QCoro::Task<bool>()> ready;
    // Runs one of the DAW's window scripts (Logic's under the name of its
    // running process).
    std::function<QCoro::Task<ScriptResult>(QString)> run;
};

// `loop` is taken by value so that the coroutine's own frame keeps the function objects and their
// captures alive across each suspension.
QCoro::Task<void> runWindowLoop(WindowLoop loop)
{
    const WindowsToClose windows;
    const QStringList blocking = windows.blockingNames(loop.daw);
    // When the DAW is ready at this point, no pass is made and its windows are never listed; only
    // the closing pause remains.
    bool ready = co_await loop.ready();
    // Counts passes that saw no window at all. Only running a window script sets it back, so a
    // pass with harmless windows leaves it unchanged: empty, harmless, empty counts 2.
    int emptyPasses = 0;
    int i = 0;
    for (; !ready && i < loop.attempts; ++i) {
        const ScriptResult openedAnswer = co_await loop.run(WindowsToClose::openedWindowsScript(loop.daw));
        const QStringList opened = WindowsToClose::openedWindows(loop.daw, openedAnswer);
        logDebug(QStringLiteral("Attempt %1 - Currently opened windows: ").arg(i) + listText(opened));
        if (loop.daw == Daw::logicpro) {
            const bool nowReady = co_await loop.ready();
            logDebug(QStringLiteral("Logic Pro is ") + (nowReady ? QStringLiteral("ready") : QStringLiteral("not ready")));
            if (nowReady && opened.isEmpty()) {
                logDebug(QStringLiteral("Logic Pro is ready and no blocking windows found."));
                co_return;
            }
        }
        bool found = false;
        bool closed = false;
        for (const QString &name : blocking) {
            if (!opened.contains(name))
                continue;
            found = true;
            const WindowsToClose::Entry *entry = nullptr;
            for (const auto &e : windows.entries(loop.daw))
                if (e.name == name) {
                    entry = &e;
                    break;
                }
            // Such a window counts as found but not closed, so the pass neither adds to the empty
            // count nor takes the longer wait.
            if (!entry || entry->script.isEmpty()) {
                logDebug(QStringLiteral("Window script not found for: ") + name);
                continue;
            }
            logDebug(QStringLiteral("Closing window: ") + name);
            const QString script = entry->script;
            // The result isn't looked at. Whether the window really went away shows in the next
            // listing, and a window that is still there is tried again while attempts last.
            const ScriptResult dismissed = co_await loop.run(script);
            Q_UNUSED(dismissed);
            emptyPasses = 0;
            closed = true;
        }
        if (closed) {
            logDebug(QStringLiteral("Window closed, waiting for potential cascading windows..."));
            // Closing one window can bring up another, so the next look is put off longer than
            // after a pass without a dismissal.
            co_await delay(3000);
        } else {
            if (!found && opened.isEmpty()) {
                ++emptyPasses;
                logDebug(QStringLiteral("No windows found (count: %1/%2), waiting for windows to appear...")
                             .arg(emptyPasses)
                             .arg(kEmptyPassLimit));
                if (emptyPasses >= kEmptyPassLimit) {
                    logDebug(QStringLiteral("Waited long enough with no windows, checking if ") + loop.dawName
                             + QStringLiteral(" is ready..."));
                    break;
                }
            } else if (!found) {
                logDebug(QStringLiteral("Found windows but none are blocking: ") + listText(opened));
            }
            co_await delay(1000);
        }
        ready = co_await loop.ready();
        // Being ready isn't enough, since a dialog can come up just after the check. The windows
        // are listed again after half a second, and a blocking one sets `ready` back to false so
        // that the next pass can dismiss it.
        if (ready) {
            co_await delay(500);
            const ScriptResult againAnswer = co_await loop.run(WindowsToClose::openedWindowsScript(loop.daw));
            const QStringList again = WindowsToClose::openedWindows(loop.daw, againAnswer);
            if (holdsBlocking(again, blocking)) {
                logDebug(loop.dawName + QStringLiteral(" ready but still has blocking windows, continuing..."));
                ready = false;
            }
        }
    }
    if (i < loop.attempts)
        logDebug(loop.dawName + QStringLiteral(" is ready after %1 attempts").arg(i));
    else
        logDebug(QStringLiteral("Timeout reached while waiting for ") + loop.dawName + QStringLiteral(" to be ready"));
    co_await delay(1000);
}

QCoro::Task<void> openInProTools(PTSLApi &ptsl, QString sessionPath, QString applicationsFolder, ProcessRunner &runner)
{
    const QString version = co_await getSingleSoftwareVersions(applicationsFolder, runner);
    // This is a plain substring test: "2025.6" contains "25." and takes this branch, "2024.10"
    // doesn't. An empty version text also falls through to the path that closes first. This branch
    // doesn't run the window loop.
    if (version.contains(QStringLiteral("25.")) || version.contains(QStringLiteral("26."))) {
        // A recent Pro Tools closes the open session by itself.
        co_await ptsl.openSession(sessionPath);
        co_return;
    }
    logDebug(QStringLiteral("Closing current session first"));
    // C++ allows no `co_await` inside a catch handler, so the handler only records the outcome and
    // the open follows after the try. Any other close error is thrown on, and the new session
    // isn't opened.
    bool noSession = false;
    try {
        co_await ptsl.closeSession();
    } catch (const std::exception &e) {
        // Nothing open to close (an earlier open failed): the open goes on.
        noSession = errorText(e).contains(QStringLiteral("PT_NoOpenedSession"));
        if (!noSession)
            throw;
        logDebug(QStringLiteral("No session was open"));
    }
    if (!noSession)
        logDebug(QStringLiteral("session closed"));
    co_await ptsl.openSession(sessionPath);
    co_await delay(2000);
    const WindowsToClose probes;
    // The lambdas move into runWindowLoop's frame with `loop`, which keeps the copy of `probes`
    // alive. `runner` is held by reference and must outlive the loop, which it does because the
    // loop is awaited here.
    WindowLoop loop{Daw::protools, QStringLiteral("Pro Tools"), kProToolsAttempts,
                    [probes, &runner]() { return probes.checkProToolsReady(runner); },
                    [&runner](QString script) { return runScript(std::move(script), runner); }};
    co_await runWindowLoop(std::move(loop));
}

QCoro::Task<void> openInLogic(QString sessionPath, ProcessRunner &runner, LogicProcess logic)
{
    logDebug(QStringLiteral("Closing current session first"));
    // The answer is dropped, so the project is opened whatever closeLogic returns; an exception
    // from it still ends the open.
    const bool closed = co_await closeLogic(logic);
    Q_UNUSED(closed);
    logDebug(QStringLiteral("session closed"));
    try {
        co_await openProjectLogic(sessionPath, runner);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Opening logic pro failed: ") + QString::fromUtf8(e.what()));
        throw;
    }
    co_await delay(2000);
    WindowLoop loop{Daw::logicpro, QStringLiteral("Logic Pro"), kLogicAttempts,
                    [logic]() { return checkLogicRunning(logic); },
                    [logic](QString script) { return logic.runScript(std::move(script)); }};
    co_await runWindowLoop(std::move(loop));
}

// A PTSL refusal comes as Pro Tools' error JSON: the user reads its
// messages. Any other text stays as it is.
QString readableFailure(const QString &text)
{
    // With exceptions switched off, text that isn't JSON gives a discarded value, which is no
    // object and so returns the text unchanged. Two entries with the messages A and B become "A;
    // B"; entries without a message are skipped, and if none has one the raw text is kept.
    const Json parsed = Json::parse(text.toStdString(), nullptr, false);
    const Json *errors = parsed.is_object() ? json::member(parsed, "errors") : nullptr;
    if (!errors || !errors->is_array())
        return text;
    QStringList messages;
    for (const Json &e : *errors)
        if (e.is_object() && !json::stringOr(e, "command_error_message").isEmpty())
            messages << json::stringOr(e, "command_error_message");
    return messages.isEmpty() ? text : messages.join(QStringLiteral("; "));
}

// What the DAW shows now, read back from it.
QCoro::Task<BatchZivaro::OpenedSession> shownSession(const SessionInfoRepository &sessionInfo, Daw daw,
                                                     QString wanted, LogicProcess logic)
{
    BatchZivaro::OpenedSession shown;
    if (daw == Daw::logicpro) {
        const std::optional<QString> path = co_await readLogicProjectPath(logic);
        const std::optional<QString> name = co_await readLogicSessionName(logic);
        // Logic Pro must give both a name and a path, neither of them empty; anything less counts
        // as no project.
        if (!path || path->isEmpty() || !name || name->isEmpty())
            throw VeltoError(QStringLiteral("Logic Pro shows no project after opening ") + wanted);
        shown.name = *name;
        shown.path = *path;
        co_return shown;
    }
    const Json info = co_await sessionInfo.getSessionInfo();
    // `info` is const, and indexing a const JSON object with an absent key is undefined, so each
    // key is looked up before it is read.
    const std::optional<QString> name = json::member(info, "session_name") ? json::asText(info["session_name"])
                                                                            : std::nullopt;
    const std::optional<QString> path = json::member(info, "session_path") ? json::asText(info["session_path"])
                                                                            : std::nullopt;
    // An empty path passes here, unlike for Logic Pro; only an absent one, or a missing or empty
    // name, counts as no session.
    if (!name || name->isEmpty() || !path)
        throw VeltoError(QStringLiteral("Pro Tools shows no session after opening ") + wanted);
    shown.name = *name;
    shown.path = *path;
    co_return shown;
}

} // namespace

namespace BatchZivaro {

QCoro::Task<OpenedSession> openSession(PTSLApi &ptsl, const SessionInfoRepository &sessionInfo, QString sessionPath,
                                       Daw daw, QString applicationsFolder, ProcessRunner &runner, LogicProcess logic)
{
    if (daw == Daw::logicpro)
        co_await openInLogic(sessionPath, runner, logic);
    else
        co_await openInProTools(ptsl, sessionPath, applicationsFolder, runner);
    // The result isn't compared with `sessionPath`, so a caller that needs exactly that session
    // has to check it, as isQueuedSession does for the queue.
    const OpenedSession shown = co_await shownSession(sessionInfo, daw, sessionPath, logic);
    co_return shown;
}

// Names must match exactly, including case. A queued entry without a path is judged by its name
// alone. Paths are compared after a purely textual cleaning, so "/S/Mix/../Song.ptx" equals
// "/S/Song.ptx", but symbolic links aren't resolved.
bool isQueuedSession(const QueuedSession &entry, const OpenedSession &shown)
{
    if (shown.name != entry.name)
        return false;
    // Two sessions of one name in different folders are different sessions.
    return entry.path.isEmpty() || QDir::cleanPath(shown.path) == QDir::cleanPath(entry.path);
}

QString notOpenedText(Daw daw, const std::optional<OpenedSession> &shown, const QString &reason)
{
    // With a session Mix at /S/Mix.ptx and the reason "the open failed", the text ends in: shows
    // "Mix" (/S/Mix.ptx); the open failed.
    QString text = QStringLiteral("The session could not be opened: ") + dawName(daw) + QStringLiteral(" shows ");
    if (shown)
        text += u'"' + shown->name + QStringLiteral("\" (") + shown->path + u')';
    else
        text += QStringLiteral("no session");
    if (!reason.isEmpty())
        text += QStringLiteral("; ") + reason;
    return text;
}

QCoro::Task<OpenedSession> openQueuedSession(PTSLApi &ptsl, const SessionInfoRepository &sessionInfo,
                                             QueuedSession entry, QString applicationsFolder, ProcessRunner &runner,
                                             LogicProcess logic)
{
    // Doubles as a flag: empty means that the open raised nothing.
    QString failure;
    try {
        if (entry.daw == Daw::logicpro)
            co_await openInLogic(entry.path, runner, logic);
        else
            co_await openInProTools(ptsl, entry.path, applicationsFolder, runner);
    } catch (const std::exception &e) {
        failure = readableFailure(errorText(e));
        // An exception without text would leave `failure` empty and pass for a successful open, so
        // it gets a text of its own.
        if (failure.isEmpty())
            failure = QStringLiteral("the open failed");
        logDebug(QStringLiteral("Opening ") + entry.path + QStringLiteral(" failed: ") + failure, LogLevel::error);
    }
    // Whatever happened, only what the DAW reports now counts as open.
    std::optional<OpenedSession> shown;
    // A failed read-back is only logged and leaves `shown` empty, which the message below reports
    // as no session.
    try {
        shown = co_await shownSession(sessionInfo, entry.daw, entry.path, logic);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("No session shown after opening ") + entry.path + QStringLiteral(": ") + errorText(e));
    }
    // A reported failure outweighs the read-back: even if the DAW shows the queued session, which
    // may have been open before, the entry counts as not opened.
    if (failure.isEmpty() && shown && isQueuedSession(entry, *shown))
        co_return *shown;
    // `shown` travels with the error, so whoever catches it can tell what the DAW has open
    // instead, if anything.
    throw SessionNotOpenedError(notOpenedText(entry.daw, shown, failure), shown);
}

} // namespace BatchZivaro

} // namespace velto
