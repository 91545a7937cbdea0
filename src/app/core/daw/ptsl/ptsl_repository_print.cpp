// PTSLRepository's print: bouncing one print in every audio format, and the
// wait for each bounce to end with a written file.

#include "core/daw/ptsl/ptsl_repository.h"

#include "core/daw/pro_tools/bounce_completion.h"
#include "core/daw/pro_tools/bounce_formats.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/future_wait.h"
#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "platform/notifications.h"

#include <QFileInfo>
#include <QPromise>

namespace velto {

namespace {

constexpr int kBeforeBouncesMs = 1'000;
constexpr int kBeforeEachBounceMs = 1'000;
constexpr int kBetweenFormatsMs = 300;
constexpr int kAfterLastFormatMs = 1'000;
// A real-time bounce whose countdown ran out: how long the ExportMix call
// may still take, and how long the file may take to settle.
constexpr int kOnlineCallGraceMs = 10'000;
constexpr int kOnlineStableTimeoutMs = 30'000;

const QString kBouncingTitle = QStringLiteral("Kestro is bouncing");
const QString kOnline = QStringLiteral("TB_False");
const QString kOffline = QStringLiteral("TB_True");

// The mix source list of ExportMix; none for a source that is neither a bus
// nor an output.
std::optional<Json> mixSourceListFor(const std::optional<RouteOutput> &route)
{
    if (!route || !route->type)
        return std::nullopt;
    const char *sourceType = nullptr;
    if (*route->type == u"bus")
        sourceType = "Bus";
    else if (*route->type == u"out")
        sourceType = "Output";
    else
        return std::nullopt;
    Json entry;
    entry["source_type"] = sourceType;
    entry["name"] = route->getDisplayName();
    return Json::array({entry});
}

// "TB_False" (a real-time bounce) for the online method or when one of the
// tracks is online; "TB_True" otherwise.
QString offlineFlag(Method method, const QStringList &names, const QStringList &onlineTracks)
{
    if (method == Method::online)
        return kOnline;
    for (const QString &name : names)
        if (onlineTracks.contains(name))
            return kOnline;
    return kOffline;
}

QCoro::Task<void> setTrackState(PtslClient &client, bool solo, bool enabled, QStringList names)
{
    try {
        if (solo)
            co_await client.setTrackSoloState(enabled, names);
        else
            co_await client.setTrackMuteState(enabled, names);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error: ") + errorText(e));
    }
}

// Runs a real-time ExportMix beside the watch of the bounce window and
// hands its outcome to the promise; a failure of the call is only logged.
QCoro::Task<void> runOnlineExportMix(std::shared_ptr<PtslClient> client, QString fileName,
                                     Json mixSourceList, Json settings,
                                     std::optional<Json> timelineSelection,
                                     std::shared_ptr<QPromise<ExportMixOutcome>> outcome)
{
    try {
        const ExportMixOutcome result = co_await client->exportMix(fileName, mixSourceList, settings,
                                                                   kOnline, timelineSelection);
        outcome->addResult(result);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("online exportMix: ") + errorText(e));
    }
    outcome->finish();
}

// Whether ExportMix sets this stored selection before bouncing.
bool appliesSelection(const std::optional<Json> &selection)
{
    return selection && !selection->is_null() && !selection->empty();
}

// The MP3 dialog's confirmation runs on its own: it keeps the runner.
QCoro::Task<void> confirmMp3MetadataDialogOn(std::shared_ptr<ProcessRunner> runner)
{
    co_await confirmMp3MetadataDialog(*runner);
}

// Puts back the selection read before the print when the print applied its
// own.
QCoro::Task<void> restoreSelection(PTSLRepository &repository, bool recall, Json selection)
{
    if (!recall)
        co_return;
    try {
        co_await repository.setTimelineToSelection(std::move(selection));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error: ") + errorText(e));
    }
}

using BounceAttempt = PTSLRepository::BounceAttempt;

BounceAttempt attemptFailed(QString error)
{
    return BounceAttempt{BounceAttempt::Status::failed, std::move(error)};
}

BounceAttempt refusal(const QString &fileName, const ExportMixOutcome &outcome)
{
    return attemptFailed(QStringLiteral("Pro Tools refused to bounce \"%1\": %2")
                             .arg(fileName, outcome.error.isEmpty() ? QStringLiteral("no mix source was accepted")
                                                                    : outcome.error));
}

// The file asked for is there, holds something and is new or changed since
// the bounce began (a file of the same name from an earlier export is not
// this bounce).
BounceAttempt writtenOrNot(const QString &filePath, const QString &fileName, const QString &callNote,
                           const BounceFolderState &before)
{
    const QFileInfo file(filePath);
    QString problem;
    if (!file.exists())
        problem = QStringLiteral("The bounce \"%1\" was not written: %2 never appeared");
    else if (file.size() <= 0)
        problem = QStringLiteral("The bounce \"%1\" was not written: %2 stayed empty");
    else if (!before.isNewOrChanged(filePath))
        problem = QStringLiteral("The bounce \"%1\" was not written: %2 is unchanged since before the bounce");
    else
        return BounceAttempt{};
    QString text = problem.arg(fileName, filePath);
    if (!callNote.isEmpty())
        text += QStringLiteral(" (ExportMix: ") + callNote + u')';
    return attemptFailed(text);
}

} // namespace

struct PTSLRepository::BounceJob {
    bool solo = true;
    QStringList stateNames; // soloed or muted for the bounce
    QStringList undoNames;  // set back to off afterwards: those that were off before the print
    QString fileName;
    QString notice;
    QString offline;
    Json settings;
    Json mixSourceList;
    std::optional<Json> timelineSelection;
};

struct PTSLRepository::BounceStep {
    BounceAttempt attempt;
    QString path;
};

QCoro::Task<QString> PTSLRepository::bouncePath(Json settings, QString fileName)
{
    QString folder;
    if (json::stringOr(settings, "file_destination") == u"EM_FD_SessionFolder") {
        if (!m_sessionFolder) {
            const Json info = co_await m_client->getSessionInfo();
            const QString sessionPath = json::stringOr(info, "session_path");
            if (sessionPath.isEmpty())
                throw PrintBounceError(QStringLiteral("Pro Tools did not give the session's path"));
            m_sessionFolder = QFileInfo(sessionPath).path();
        }
        folder = *m_sessionFolder + QStringLiteral("/Bounced Files/");
    } else {
        folder = json::stringOr(settings, "location_directory");
        if (folder.isEmpty())
            throw PrintBounceError(QStringLiteral("No folder is chosen for the bounced files"));
    }
    co_return folder + fileName + bounceFileExtension(settings);
}

QCoro::Task<PTSLRepository::BounceStep> PTSLRepository::bounceOne(BounceJob job, StopToken stop)
{
    BounceStep step;
    co_await setTrackState(*m_client, job.solo, true, job.stateNames);
    if (m_notifications)
        m_notifications->show(kBouncingNotificationId, kBouncingTitle, job.notice);
    try {
        co_await delay(kBeforeEachBounceMs);
        step.path = co_await bouncePath(job.settings, job.fileName);
        logDebug(QStringLiteral("DEBUG: Final print file path: ") + step.path);
        if (json::stringOr(job.settings, "audio_format") == u"EM_MP3")
            spawnGuarded(confirmMp3MetadataDialogOn(m_runner), QStringLiteral("confirmMp3MetadataDialog"));
        step.attempt = co_await exportMixAndWait(step.path, job.settings, stop, job.mixSourceList,
                                                  job.fileName, job.offline, job.timelineSelection);
    } catch (const std::exception &e) {
        step.attempt = attemptFailed(QStringLiteral("Bouncing \"%1\" failed: %2").arg(job.fileName, errorText(e)));
    }
    if (m_notifications)
        m_notifications->close(kBouncingNotificationId);
    // Undone whatever happened, so a failed or cancelled bounce leaves every
    // track soloed or muted only as the user had it.
    if (!job.undoNames.isEmpty())
        co_await setTrackState(*m_client, job.solo, false, job.undoNames);
    co_return step;
}

QCoro::Task<PTSLRepository::BounceAttempt>
PTSLRepository::exportMixAndWait(QString filePath, Json settings, StopToken stop,
                                  Json mixSourceList, QString fileName, QString offlineBounce,
                                  std::optional<Json> timelineSelection)
{
    const QFileInfo target(filePath);
    const QString folder = target.path();
    const QString prefix = target.completeBaseName();
    const BounceFolderState before = BounceFolderState::read(folder, prefix);

    if (offlineBounce != kOnline) {
        const ExportMixOutcome outcome =
            co_await m_client->exportMix(fileName, mixSourceList, settings, offlineBounce, timelineSelection);
        if (outcome.status == ExportMixOutcome::Status::refused)
            co_return refusal(fileName, outcome);
        // After a time-out Pro Tools may still be writing: the file decides.
        co_await waitForBounceFileStable(folder, prefix, kDefaultBounceStableTimeoutMs, before);
        co_return writtenOrNot(filePath, fileName, outcome.accepted() ? QString() : outcome.error, before);
    }

    auto call = std::make_shared<QPromise<ExportMixOutcome>>();
    call->start();
    QFuture<ExportMixOutcome> called = call->future();
    spawnGuarded(runOnlineExportMix(m_client, fileName, mixSourceList, settings, timelineSelection, call),
                 QStringLiteral("online exportMix"));

    const OnlineBounceWatch watch = co_await awaitOnlineBounce(stop, *m_runner);
    if (stop.stop_requested())
        co_return BounceAttempt{BounceAttempt::Status::cancelled, QString()};

    if (watch.countdownSeen) {
        if (!called.isFinished())
            co_await waitForFuture(called, pacedMs(kOnlineCallGraceMs));
    } else {
        // Without a countdown the end of the bounce is unknown: wait for the
        // call itself (it has its own limit) or for the file to settle, so
        // that the solo or mute stays in place while Pro Tools records.
        logDebug(QStringLiteral("No bounce countdown seen — waiting for ExportMix or a settled file"));
        SizeSettling settling;
        while (!called.isFinished()) {
            if (stop.stop_requested()) {
                logDebug(QStringLiteral("Online bounce cancelled — stopping Pro Tools bounce (Escape)"));
                co_await stopProToolsBounce(*m_runner);
                co_return BounceAttempt{BounceAttempt::Status::cancelled, QString()};
            }
            if (settling.add(before.changedSize(folder, prefix)))
                break;
            co_await waitForFuture(called, pacedMs(kBounceStableReadingMs));
        }
    }

    QString callNote;
    if (called.isFinished() && called.resultCount() > 0) {
        const ExportMixOutcome outcome = called.result();
        if (outcome.status == ExportMixOutcome::Status::refused)
            co_return refusal(fileName, outcome);
        if (!outcome.accepted())
            callNote = outcome.error;
    }
    co_await waitForBounceFileStable(folder, prefix, kOnlineStableTimeoutMs, before);
    co_return writtenOrNot(filePath, fileName, callNote, before);
}

QCoro::Task<PrintBounceResult> PTSLRepository::exportMix(ExportDataModel exportData, PrintModel print,
                                                          StopToken stop)
{
    using Ending = PrintBounceResult::Ending;
    PrintBounceResult result;
    m_sessionFolder.reset();

    // Preparation: reads only, so a failure here changes nothing. Only a
    // print that applies its stored selection changes Pro Tools' timeline
    // selection, so only then is the selection read, to be put back after.
    Json currentSelection;
    PrintTrackFacts facts;
    if (!exportData.timelineRecall) {
        print.selectionTimeline.reset();
        result.dropSelectionTimeline = true;
    }
    const bool restoresSelection = exportData.timelineRecall && print.selected && appliesSelection(print.selectionTimeline);
    const QStringList &onlineTracks = facts.online;
    try {
        if (restoresSelection) {
            currentSelection = co_await getSelectionTimeline();
            logDebug(QStringLiteral("Current Timeline: ") + json::dump(currentSelection));
        }
        facts = co_await getPrintTrackFacts();
        co_await ensureRegistered();
    } catch (const std::exception &e) {
        result.ending = Ending::failed;
        result.error = QStringLiteral("Could not prepare the print \"%1\": %2").arg(print.name, errorText(e));
        co_return result;
    }
    logDebug(QStringLiteral("print: %1, selection: %2")
                 .arg(print.name, print.selectionTimeline ? json::dump(*print.selectionTimeline)
                                                          : QStringLiteral("null")));

    const QList<BounceFormat> formats = bounceFormats(exportData);
    const std::optional<Json> mixSources = mixSourceListFor(exportData.routeOutput);
    logDebug(QStringLiteral("mix source: ") + (mixSources ? json::dump(*mixSources) : QStringLiteral("[]")));
    logDebug(QStringLiteral("routeOutput: ")
             + (exportData.routeOutput ? json::dump(exportData.routeOutput->toJson()) : QStringLiteral("null")));

    QStringList trackNames;
    for (const auto &track : print.tracks)
        if (track.selected)
            trackNames << track.name;

    if (!print.selected) {
        result.ending = Ending::skipped;
        co_return result;
    }
    if (!mixSources) {
        const QString source = exportData.routeOutput ? exportData.routeOutput->getDisplayName() : QString();
        result.ending = Ending::failed;
        result.error = source.isEmpty()
            ? QStringLiteral("Print \"%1\" was not bounced: no mix source is chosen").arg(print.name)
            : QStringLiteral("Print \"%1\" was not bounced: its mix source \"%2\" is neither a bus nor an output")
                  .arg(print.name, source);
        co_return result;
    }

    // The solo or mute a bounce sets is taken back only on the tracks where
    // it was off before the print: a track the user had muted or soloed
    // stays so.
    const auto wasOff = [&](const QStringList &names) {
        QStringList off;
        for (const QString &name : names) {
            const TrackMixState mix = facts.mix.value(name);
            if (!(print.isSetSoloExport ? mix.soloed : mix.muted))
                off << name;
        }
        return off;
    };

    // Once a bounce has begun, Pro Tools' selection may be the print's: it
    // is put back whichever way the print ends.
    bool bounceBegun = false;
    std::exception_ptr failure;
    try {
        co_await delay(kBeforeBouncesMs);
        const QString suffixPart = QStringLiteral(" (%1)");
        for (qsizetype f = 0; f < formats.size() && result.ending == Ending::done; ++f) {
            const BounceFormat &format = formats[f];
            if (stop.stop_requested()) {
                logDebug(QStringLiteral("Bounce cancelled — skipping remaining formats for ") + print.name);
                result.ending = Ending::cancelled;
                break;
            }
            logDebug(QStringLiteral("DEBUG: Processing format %1/%2: %3")
                         .arg(f + 1).arg(formats.size()).arg(format.describe()));
            const QString noticeSuffix = format.suffix.isEmpty() ? QString() : suffixPart.arg(format.suffix);

            QList<BounceJob> jobs;
            if (!print.format.individualTracks) {
                logDebug(QStringLiteral("trackNames: ") + trackNames.join(QStringLiteral(", ")));
                BounceJob job;
                job.stateNames = trackNames;
                job.undoNames = wasOff(trackNames);
                job.fileName = clampBounceName(joinNameParts({exportData.baseFileName, print.name, format.suffix}),
                                               format.suffix);
                job.notice = QStringLiteral("Bouncing ") + print.name + noticeSuffix;
                job.offline = offlineFlag(exportData.method, trackNames, onlineTracks);
                jobs.append(job);
            } else {
                for (const auto &track : print.tracks) {
                    if (!track.selected)
                        continue;
                    BounceJob job;
                    job.stateNames = QStringList{track.name};
                    // Solo mode takes back this track's solo; mute mode
                    // un-mutes every track of the print.
                    job.undoNames = wasOff(print.isSetSoloExport ? job.stateNames : trackNames);
                    job.fileName = clampBounceName(
                        joinNameParts({exportData.baseFileName, print.name, track.name, format.suffix}),
                        format.suffix);
                    job.notice = QStringLiteral("Bouncing track %1 of %2").arg(track.name, print.name) + noticeSuffix;
                    job.offline = offlineFlag(exportData.method, job.stateNames, onlineTracks);
                    jobs.append(job);
                }
            }

            for (BounceJob &job : jobs) {
                if (print.format.individualTracks && stop.stop_requested()) {
                    logDebug(QStringLiteral("Bounce cancelled — skipping remaining tracks for ") + print.name);
                    result.ending = Ending::cancelled;
                    break;
                }
                job.solo = print.isSetSoloExport;
                job.settings = bounceSettings(exportData, format, print.format.channel, job.fileName);
                job.mixSourceList = *mixSources;
                job.timelineSelection = print.selectionTimeline;
                bounceBegun = true;
                const BounceStep step = co_await bounceOne(job, stop);
                if (step.attempt.status == BounceAttempt::Status::written) {
                    result.paths << step.path;
                } else if (step.attempt.status == BounceAttempt::Status::cancelled) {
                    result.ending = Ending::cancelled;
                    break;
                } else {
                    logDebug(QStringLiteral("Error: ") + step.attempt.error);
                    result.ending = Ending::failed;
                    result.error = step.attempt.error;
                    break;
                }
            }
            if (result.ending != Ending::done)
                break;

            if (f + 1 < formats.size()) {
                co_await delay(kBetweenFormatsMs);
                logDebug(QStringLiteral("DEBUG: Completed format %1/%2, moving to next format...")
                             .arg(f + 1).arg(formats.size()));
            } else {
                co_await delay(kAfterLastFormatMs);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (bounceBegun || result.ending == Ending::done)
        co_await restoreSelection(*this, restoresSelection, currentSelection);
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

} // namespace velto
