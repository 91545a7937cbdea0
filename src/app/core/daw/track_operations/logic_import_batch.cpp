/*
 * Splits the import list into groups that share category, routing destination and source folder,
 * and posts each group to the local server as one JSON body. The readiness check, the numbering of
 * repeated names and the preparation of Logic Pro's windows must come first, in that order. An
 * exception from the requests is held back until the closing request has been sent, and is then
 * thrown again. Clip renaming and strip silence run only after imports that neither failed nor
 * were stopped.
 */
#include "core/daw/track_operations/logic_import_batch.h"

#include "core/daw/windows/daw_window_operations.h"
#include "core/daw/logic/logic_automation_readiness.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/track_operations/color_data.h"
#include "core/daw/track_operations/color_translation.h"
#include "core/daw/track_operations/track_groups.h"
#include "core/logging/log.h"
#include "core/repositories/local_server_api.h"
#include "core/utils/errors.h"

#include <exception>

namespace velto {

namespace {

const QString kNoColor = QStringLiteral("2");

// Tracks without an output route share the key "", so they form a group of their own and are sent
// with an empty "routing_destination".
QString logicDestinationKey(const Instrument &track)
{
    return track.outputRoute ? track.outputRoute->getDisplayName() : QString();
}

QString filePath(const Instrument &track)
{
    return track.file ? fileDisplayPath(*track.file) : QString();
}

// The path is cut before its last slash: "/a/b/kick.wav" gives "/a/b". A path without a slash
// gives "".
QString sourceFolder(const Instrument &track)
{
    const QString path = filePath(track);
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

// The audio operation as the local server names it.
QString logicAudioOperation(LogicAudioOperation operation)
{
    return operation == LogicAudioOperation::change ? QStringLiteral("change") : QStringLiteral("convert");
}

// The body of one "/import_audio_logic" request for one category,
// destination and source folder.
Json logicImportBody(const InstrumentList &group, const QString &destination, const LogicImportSettings &settings)
{
    Json trackPaths = Json::array();
    QString color = kNoColor;
    for (const Instrument &track : group) {
        Json entry = Json::object();
        entry["path"] = filePath(track);
        entry["name"] = track.name;
        entry["file_name"] = track.oldName;
        trackPaths.push_back(std::move(entry));
        // A request has room for one colour, so each track overwrites it and the last track of the
        // group decides.
        color = logicColorIndex(track.color);
    }
    Json body = Json::object();
    body["track_paths"] = std::move(trackPaths);
    body["color"] = color;
    body["routing_destination"] = destination;
    body["audio_operation"] = logicAudioOperation(settings.importSettingsLogic);
    body["color_option"] = settings.colorCodeSettingsLogic;
    return body;
}

} // namespace

QString logicColorIndex(quint32 color)
{
    if (color == kBlack)
        return kNoColor;
    // Logic Pro's own palette is asked first. A colour found only in the Pro Tools palette takes
    // two steps, from colour to cell and from cell to Logic Pro index; a cell without an index
    // ends at "2".
    const auto &indices = logicPaletteIndices();
    if (const auto it = indices.constFind(color); it != indices.cend())
        return *it;
    const auto &cells = proToolsPaletteCells();
    if (const auto cell = cells.constFind(color); cell != cells.cend())
        return proToolsColorsToLogic().value(*cell, kNoColor);
    return kNoColor;
}

// The lists and settings are taken by value, so the coroutine owns them across its waits.
// `localServer`, `presenter` and `progress` are references and must outlive the task.
QCoro::Task<LogicImportResult> addTrackInBatchLogic(QStringList categoryNames, LogicImportSettings settings,
                                                    InstrumentList tracks, LocalServerApi &localServer,
                                                    EnginePresenter &presenter, LogicImportProgress &progress, LogicProcess logic,
                                                    StopToken stop)
{
    const bool ready = co_await ensureLogicAutomationReady(presenter, logic);
    if (!ready) {
        progress.reportMessage(QStringLiteral(
            "Import cancelled — Velto can't control Logic Pro. Fix the permissions shown and try again."));
        co_return LogicImportResult{LogicImportResult::Status::automationRefused};
    }

    // Has to come before the groups are built, since they copy the tracks and the request bodies
    // take their names from those copies.
    progress.namesGiven(makeInstrumentNamesUnique(tracks));
    co_await reopenLogic(logic);
    co_await createNewTrackDialog(logic);
    co_await closeMixerLogic(logic);
    progress.resetProgress();
    progress.reportMessage(QStringLiteral("Importing your audio files into Logic Pro..."));
    progress.reportDone(false);

    // A failed request still has Logic Pro's palette closed and the helper
    // track removed before the failure goes on.
    std::exception_ptr failure;
    try {
        for (const QString &category : categoryNames) {
            if (stop.stop_requested())
                break;
            const QList<qsizetype> inCategory = tracksOfCategory(tracks, category);
            if (inCategory.isEmpty())
                continue;

            // A category with two destinations, the first of them fed from two folders and the
            // second from one, sends three requests.
            for (const TrackGroup &destinationGroup : groupBy(tracks, inCategory, logicDestinationKey)) {
                for (const TrackGroup &folderGroup : groupBy(tracks, destinationGroup.positions, sourceFolder)) {
                    // The break leaves only the folder loop. Later destinations stop here too
                    // before they send anything, and the category loop then ends at its own check.
                    if (stop.stop_requested())
                        break;
                    InstrumentList group;
                    for (qsizetype p : folderGroup.positions)
                        group.append(tracks[p]);
                    const Json body = logicImportBody(group, destinationGroup.key, settings);
                    co_await localServer.post(QStringLiteral("/import_audio_logic"), body);
                }
            }
        }
    } catch (...) {
        // C++ allows no co_await inside a handler, so the exception is stored and the closing
        // request follows after the block.
        failure = std::current_exception();
    }

    try {
        co_await localServer.post(QStringLiteral("/close_color_palette_and_delete_first_track"));
    } catch (const std::exception &e) {
        // With no earlier failure this error is the one to report. Otherwise it is only logged, so
        // that it does not hide the first.
        if (!failure)
            throw;
        logDebug(QStringLiteral("Closing the Logic import after a failure failed too: ") + errorText(e));
    }
    if (failure)
        std::rethrow_exception(failure);

    // Read once, so that both follow-up steps and the returned status agree even if a stop arrives
    // while they run.
    const bool stopped = stop.stop_requested();
    if (!stopped && settings.clipRenameSettingsLogic == RenameOption::renameClip)
        co_await localServer.post(QStringLiteral("/rename_clips_logic"));
    if (!stopped && settings.isStripSilenceActive)
        co_await stripSilenceLogicPro(settings.strip, localServer);
    progress.reportDone(true);
    co_return LogicImportResult{stopped ? LogicImportResult::Status::stopped : LogicImportResult::Status::imported};
}

} // namespace velto
