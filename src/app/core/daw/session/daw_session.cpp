/*
 * Finds out which DAW runs or is installed and what session it has open, by three routes: the
 * detection service passed in, a PTSL client made for one question, and AppleScript run against
 * Logic Pro. The Logic answers are read from the script's error stream, since that is where
 * AppleScript's log command writes, and are then cut down to a name, a path or a yes or no.
 * Nothing is kept between calls. A failed detection becomes none in getRunningDaw, but
 * getDawInstalled lets it through to its caller.
 */
#include "core/daw/session/daw_session.h"

#include "core/daw/logic/logic_local_server.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/ptsl/ptsl_client.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "platform/process_runner.h"

#include <QRegularExpression>
#include <QUrl>

namespace velto {

namespace {

// Covers two cases: the marker the title script logs itself, and the words osascript prints when a
// script error goes uncaught.
const QString kExecutionError = QStringLiteral("execution error");

// The logged title ends in a line break, so "MySong - Tracks\n" becomes "MySong". The suffix is
// taken out wherever it stands, not only at the end.
QString cleanedTitle(QString errorText)
{
    errorText.remove(QStringLiteral(" - Tracks"));
    errorText.remove(u'\n');
    errorText.remove(u'\r');
    return errorText;
}

// Closing waits for the calls still in flight; a registration that ran
// past its limit is left to finish while the answer goes back at once.
QCoro::Task<void> closeClient(std::shared_ptr<PtslClient> client)
{
    // The coroutine holds its own shared_ptr, which keeps the client alive until the close ends
    // even if the caller has long returned.
    co_await client->close();
}

} // namespace

QCoro::Task<std::optional<RunningDaw>> getRunningDaw(const DawDetectionService &detection)
{
    try {
        const RunningDaw running = co_await detection.detectRunningDaw();
        co_return running;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("getRunningDaw failed: ") + errorText(e), LogLevel::error);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> getDawInstalled(const DawDetectionService &detection)
{
    const InstalledDaws installed = co_await detection.detectInstalledDaws();
    switch (installed) {
    case InstalledDaws::logicOnly: co_return false;
    // With both installed the Pro Tools tiles show: the user picks the DAW
    // of a session there.
    case InstalledDaws::proToolsOnly:
    case InstalledDaws::both: co_return true;
    case InstalledDaws::none: break;
    }
    co_return std::nullopt;
}

int sampleRateFromText(const QString &text)
{
    // "48000" has a single part and gives 0; in "SR_48000_x" the parts after the second are
    // ignored.
    const QStringList parts = text.split(u'_');
    if (parts.size() < 2)
        return 0;
    bool ok = false;
    const int value = parts.at(1).toInt(&ok, 10);
    return ok ? value : 0;
}

int bitDepthFromText(const QString &text)
{
    // Any other letter left over makes the conversion fail: "Bit24Int" leaves "24Int" and gives 0.
    QString rest = text;
    rest.remove(QStringLiteral("Bit"));
    rest.remove(QStringLiteral("Float"));
    bool ok = false;
    const int value = rest.toInt(&ok, 10);
    return ok ? value : 0;
}

QCoro::Task<Json> getProToolsSessionInfo(std::shared_ptr<PtslWorker> worker, QString ptslAddress)
{
    Json result = Json::object();
    auto client = std::make_shared<PtslClient>(ptslAddress, std::move(worker));
    // Carries the kind of failure out of the catch block, because C++ allows no co_await inside a
    // handler and the close has to be awaited or spawned after it.
    bool timedOut = false;
    try {
        PTSLRepository registration(client);
        // When registration throws, the session is not asked for and the map stays empty.
        co_await registration.ensureRegistered();
        Json info = co_await client->getSessionInfo();
        result = std::move(info);
        // evaluateProToolsPoll accepts these two keys only as integers, so the PTSL texts are
        // replaced by numbers here; 0 stands for a text that could not be read.
        result["sample_rate"] = sampleRateFromText(entryText(result, "sample_rate"));
        result["bit_depth"] = bitDepthFromText(entryText(result, "bit_depth"));
    } catch (const std::exception &e) {
        timedOut = dynamic_cast<const TimeoutError *>(&e) != nullptr;
        logDebug(QStringLiteral("getProToolsSessionInfo failed: ") + errorText(e), LogLevel::error);
    }
    if (timedOut)
        spawnGuarded(closeClient(client), QStringLiteral("getProToolsSessionInfo"));
    else
        co_await client->close();
    co_return result;
}

QString logicProjectTitleScript()
{
    // The outer try catches a missing "- Tracks" window, so the script itself ends normally and
    // the logged marker is what tells callers. The nested try keeps a failed language check or a
    // cancelled dialog from ending the script before that marker is logged. While the dialog is
    // up, the script waits for the user.
    return QStringLiteral(
        "tell application \"System Events\"\n"
        "\ttell process \"Logic Pro\"\n"
        "\t\ttry\n"
        "\t\t\tlog (title of first window whose title contains \"- Tracks\")\n"
        "\t\ton error\n"
        "\t\t\ttry\n"
        "\t\t\t\tif exists (first window whose title contains \"- Pistas\" or title contains \"- Pistes\" "
        "or title contains \"- Spuren\") then\n"
        "\t\t\t\t\tdisplay dialog \"To use Velto!, make sure Logic Pro is set to English.\"\n"
        "\t\t\t\tend if\n"
        "\t\t\tend try\n"
        "\t\t\tlog \"execution error\"\n"
        "\t\tend try\n"
        "\tend tell\n"
        "end tell");
}

QCoro::Task<std::optional<QString>> readLogicSessionName(LogicProcess logic)
{
    const ScriptResult r = co_await logic.runScript(logicProjectTitleScript());
    if (r.stderrText.contains(kExecutionError))
        co_return std::nullopt;
    co_return cleanedTitle(r.stderrText);
}

QCoro::Task<QString> getLogicSessionName(LogicProcess logic)
{
    const std::optional<QString> name = co_await readLogicSessionName(logic);
    co_return name.value_or(QString());
}

QCoro::Task<std::optional<bool>> logicProjectIsOpen(LogicProcess logic)
{
    const ScriptResult r = co_await logic.runScript(logicProjectTitleScript());
    const QString firstLine = r.stderrText.section(u'\n', 0, 0);
    // Tested before the exit code: an uncaught script error also ends with a non-zero code, but it
    // does answer the question, so it gives false and not none.
    if (firstLine.contains(kExecutionError))
        co_return false;
    // A script killed at its limit, or one that ended in failure without
    // AppleScript's word, said nothing about the window.
    if (r.timedOut || r.exitCode != 0) {
        logDebug(QStringLiteral("Could not tell whether a Logic Pro project is open: the title script %1")
                     .arg(r.timedOut ? QStringLiteral("got no answer in time and was killed")
                                     : QStringLiteral("ended with exit code %1").arg(r.exitCode)),
                 LogLevel::error);
        co_return std::nullopt;
    }
    co_return true;
}

QString logicProjectPathScript()
{
    return QStringLiteral(
        "tell application \"System Events\"\n"
        "\ttell process \"Logic Pro\"\n"
        "\t\tset projectWindow to first window whose name contains \"- Tracks\"\n"
        "\t\tlog (value of attribute \"AXDocument\" of projectWindow)\n"
        "\tend tell\n"
        "end tell");
}

QString logicProjectPathFromLog(const QString &logText)
{
    QString text = logText.trimmed();
    text.remove(QStringLiteral("file://"));
    text = QUrl::fromPercentEncoding(text.toUtf8());
    if (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

QCoro::Task<std::optional<QString>> readLogicProjectPath(LogicProcess logic)
{
    ScriptResult r;
    try {
        r = co_await logic.runScript(logicProjectPathScript());
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Could not read the Logic Pro project's path: ") + errorText(e), LogLevel::error);
        co_return std::nullopt;
    }
    // This script has no try of its own, unlike the title script, so a missing window shows up as
    // a non-zero exit code.
    if (r.exitCode != 0) {
        logDebug(QStringLiteral("Could not read the Logic Pro project's path: ") +
                     (r.timedOut ? QStringLiteral("the script got no answer in time") : r.stderrText.trimmed()),
                 LogLevel::error);
        co_return std::nullopt;
    }
    const QString path = logicProjectPathFromLog(r.stderrText);
    logDebug(QStringLiteral("Logic Pro project path: ") + path);
    co_return path;
}

QCoro::Task<void> newLogicSession(LogicProcess logic)
{
    // A refused name only moves on to the next candidate; the first accepted one ends the loop, so
    // Logic Pro is not opened again under another name.
    for (const QString &name : logicProcessCandidates()) {
        QStringList args{QStringLiteral("-a"), name};
        const ProcessResult r = co_await logic.runner().run(QStringLiteral("open"), args);
        if (r.ok())
            break;
    }
    // The click runs in the background and its outcome is not returned to the caller.
    spawnGuarded(logic.runScriptUnread(QStringLiteral(
                     "tell application \"System Events\"\n"
                     "\ttell process \"Logic Pro\"\n"
                     "\t\tclick UI element \"New\" of menu \"File\" of menu bar item \"File\" of menu bar 1\n"
                     "\tend tell\n"
                     "end tell")),
                 QStringLiteral("newLogicSession"));
}

} // namespace velto
