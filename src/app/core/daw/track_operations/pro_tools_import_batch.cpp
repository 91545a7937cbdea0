/*
 * Drives a batched import into the open Pro Tools session: addTrackInBatch builds one BatchRun
 * from its arguments and hands it by reference to importCategory and importTypeGroup, which split
 * the track list further at each level. A type group becomes one or more import requests, and
 * their outcomes flow back into the run as new names, failures, chain ends and tracks to colour.
 * The folder inputs have to be read before the first category, because resolveDestination looks
 * them up. The steps are awaited one after another, so no two of them touch the run at once.
 * makeInstrumentNamesUnique stands apart from the run and works on its caller's list.
 */
#include "core/daw/track_operations/pro_tools_import_batch.h"

#include "core/daw/pro_tools/pro_tools_import.h"
#include "core/daw/pro_tools/pro_tools_io.h"
#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/track_operations/color_translation.h"
#include "core/daw/track_operations/track_groups.h"
#include "core/daw/windows/daw_window_operations.h"
#include "core/utils/delay.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace velto {

namespace {

// Group key of the tracks without an output route. It goes through resolveDestination like a real
// route name, so it also serves as the chain key and as the first track to select when tracks go
// into folders.
const QString kDefaultDestination = QStringLiteral("default");

// The display name is both the grouping key and the text compared with the folder names and
// inputs, so routes that display alike fall into one group.
QString proToolsDestinationKey(const Instrument &track)
{
    return track.outputRoute ? track.outputRoute->getDisplayName() : kDefaultDestination;
}

// The track an import for this destination selects first: a routing folder
// named like it gives its input, a folder whose input it is gives the
// folder; otherwise the destination itself.
QString resolveDestination(const QString &key, const FolderInputs &folders)
{
    // The first pair that matches decides, and the folder name is tested before the input. With
    // the pair Drums and Bus 1, the key "Drums" gives "Bus 1" and the key "Bus 1" gives "Drums".
    for (const auto &[folder, input] : folders) {
        if (folder == key)
            return input;
        if (input == key)
            return folder;
    }
    return key;
}

} // namespace

Json ImportGroupError::toJson() const
{
    Json j = Json::object();
    j["name"] = name;
    j["error"] = error;
    return j;
}

QString getInstrumentTypeNamebyId(const QString &typeId, const InstrumentClassList &categories)
{
    for (const auto &category : categories)
        for (const auto &type : category.types)
            if (type.id == typeId)
                return type.name;
    // importTypeGroup compares its answer with this exact text to fall back to the id, so the two
    // literals have to stay equal.
    return QStringLiteral("Unknown");
}

QString stereoPairBase(const QString &baseName)
{
    // Both suffixes are two characters long, so one chop fits either. A name such as "Piano.Left"
    // does not end in one of them and keeps its full length.
    if (baseName.endsWith(QLatin1String(".L"), Qt::CaseInsensitive) ||
        baseName.endsWith(QLatin1String(".R"), Qt::CaseInsensitive))
        return baseName.chopped(2);
    return baseName;
}

QList<QList<qsizetype>> splitImportWaveIndices(const QList<TrackImportData> &entries)
{
    QList<QList<qsizetype>> batches;
    // bases[b] holds the pair bases already placed in batches[b]. The two lists grow together, so
    // one index is valid in both.
    QList<QSet<QString>> bases;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString base = stereoPairBase(fileBaseName(entries[i].fileName));
        // Stops at the first batch without this base, or one past the last batch, which then gets
        // created. Kick.L, Kick.R, Snare give the batches {0, 2} and {1}: Kick.R is refused by
        // batch 0, while Snare fits there.
        qsizetype b = 0;
        while (b < bases.size() && bases[b].contains(base))
            ++b;
        if (b == batches.size()) {
            batches.emplaceBack();
            bases.emplaceBack();
        }
        batches[b].append(i);
        bases[b].insert(base);
    }
    if (batches.isEmpty())
        batches.emplaceBack();
    return batches;
}

QList<QList<TrackImportData>> splitImportWaves(const QList<TrackImportData> &entries)
{
    QList<QList<TrackImportData>> batches;
    // Built on the index version, so both forms of the split agree.
    for (const auto &indices : splitImportWaveIndices(entries)) {
        QList<TrackImportData> batch;
        for (qsizetype i : indices)
            batch.append(entries[i]);
        batches.append(batch);
    }
    return batches;
}

QList<TrackRename> makeInstrumentNamesUnique(InstrumentList &tracks)
{
    QList<TrackRename> renamed;
    QHash<QString, int> counts;
    QSet<QString> taken;
    // A full pass before any renaming: a name further down the list has to count as taken before
    // the first number is handed out.
    for (const auto &t : tracks) {
        ++counts[t.name];
        taken.insert(t.name);
    }
    // The last number given per original name, so that the next track of that name resumes the
    // search there rather than at 1.
    QHash<QString, int> lastNumber;
    for (auto &track : tracks) {
        // The counts are those of the original names. Each track is visited once, so a name
        // assigned earlier in this loop does not change the decision for a later one.
        if (counts.value(track.name) < 2)
            continue;
        const QString name = track.name;
        int n = lastNumber.value(name) + 1;
        QString candidate = name + u' ' + QString::number(n);
        // For Kick, Kick, Snare, Kick 2 the second Kick starts at 2, finds "Kick 2" taken and
        // moves on to 3. The number is always appended, even to a name that ends in one: two
        // tracks called "Kick 1" become "Kick 1 1" and "Kick 1 2".
        while (taken.contains(candidate))
            candidate = name + u' ' + QString::number(++n);
        lastNumber.insert(name, n);
        taken.insert(candidate);
        track.name = candidate;
        renamed.append(TrackRename{track.key(), candidate});
    }
    return renamed;
}

namespace {

// One run of the batch: what it read at the start and where each
// destination's chain of new tracks ends.
struct BatchRun {
    ImportBatchSettings settings;
    // The groups refer to tracks by position in this list, so its order and size must not change
    // during the run.
    InstrumentList tracks;
    InstrumentClassList categories;
    // Read once before the first category and not refreshed between imports.
    FolderInputs folders;
    // Destination -> the last track created for it in this run.
    QHash<QString, QString> lastTrackOf;
    ImportBatchResult result;
    // The tracks the run made, by the palette colour they take, in the
    // order the colours first came. They are coloured once the imports are
    // done: one selection and one click of the Color Palette per colour
    // rather than one click per batch.
    QList<std::pair<QString, QStringList>> toColour;
};

void colourLater(BatchRun &run, const QString &colorCode, const QStringList &tracks)
{
    // Keeps toColour free of empty selections and of codes that colorsWithPalette rejects, so an
    // import that made no tracks leaves no entry.
    if (tracks.isEmpty() || !colorsWithPalette(colorCode))
        return;
    // A linear search over a list instead of a hash, because the order in which the colours came
    // has to survive.
    for (auto &[code, names] : run.toColour)
        if (code == colorCode) {
            names.append(tracks);
            return;
        }
    run.toColour.append({colorCode, tracks});
}

// Opens the Color Palette once, selects the tracks of each colour and clicks
// it, and closes the palette. A colour whose tracks cannot be selected is
// left out, so that no other track takes it.
QCoro::Task<void> colourNewTracks(BatchRun &run, PTSLApi &ptsl, ProcessRunner &runner)
{
    if (run.toColour.isEmpty())
        co_return;
    // Turns true once the opening call and the pause after it finish without an exception. It is
    // passed along with every colour and decides whether the palette is closed at the end; the
    // colours are applied in either case.
    bool open = false;
    try {
        co_await openProToolsColorPalette(runner);
        co_await delay(100);
        open = true;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error opening the color palette: ") + errorText(e));
    }
    for (const auto &[code, names] : run.toColour) {
        try {
            // The call takes the list by move, and names is still needed for the log line below,
            // hence the copy.
            QStringList selection = names;
            co_await ptsl.selectTracksList(std::move(selection));
            co_await delay(100);
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Error selecting the tracks to colour ") + code + QStringLiteral(": ") +
                     errorText(e));
            continue;
        }
        logDebug(QStringLiteral("DEBUG: Applying color: ") + code + QStringLiteral(" to ") +
                 names.join(QStringLiteral(", ")));
        co_await applyColorToSelectedTracks(run.settings.localServer, code, runner, open);
    }
    if (open) {
        try {
            co_await closeProToolsColorPalette(runner);
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Error closing the color palette: ") + errorText(e));
        }
    }
}

// Opens the routing folders when tracks go into them, and reads which input
// each folder has.
QCoro::Task<FolderInputs> prepareRoutingFolders(PTSLApi &ptsl, bool moveIntoFolders, ProcessRunner &runner)
{
    if (moveIntoFolders)
        co_await openAllProtoolsRoutingFolders(ptsl);
    // Read after the folders are opened, and also when no track goes into a folder, so run.folders
    // is filled in both modes.
    co_return co_await getProtoolsFolderInputs(runner);
}

ImportAudioRequest batchRequest(const BatchRun &run, const QList<TrackImportData> &entries,
                                const QList<qsizetype> &batch, std::optional<QString> outputRoute,
                                const QString &colorCode)
{
    ImportAudioRequest request;
    // The request keeps the order of the batch. importTypeGroup relies on this when it maps the
    // outcome's request indices back to tracks.
    for (qsizetype e : batch)
        request.trackPaths.append(entries[e]);
    // Without a route, outputRoute and selectTrack keep the request's own defaults.
    if (outputRoute) {
        request.outputRoute = *outputRoute;
        request.selectTrack = true;
    }
    request.keepFilename = run.settings.keepFilename;
    request.renameOption = run.settings.clipRename;
    request.audioOperation = run.settings.audioOperation;
    request.color = colorCode;
    request.localServer = run.settings.localServer;
    return request;
}

// Imports one instrument type's tracks of one destination, in batches that
// keep split-stereo pairs apart, each batch after the track the previous one
// created when tracks go into folders. The names Pro Tools gave join the
// result unless a batch failed; then the group costs one failure entry.
QCoro::Task<void> importTypeGroup(BatchRun &run, PTSLApi &ptsl, QString destinationName, TrackGroup group,
                                  ProcessRunner &runner)
{
    const QString typeName = getInstrumentTypeNamebyId(group.key, run.categories);
    const QString groupName = typeName == QLatin1String("Unknown") ? group.key : typeName;

    // entries and keys are filled in step: one index means the same track in both, so the
    // positions in a batch can be used on either.
    QList<TrackImportData> entries;
    QList<quint64> keys;
    QString colorCode;
    for (qsizetype p : group.positions) {
        const Instrument &t = run.tracks[p];
        entries.append(TrackImportData{t.file ? fileDisplayPath(*t.file) : QString(), t.oldName, t.name});
        keys.append(t.key());
        // Overwritten on each pass, so the colour of the group's last track holds for all its
        // requests.
        colorCode = proToolsColorCode(t.color, run.settings.colorCodeSetting);
    }

    const bool chain = run.settings.moveIntoFolders;
    const QString destination = resolveDestination(destinationName, run.folders);
    // The chain is kept per resolved destination and outlives the type group. If "Drums" resolves
    // to "Bus 1", the first group starts at "Bus 1"; when that group ends with "Snare 2", the next
    // group for Drums starts after "Snare 2", even in a later category.
    const QString startTrack = run.lastTrackOf.value(destination, destination);

    try {
        QList<TrackRename> newNames;
        std::optional<QString> error;
        bool failed = false;
        const auto batches = splitImportWaveIndices(entries);
        for (qsizetype b = 0; b < batches.size(); ++b) {
            std::optional<QString> route;
            // Looked up again for every later batch because the end of the chain moves below. A
            // batch that renamed nothing leaves the previous end in force.
            if (chain)
                route = b == 0 ? startTrack : run.lastTrackOf.value(destination, startTrack);
            ImportAudioRequest request = batchRequest(run, entries, batches[b], route, colorCode);
            const ImportAudioOutcome outcome =
                co_await importAudioAdvancedDetailed(ptsl, std::move(request), runner, NewTrackColouring::byCaller);
            // Done before the success check, so tracks made by a batch that reports a failure
            // still get their colour.
            colourLater(run, colorCode, outcome.newTracks);
            // Two steps lead back to the track: requestIndices gives the place in the request, and
            // the batch turns that into a place in keys. With the batch {0, 2} and request index
            // 1, the name belongs to keys[2]. requestIndices must hold an entry for each renamed
            // track.
            for (qsizetype r = 0; r < outcome.response.renamed.size(); ++r)
                newNames.append(TrackRename{keys[batches[b][outcome.requestIndices[r]]],
                                            outcome.response.renamed[r].newName});
            // The first error is the one reported. The remaining batches of the group still run.
            if (!outcome.response.success && !failed) {
                failed = true;
                error = outcome.response.error;
            }
            if (chain && !outcome.response.renamed.isEmpty())
                run.lastTrackOf.insert(destination, outcome.response.renamed.last().newName);
        }

        // One failed batch withholds the names of the whole group, while the chain end and the
        // colours gathered so far stay in the run.
        if (failed) {
            run.result.failures.append(ImportGroupError{groupName, error.value_or(QStringLiteral("Unknown error"))});
            co_return;
        }
        run.result.renamed.append(newNames);
    } catch (const std::exception &e) {
        // An exception ends the group's remaining batches, but the next type group goes on.
        run.result.failures.append(ImportGroupError{groupName, errorText(e)});
    }
}

QCoro::Task<void> importCategory(BatchRun &run, PTSLApi &ptsl, QString category, ProcessRunner &runner)
{
    const QList<qsizetype> inCategory = tracksOfCategory(run.tracks, category);
    if (inCategory.isEmpty())
        co_return;
    for (const TrackGroup &destinationGroup : groupBy(run.tracks, inCategory, proToolsDestinationKey)) {
        // Tracks without an instrument type share the empty key and are imported as one group.
        const auto typeGroups = groupBy(run.tracks, destinationGroup.positions,
                                        [](const Instrument &t) { return t.instrumentType.value_or(QString()); });
        // Awaited in turn, since each group starts its chain where the previous one left it.
        for (const TrackGroup &typeGroup : typeGroups)
            co_await importTypeGroup(run, ptsl, destinationGroup.key, typeGroup, runner);
    }
}

} // namespace

QCoro::Task<ImportBatchResult> addTrackInBatch(QStringList categoryNames, ImportBatchSettings settings,
                                               InstrumentList tracks, InstrumentClassList categories,
                                               PTSLApi &ptsl, ProcessRunner &runner, StopToken stop)
{
    // Positional initialisation: the three arguments match the first three fields of BatchRun and
    // the four empty braces the rest, so reordering or adding a field has to be followed here.
    BatchRun run{std::move(settings), std::move(tracks), std::move(categories), {}, {}, {}, {}};
    run.folders = co_await prepareRoutingFolders(ptsl, run.settings.moveIntoFolders, runner);
    for (const QString &category : categoryNames) {
        // Tested only between categories. A category that has begun runs to its end, and after a
        // stop the tracks already made are still coloured.
        if (stop.stop_requested())
            break;
        co_await importCategory(run, ptsl, category, runner);
    }
    co_await colourNewTracks(run, ptsl, runner);
    // Moved into a local first, because returning a member of run directly would copy it.
    ImportBatchResult result = std::move(run.result);
    co_return result;
}

} // namespace velto
