/*
 * Drives Logic Pro's bounce and export windows by filling AppleScript templates with the export
 * settings and running them through LogicProcess. For a bounce, the window is opened with its
 * range, the format is set, the bounce is started, and its end is then found by probing. Those
 * steps are awaited one by one, so each script has ended before the next begins. The export
 * without the master differs: its scripts are only started, and the functions return while they
 * may still be running. Both waiting functions share one polling loop and differ in its first
 * pause and its stop token.
 */
#include "core/daw/logic/logic_bounce_windows.h"

#include "core/daw/logic/logic_print_steps.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/scripts/logic_window_scripts.h"
#include "core/daw/scripts/pro_tools_bounce_scripts.h"
#include "core/services/applescript_runner.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"

#include <QElapsedTimer>

#include <chrono>

namespace velto {

namespace {

// The script builders take their switches as 1 or 0.
int flag(bool value) { return value ? 1 : 0; }

// Fire and forget: the caller goes on at once, and `where` labels the spawned task.
void startUnread(const QString &script, const QString &where, LogicProcess logic)
{
    spawnGuarded(logic.runScriptUnread(script), where);
}

constexpr int kBounceFirstLookMs = 2000;
// This pause comes on top of the probe's own time: a probe that takes 200 ms gives a look about
// every 500 ms.
constexpr int kBounceLookMs = 300;

} // namespace

QCoro::Task<void> openBouncePcm(ExportDataModel perFormat, QString localServer, LogicProcess logic)
{
    // The range has to be dealt with before the script below fills in the rest of the bounce
    // settings, hence the await.
    co_await openBounceWithRange(localServer, perFormat.timeRangeOn, perFormat.timeRangeStart, perFormat.timeRangeEnd,
                                 logic.runner());
    const QString script = scripts::buildOpenBouncePcmScript(
        scripts::logicMethodItem(perFormat.method), flag(perFormat.bounceSecondCyclePass),
        flag(perFormat.includeAudioTail), scripts::logicNormalizeItem(perFormat.normalize));
    co_await logic.runScriptUnread(script);
}

QCoro::Task<void> setPcmParams(ExportDataModel perFormat, Channel channel, LogicProcess logic)
{
    // MP3 takes a path of its own, which uses the quality alone; bit depth, sample rate, channel
    // format and the add-to-project switch are not read for it.
    if (perFormat.audioFormat == AudioFormat::mp3) {
        co_await setMp3Parameters(perFormat.mp3Quality, logic);
        co_return;
    }
    const QString script = scripts::buildSetPcmParamsScript(
        scripts::logicFileTypeText(perFormat.audioFormat), scripts::logicBitDepthText(perFormat.bitDepth),
        scripts::logicSampleRateText(perFormat.sampleRate), scripts::logicChannelFormatText(channel),
        flag(perFormat.addToProject));
    co_await logic.runScriptUnread(script);
}

QCoro::Task<void> setMp3Parameters(MP3Quality quality, LogicProcess logic)
{
    // The pair comes back as stereo, mono, but the script builder takes mono first, so keep the
    // names matched when changing either line.
    const auto [stereo, mono] = scripts::logicMp3BitRates(quality);
    const QString script = scripts::buildSetMp3ParametersScript(mono, stereo);
    co_await logic.runScriptUnread(script);
}

QCoro::Task<void> startBounce(QString fileName, QString folder, LogicProcess logic)
{
    const QString script = scripts::buildStartBounceScript(fileName, folder);
    co_await logic.runScriptUnread(script);
}

namespace {

// Looks every 0.3 s, after `firstLookMs`, until a look finds the bounce
// over, a stop is requested, looks keep failing or `limitMs` went by.
QCoro::Task<LogicBounceWait> lookUntilOver(StopToken stop, LogicProcess logic, int limitMs, int firstLookMs)
{
    // The budget is the time that went by, the probes' own time included,
    // not only the pauses between them.
    QElapsedTimer clock;
    // Started before the first pause, so that pause also counts against the limit.
    clock.start();
    const qint64 budgetMs = pacedLimitMs(limitMs);
    LogicBounceWait wait;
    int failedInARow = 0;
    if (firstLookMs > 0)
        co_await delay(firstLookMs);
    const QString probe = scripts::logicBounceProbeScript();
    while (true) {
        // A stop is read once per round, before the probe. One that arrives during a probe or a
        // pause takes effect at the next round, unless that probe ends the wait first.
        if (stop.stop_requested()) {
            wait.end = LogicBounceEnd::cancelled;
            co_return wait;
        }
        // Only an answer that names the end counts as the end: a probe that
        // failed, was killed or answered neither way leaves it open.
        QString failure;
        try {
            const ScriptResult r = co_await logic.runScript(probe, std::chrono::milliseconds(kBounceProbeLimitMs));
            // The script reports through the error stream, so text there is normal; the marker in
            // it decides, and only together with exit code 0.
            if (r.exitCode == 0 && r.stderrText.contains(QStringView(scripts::kBounceDoneMarker))) {
                wait.end = LogicBounceEnd::done;
                co_return wait;
            }
            // Neither marker counts as a failure even after a clean exit: code 0 with an empty
            // stream is recorded as "exit code 0".
            if (r.exitCode != 0 || !r.stderrText.contains(QStringView(scripts::kBouncingMarker)))
                failure = r.stderrText.trimmed().isEmpty() ? QStringLiteral("exit code %1").arg(r.exitCode)
                                                           : r.stderrText.trimmed();
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        if (failure.isEmpty()) {
            // Only an unbroken row of failures ends the wait, so failure, answer, failure leaves
            // the count at 1. lastFailure is kept even when a later probe answers.
            failedInARow = 0;
        } else {
            logDebug(QStringLiteral("Logic bounce probe failed: ") + failure);
            wait.lastFailure = failure;
            if (++failedInARow >= kBounceProbeFailuresInARow) {
                wait.end = LogicBounceEnd::unanswered;
                co_return wait;
            }
        }
        // Checked after the probe, so at least one probe runs however small the limit, unless a
        // stop was requested, and a bounce found done in the last round is still reported as done.
        // The wait can therefore overrun its limit by the length of a pause and a probe.
        if (clock.elapsed() >= budgetMs) {
            wait.end = LogicBounceEnd::timeLimit;
            co_return wait;
        }
        co_await delay(kBounceLookMs);
    }
}

} // namespace

QCoro::Task<LogicBounceWait> checkIfBounceIsDone(StopToken stop, LogicProcess logic, int limitMs)
{
    co_return co_await lookUntilOver(std::move(stop), std::move(logic), limitMs, kBounceFirstLookMs);
}

QCoro::Task<LogicBounceWait> waitForStoppedBounce(LogicProcess logic, int limitMs)
{
    // The fresh token is tied to no stop request, so the request that stopped the bounce cannot
    // cut this wait short. With a first pause of 0 the probe runs at once.
    co_return co_await lookUntilOver(StopToken(), std::move(logic), limitMs, 0);
}

QCoro::Task<void> setClickStripMuted(bool muted, LogicProcess logic)
{
    const QString script = scripts::buildClickStripMuteScript(muted);
    co_await logic.runScriptUnread(script);
}

QCoro::Task<void> deselectAll(LogicProcess logic)
{
    const QString script = scripts::logicDeselectAllScript();
    co_await logic.runScriptUnread(script);
}

QCoro::Task<void> selectTracks(QStringList names, LogicProcess logic)
{
    const QString script = scripts::buildSelectTracksScript(names);
    co_await logic.runScriptUnread(script);
}

// Returning does not mean that the window is open, only that its script was started.
void openExportMulti(LogicProcess logic)
{
    startUnread(scripts::logicOpenExportMultiScript(), QStringLiteral("openExportMulti"), logic);
}

void openExportSingle(LogicProcess logic)
{
    startUnread(scripts::logicOpenExportSingleScript(), QStringLiteral("openExportSingle"), logic);
}

QString withoutMasterMp3Warning()
{
    return QStringLiteral("Logic exports selected tracks without the master as WAVE only; MP3 was not written.");
}

QCoro::Task<void> setAndStartBounceWithoutMaster(ExportDataModel exportData, PrintModel print, LogicProcess logic)
{
    // The functions that open the export window do not wait for it, so this pause leaves it time
    // to appear before the values are sent.
    co_await delay(400);
    if (exportData.audioFormat == AudioFormat::mp3)
        logDebug(QStringLiteral("Logic without-master export has no MP3 option — exporting WAV instead"));
    scripts::ExportWithoutMasterValues values;
    values.fileType = scripts::logicFileTypeText(exportData.audioFormat);
    values.bitDepth = scripts::logicBitDepthText(exportData.bitDepth);
    values.bypassEffects = flag(exportData.bypassEffects);
    values.audioTail = flag(exportData.includeAudioTail);
    values.automation = flag(exportData.includeAutomations);
    values.normalizeItem = scripts::logicNormalizeItem(exportData.normalize);
    values.addToProject = flag(exportData.addToProject);
    // Joined without a separator: "Song_" and "Mix" give "Song_Mix", so any separator must already
    // be in the base name.
    values.customText = exportData.baseFileName + print.name;
    values.folder = exportData.location ? exportData.location->customDirectory : QString();
    const QString script = scripts::buildExportWithoutMasterScript(values);
    // Awaiting this function covers the pause and the start of the script, not the export itself;
    // its end has to be waited for separately.
    startUnread(script, QStringLiteral("setAndStartBounceWithoutMaster"), logic);
    logDebug(script);
}

} // namespace velto
