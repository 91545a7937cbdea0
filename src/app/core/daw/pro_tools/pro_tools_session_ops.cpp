/*
 * Drives Pro Tools from outside by building AppleScript texts, running them, and combining them
 * with PTSL calls and the local server for Strip Silence. The functions in the scripts namespace
 * only assemble text; the coroutines below run it through the ProcessRunner, and most of them drop
 * the script's result. A strip run has a fixed order: the window is opened, its values are in
 * place, and then each track is selected and "Strip" clicked. That click acts on the current
 * selection, so a confirmed selection has to come before every click.
 */
#include "core/daw/pro_tools/pro_tools_session_ops.h"

#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/scripts/pro_tools_window_scripts.h"
#include "core/logging/log.h"
#include "core/repositories/local_server_api.h"
#include "core/services/applescript_runner.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace velto {

namespace {

// In milliseconds; the log text of the first failure spells this wait out as 10s, so the two
// change together.
constexpr int kSetStripRetryMs = 10'000;
const QString kOpenStripWindow =
    QStringLiteral("\t\t\tclick menu item \"Strip Silence\" of menu \"Edit\" of menu bar item \"Edit\" of menu bar 1\n");
const QString kClickStrip = QStringLiteral("\t\tclick button \"Strip\" of window \"Strip Silence\"\n");

// The item goes between the quotes unchanged, so it must not contain a double quote; callers pass
// fixed menu titles.
QString fileMenu(const QString &item)
{
    return QStringLiteral("\t\tclick menu item \"%1\" of menu \"File\" of menu bar item \"File\" of menu bar 1\n")
        .arg(item);
}

// Drops only the ScriptResult, so a non-zero exit code goes unnoticed, while an exception from
// runScript would still reach the caller. The script is taken by value because the coroutine frame
// must own it across the suspension; the runner is a reference and has to outlive the task.
QCoro::Task<void> runIgnored(QString script, ProcessRunner &runner)
{
    co_await runScript(std::move(script), runner);
}

// Selects the track and its clips; false (logged) when Pro Tools did not
// end up with exactly this track selected, so no strip acts on a stale
// selection.
QCoro::Task<bool> selectForStrip(PTSLApi &repository, QString name)
{
    co_await repository.selectTracksString(name);
    const TrackList selected = co_await repository.getSelectedTracks();
    // The size is tested first, so front() is never called on an empty list. The name must match
    // exactly, including case.
    if (selected.size() != 1 || selected.front().name != name) {
        logDebug(QStringLiteral("Strip silence skipped for ") + name + QStringLiteral(": the track could not be selected"));
        co_return false;
    }
    co_await repository.selectAllClipsOnTrack(name);
    co_return true;
}

} // namespace

namespace scripts {

QString activateApplicationScript(const QString &applicationName)
{
    return QStringLiteral("tell application ") + appleScriptString(applicationName) + QStringLiteral(" to activate");
}

QString stripSilenceOpenScript()
{
    return activateProTools() +
           inProToolsProcess(QStringLiteral("\t\tif not (exists window \"Strip Silence\") then\n") + kOpenStripWindow +
                             QStringLiteral("\t\tend if\n"));
}

// Opens the window again if it has gone since the last track, because the click on "Strip" needs
// it to exist.
QString stripSilenceStripScript()
{
    return activateProTools() +
           inProToolsProcess(QStringLiteral("\t\tif not (exists window \"Strip Silence\") then\n") + kOpenStripWindow +
                             QStringLiteral("\t\tend if\n") + kClickStrip);
}

// Only takes the window away: a click on "Strip" here would strip whatever
// is selected once more.
QString closeStripSilenceScript()
{
    // The same menu item serves for opening and closing; the exists test decides which way it
    // goes. Without the test, a window already closed would be opened here.
    return activateProTools() +
           inProToolsProcess(QStringLiteral("\t\tif (exists window \"Strip Silence\") then\n") + kOpenStripWindow +
                             QStringLiteral("\t\tend if\n"));
}

// Key strokes go to whichever application is in front, so Pro Tools is activated first; the File
// menu scripts below address its process directly and do without.
QString tracksToWindowScript()
{
    return activateProTools() + inProToolsProcess(QStringLiteral("\t\tkey code 0 using {option down}\n"
                                                                 "\t\tkey code 125 using {control down, option down, "
                                                                 "command down}\n"));
}

QString newSessionScript() { return inProToolsProcess(fileMenu(QStringLiteral("New..."))); }

QString closeSessionScript()
{
    return inProToolsProcess(fileMenu(QStringLiteral("Close Session")) +
                             QStringLiteral("\t\tclick button \"Save\" of (first window whose title is \"\")\n") +
                             fileMenu(QStringLiteral("New...")));
}

} // namespace scripts

QCoro::Task<void> focusVelto(ProcessRunner &runner)
{
    // The canonical path resolves symbolic links, so a start through a link still gives the real
    // executable's name.
    const QString name = QFileInfo(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()).fileName();
    logDebug(QStringLiteral("Bringing ") + name + QStringLiteral(" to the front"));
    const QString activate = scripts::activateApplicationScript(name);
    // Failing to come to the front is only logged, so callers carry on as if it had worked.
    try {
        co_await runScriptBounded(activate + u'\n' + activate, std::chrono::seconds(30), runner);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Could not bring ") + name + QStringLiteral(" to the front: ") + errorText(e),
                 LogLevel::error);
    }
}

QCoro::Task<QString> stripSilence(QStringList importTrackNames, PTSLApi &repository, LocalServerApi &localServer,
                               StripSilenceSettings settings, ProcessRunner &runner)
{
    // Read before any window is opened, so a failure here leaves Pro Tools' windows untouched.
    const TrackList sessionTracks = co_await repository.getAllTracks();
    QStringList ordered;
    // The session is the outer loop, which gives session order: imports B, A in a session of A, X,
    // B become A, B. Names the session does not hold drop out here.
    for (const TrackModel &track : sessionTracks)
        for (const QString &name : importTrackNames)
            if (name == track.name)
                ordered << name;

    co_await runIgnored(scripts::stripSilenceOpenScript(), runner);

    // The values are integers, so no inserted text can be mistaken for a later placeholder.
    // Settings of -40, 100, 5 and 10 give "/set_strip?x1=-40&x2=100&x3=5&x4=10".
    const QString path = QStringLiteral("/set_strip?x1=%1&x2=%2&x3=%3&x4=%4")
                             .arg(settings.threshold)
                             .arg(settings.duration)
                             .arg(settings.clipStart)
                             .arg(settings.clipEnd);
    // C++ does not allow co_await inside a catch handler, so the failure is carried out in this
    // flag and the wait and second request happen after the block.
    bool filled = false;
    try {
        co_await localServer.get(path);
        filled = true;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("set_strip failed, retrying in 10s: ") + errorText(e), LogLevel::error);
    }
    if (!filled) {
        co_await delay(kSetStripRetryMs);
        try {
            co_await localServer.get(path);
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("set_strip failed again, strip silence skipped: ") + errorText(e),
                     LogLevel::error);
            // Returns before the loop, so no track is stripped with values that were left in the
            // window.
            co_return QStringLiteral("Strip silence skipped: the local server could not set the Strip Silence "
                                     "values (") +
                errorText(e) + u')';
        }
    }

    QStringList unselected;
    for (const QString &name : ordered) {
        const bool selected = co_await selectForStrip(repository, name);
        if (selected)
            co_await runIgnored(scripts::stripSilenceStripScript(), runner);
        else
            unselected << name;
    }
    // Only failed selections are collected; a strip script that fails leaves no trace in the
    // returned text.
    if (unselected.isEmpty())
        co_return QString();
    co_return QStringLiteral("Strip silence skipped for ") + unselected.join(QStringLiteral(", ")) +
        QStringLiteral(": the track could not be selected");
}

QCoro::Task<void> externalStripSilence(PTSLApi &repository, ProcessRunner &runner)
{
    // Taken once, up front: selectForStrip replaces the selection on every pass, so reading it
    // later would lose the remaining tracks.
    const TrackList selection = co_await repository.getSelectedTracks();
    co_await runIgnored(scripts::stripSilenceOpenScript(), runner);
    for (const TrackModel &track : selection) {
        const bool selected = co_await selectForStrip(repository, track.name);
        if (!selected)
            continue;
        // The result is kept here, unlike in stripSilence, so that each track's outcome can be
        // logged. A failure does not end the loop, and a timed-out script gets its own wording in
        // place of its error output.
        const ScriptResult r = co_await runScript(scripts::stripSilenceStripScript(), runner);
        if (r.exitCode != 0 || r.hasExecutionError())
            logDebug(QStringLiteral("Strip Silence failed on \"") + track.name + QStringLiteral("\": ") +
                         (r.timedOut ? QStringLiteral("the script got no answer in time") : r.stderrText.trimmed()),
                     LogLevel::error);
        else
            logDebug(QStringLiteral("Strip Silence applied to \"") + track.name + u'"' +
                     (r.stderrText.trimmed().isEmpty()
                          ? QString()
                          : QStringLiteral(" (the script said: ") + r.stderrText.trimmed() + u')'));
    }
}

QCoro::Task<void> closeStripSilence(ProcessRunner &runner)
{
    co_await runIgnored(scripts::closeStripSilenceScript(), runner);
}

QCoro::Task<void> tracksToWindow(ProcessRunner &runner)
{
    co_await runIgnored(scripts::tracksToWindowScript(), runner);
}

QCoro::Task<void> setTrackHeight(int steps, ProcessRunner &runner)
{
    co_await runIgnored(scripts::trackHeightScript(steps), runner);
}

QCoro::Task<void> newSession(ProcessRunner &runner) { co_await runIgnored(scripts::newSessionScript(), runner); }

QCoro::Task<void> closeSession(ProcessRunner &runner) { co_await runIgnored(scripts::closeSessionScript(), runner); }

int getNumberOfRoutesThatContainString(const RouteOutputList &routes, const QString &text)
{
    int count = 0;
    for (const RouteOutput &route : routes) {
        const QString name = route.getDisplayName();
        // The exact match is tested first, since it would also pass startsWith and be counted.
        // With "Out 10", "Out 11", "Out 1", "Out 12" and the text "Out 1" the result is 2; without
        // the "Out 1" entry it would be 3.
        if (name == text)
            return count;
        if (name.startsWith(text))
            ++count;
    }
    return count;
}

} // namespace velto
