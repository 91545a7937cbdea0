/*
 * Runs one import batch as a fixed chain: place the selection, import the files, read back what is
 * selected, colour it, then match and rename file by file. The selection carries meaning between
 * the steps: before the import it decides where the tracks land, afterwards it tells which tracks
 * are new and is what the palette clicks act on. The loop over the files shares two collections,
 * the candidates, which shrink with each match, and the taken names, which follow each rename.
 * Palette failures are only logged, while a failed import or rename ends the batch.
 */
#include "core/daw/pro_tools/pro_tools_import.h"

#include "core/daw/windows/daw_window_operations.h"
#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/scripts/pro_tools_palette_scripts.h"
#include "core/logging/log.h"
#include "core/services/applescript_runner.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"

#include <QRegularExpression>
#include <QSet>

namespace velto {

namespace {

// Pause in milliseconds after the selection is set, after the tracks are read and after the
// palette opens, before the next step relies on the result.
constexpr int kSettleMs = 100;

QString audioOperationCommandText(AudioOperation operation)
{
    switch (operation) {
    case AudioOperation::addAudio:
        return QStringLiteral("AddAudio");
    case AudioOperation::copyAudio:
        return QStringLiteral("CopyAudio");
    case AudioOperation::convertAudio:
        break;
    }
    return QStringLiteral("ConvertAudio");
}

QString trackNames(const TrackList &tracks)
{
    QStringList names;
    for (const auto &t : tracks)
        names << t.name;
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

// Text that is not a whole number counts as 1, so "x_3" ends up as the cell (1, 3) instead of
// stopping the colouring.
int paletteNumber(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 1;
}

// A script that ends with a non-zero exit code is logged but does not throw, so
// clickInColorPalette carries on as after a successful click. Only an exception from running the
// script takes its failure path.
QCoro::Task<void> runPaletteScript(QString script, ProcessRunner &runner)
{
    const ScriptResult result = co_await runScript(std::move(script), runner);
    if (result.exitCode != 0)
        logDebug(QStringLiteral("AppleScript error: ") + result.stderrText);
}

// Opens the palette, clicks the cell (row, column) or, without one, the
// "None" button, and closes the palette; a failure is logged under
// `errorPrefix` and the palette is closed all the same. With the palette
// kept open by the caller only the click is made.
QCoro::Task<void> clickInColorPalette(std::optional<std::pair<int, int>> cell, QString errorPrefix,
                                      bool paletteKeptOpen, QString localServer, ProcessRunner &runner)
{
    // The caller owns the palette here, so it is neither opened nor closed, even on failure. The
    // exception stops at this point so that an import still goes on to name its tracks.
    if (paletteKeptOpen) {
        try {
            const QString url = localServer;
            QString script = cell ? scripts::colorPaletteCellScript(cell->first, cell->second, url)
                                  : scripts::colorPaletteNoneScript(url);
            co_await runPaletteScript(std::move(script), runner);
        } catch (const std::exception &e) {
            logDebug(errorPrefix + errorText(e));
        }
        co_return;
    }
    bool failed = false;
    try {
        co_await openProToolsColorPalette(runner);
        co_await delay(kSettleMs);
        // Built before the co_await: GCC 12 mishandles the lifetime of a
        // conditional's temporary inside a co_await expression.
        const QString url = localServer;
        QString script = cell ? scripts::colorPaletteCellScript(cell->first, cell->second, url)
                              : scripts::colorPaletteNoneScript(url);
        co_await runPaletteScript(std::move(script), runner);
        co_await closeProToolsColorPalette(runner);
    } catch (const std::exception &e) {
        logDebug(errorPrefix + errorText(e));
        failed = true;
    }
    // The closing is done here and not in the handler above, because C++ does not allow co_await
    // inside a catch block; the flag carries the failure out of it.
    if (failed) {
        try {
            // If it was the first close that threw, this is a second try. Its own failure is
            // logged and goes no further.
            co_await closeProToolsColorPalette(runner);
        } catch (const std::exception &e) {
            logDebug(errorPrefix + errorText(e));
        }
    }
}

// The two renaming cases differ only in the last argument of renameTargetClips: false for the
// clips alone, true for the clips and their files. An exception from the call is not caught here
// and ends the batch.
QCoro::Task<void> renameClipsOfTrack(PTSLApi &ptsl, RenameOption option, QString shownName, QString base,
                                     QString finalName)
{
    switch (option) {
    case RenameOption::renameClip:
        logDebug(QStringLiteral("DEBUG: Renaming clips for track: ") + shownName +
                 QStringLiteral(" clip base name: ") + base);
        co_await ptsl.renameTargetClips(base, finalName, false);
        break;
    case RenameOption::renameClipAndFile:
        logDebug(QStringLiteral("DEBUG: Renaming clips and files for track: ") + shownName +
                 QStringLiteral(" clip base name: ") + base);
        co_await ptsl.renameTargetClips(base, finalName, true);
        break;
    case RenameOption::noRename:
        break;
    }
}

QString renamedList(const QList<RenamedTrack> &renamed)
{
    QStringList entries;
    for (const auto &r : renamed)
        entries << r.oldName + QStringLiteral(" -> ") + r.newName;
    return u'[' + entries.join(QStringLiteral(", ")) + u']';
}

} // namespace

// Only the part after the last dot is cut: "Kick.01.wav" gives "Kick.01".
QString fileBaseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

std::optional<TrackModel> findAndRemoveMatchingTrack(TrackList &candidates, const QString &baseName,
                                                     AudioOperation operation)
{
    QString clean = baseName;
    // The file "Snare 1/2" is therefore looked for as "Snare 1_2". The other operations compare
    // the base name unchanged.
    if (operation == AudioOperation::convertAudio) {
        clean.replace(u'"', u'_');
        clean.replace(u'?', u'_');
        clean.replace(u'/', u'_');
    }
    logDebug(QStringLiteral("DEBUG: Looking for track matching: ") + clean);
    logDebug(QStringLiteral("DEBUG: Available tracks: ") + trackNames(candidates));

    static const QRegularExpression numbered(QStringLiteral("^\\.\\d+$"));
    // The name is escaped because characters such as "(" or "+" in a file name would otherwise be
    // read as pattern syntax. "Kick (1)" has to match its own brackets. The pattern depends on the
    // name, so unlike the one above it cannot be static.
    const QRegularExpression endPattern(QRegularExpression::escape(clean) + QStringLiteral("(\\.\\d+)?$"));

    // Taking the track out keeps two files from claiming the same one: after one "Kick.wav" has
    // taken "Kick", a second file of that name has to find another candidate, such as "Kick.1".
    // The indices shift with the removal, so each loop returns at once.
    auto take = [&](qsizetype i, const char *kind) {
        TrackModel found = candidates.takeAt(i);
        logDebug(QStringLiteral("DEBUG: %1 match found: ").arg(QLatin1String(kind)) + found.name);
        logDebug(QStringLiteral("DEBUG: Remaining available tracks: ") + trackNames(candidates));
        return found;
    };

    // Each rule goes through the whole list before a looser one is tried, so a better match
    // further down wins. With "Big Kick" and "Kick.01" as candidates, "Kick" takes "Kick.01" here,
    // although "Big Kick" comes first and would satisfy the next rule.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString &name = candidates[i].name;
        if (name.startsWith(clean)) {
            // "Kick.01" leaves ".01" and is accepted. "Kick 2" leaves " 2", which is refused here
            // and can only be taken by the last, loosest pass.
            const QString rest = name.mid(clean.size());
            if (rest.isEmpty() || numbered.match(rest).hasMatch())
                return take(i, "Exact");
        }
    }
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString &name = candidates[i].name;
        if (name.endsWith(clean) || endPattern.match(name).hasMatch())
            return take(i, "End-pattern");
    }
    for (qsizetype i = 0; i < candidates.size(); ++i)
        if (candidates[i].name.contains(clean))
            return take(i, "Fuzzy");

    logDebug(QStringLiteral("DEBUG: No match found for: ") + clean);
    return std::nullopt;
}

QCoro::Task<void> applyColorToSelectedTracks(QString localServer, QString color, ProcessRunner &runner, bool paletteKeptOpen)
{
    if (color == QLatin1String("None")) {
        co_await clickInColorPalette(std::nullopt, QStringLiteral("Error setting color to none: "), paletteKeptOpen,
                                     localServer, runner);
        co_return;
    }
    // "3_12" becomes row 3, column 12. Text with no underscore, or with more than one, does not
    // give two parts and is ignored.
    const QStringList parts = color.split(u'_');
    if (parts.size() != 2)
        co_return;
    const std::pair<int, int> cell{paletteNumber(parts[0]), paletteNumber(parts[1])};
    co_await clickInColorPalette(cell, QStringLiteral("Error applying color: "), paletteKeptOpen, localServer, runner);
}

// Repeats the two tests of applyColorToSelectedTracks without clicking, so the two functions have
// to change together. The parts need not be numbers: "a_b" also counts, as paletteNumber turns it
// into the cell (1, 1).
bool colorsWithPalette(const QString &color)
{
    return color == QLatin1String("None") || color.split(u'_').size() == 2;
}

namespace {

void logImportStart(const QList<TrackImportData> &files)
{
    logDebug(QStringLiteral("DEBUG: Starting importAudioAdvanced with %1 tracks").arg(files.size()));
    for (const auto &f : files)
        logDebug(QStringLiteral("DEBUG: Track to import - path: ") + f.path + QStringLiteral(", fileName: ") +
                 f.fileName + QStringLiteral(", name: ") + f.name);
}

// Pro Tools puts new tracks after the selected track: the destination when
// one is asked for, else after the last track. A destination no track is
// named after (a bus that feeds no routing folder) cannot be selected; the
// selection is then cleared, or the tracks would follow whatever an earlier
// batch left selected, into its folder.
QCoro::Task<void> selectImportDestination(PTSLApi &ptsl, const ImportAudioRequest &request)
{
    // A missing route and an empty one are treated alike: nothing is selected and the selection is
    // cleared below.
    const QString route = request.outputRoute.value_or(QString());
    bool selected = false;
    if (request.selectTrack && !route.isEmpty()) {
        logDebug(QStringLiteral("Selecting track: ") + route);
        QStringList names{route};
        try {
            co_await ptsl.selectTracksList(std::move(names));
            // Reached only when the selection call did not throw, so a failed attempt still leads
            // to the clearing below.
            selected = true;
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("No track to import after: ") + route + QStringLiteral(" (") + errorText(e) +
                     QStringLiteral("); the new tracks go after the last track"));
        }
    }
    // This call stands outside the try block: if the selection cannot be cleared, the import fails
    // rather than putting the tracks in an unknown place.
    if (!selected)
        co_await ptsl.clearTrackSelection();
    co_await delay(kSettleMs);
}

QCoro::Task<void> importFiles(PTSLApi &ptsl, const ImportAudioRequest &request)
{
    QStringList paths;
    for (const auto &f : request.trackPaths)
        paths << f.path;
    QString operation = audioOperationCommandText(request.audioOperation);
    // The reply is only logged. Which tracks are new is learned afterwards from the selection, not
    // from this answer.
    const Json importReply = co_await ptsl.importAudioAsTrack(std::move(paths), std::move(operation));
    logDebug(QStringLiteral("Import result: ") + json::dump(importReply));
}

// What an import left in the session: the new tracks (the selected ones),
// the audio tracks among them (the candidates for the files) and every
// track's name.
struct AfterImport {
    TrackList selected;
    TrackList candidates;
    QStringList names;
};

// The new tracks are the selected ones after an import: coloured unless the
// caller colours them.
QCoro::Task<AfterImport> readAndColourNewTracks(PTSLApi &ptsl, QString color, NewTrackColouring colouring,
                                                QString localServer, ProcessRunner &runner)
{
    PTSLApi::TracksAndSelection read = co_await ptsl.sessionTracksAndSelection();
    co_await delay(kSettleMs);
    logDebug(QStringLiteral("DEBUG: Selected tracks after import: ") + trackNames(read.selected));

    // Colouring acts on the current selection, so it is done now, while the new tracks are the
    // selected ones, and before any of them is renamed.
    if (colouring != NewTrackColouring::byCaller) {
        logDebug(QStringLiteral("DEBUG: Applying color: ") + color);
        co_await applyColorToSelectedTracks(localServer, color, runner,
                                            colouring == NewTrackColouring::paletteKeptOpen);
    }

    // Only audio tracks can stand for a file, so the candidates are filtered by type, while the
    // selected list keeps the other new tracks too. The loop has to run before the move below,
    // which empties the list it reads.
    AfterImport after;
    for (const auto &t : read.selected)
        if (t.type == TrackType::audio)
            after.candidates << t;
    after.selected = std::move(read.selected);
    after.names = std::move(read.names);
    co_return after;
}

// The track made for one file, as named.
struct NamedTrack {
    RenamedTrack entry;
    QString shownName;    // the name the track shows now
    QString previousName; // the name Pro Tools gave it
};

// The name asked for when no track has it, else the name with the first
// free number (" 1", " 2", ...).
QString uniqueTrackName(const QString &desired, const QSet<QString> &taken)
{
    if (!taken.contains(desired))
        return desired;
    // With "Kick" and "Kick 1" taken, the loop refuses "Kick 1" and returns "Kick 2". It ends
    // because the set is finite.
    for (int n = 1;; ++n) {
        const QString candidate = desired + u' ' + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Gives the track made for the file the name asked for, or a name no other
// track of the session has (`taken`, read once per batch and kept up to
// date here); none when no new track stands for the file.
QCoro::Task<std::optional<NamedTrack>> nameTrackOfFile(PTSLApi &ptsl, TrackList &candidates, QSet<QString> &taken,
                                                       const TrackImportData &file, AudioOperation operation)
{
    const QString base = fileBaseName(file.fileName);
    const QString &desired = file.name;
    logDebug(QStringLiteral("DEBUG: Processing track - fileName: ") + base + QStringLiteral(", desiredName: ") +
             desired);
    const auto track = findAndRemoveMatchingTrack(candidates, base, operation);
    if (!track) {
        logDebug(QStringLiteral("DEBUG: WARNING! No matching track found for fileName: ") + base);
        co_return std::nullopt;
    }
    logDebug(QStringLiteral("DEBUG: Found matching track - currentName: ") + track->name);

    QString finalName = desired;
    // A track that already has the wanted name is itself in the taken set. Asking for a unique
    // name would then find "Kick" occupied by this very track and rename it to "Kick 1" for no
    // reason.
    if (track->name != desired)
        finalName = uniqueTrackName(desired, taken);
    logDebug(QStringLiteral("DEBUG: Generated unique name - desired: ") + desired + QStringLiteral(", final: ") +
             finalName);

    QString shownName = track->name;
    if (track->name == finalName) {
        logDebug(QStringLiteral("DEBUG: No renaming needed - track already has correct name: ") + finalName);
        logDebug(QStringLiteral("DEBUG: Added to renamedTracks (no change) - oldName: ") + desired +
                 QStringLiteral(", newName: ") + finalName);
    } else {
        logDebug(QStringLiteral("DEBUG: Renaming track from ") + track->name + QStringLiteral(" to ") + finalName);
        co_await ptsl.renameTrackRegistered(track->name, finalName);
        // The set follows the session: the old name becomes free for later files and the new one
        // is reserved. If two files ask for "Vox", the first gets "Vox" and the second "Vox 1".
        // The update comes after the rename, so a rename that throws leaves the set as it was.
        taken.remove(track->name);
        taken.insert(finalName);
        shownName = finalName;
        logDebug(QStringLiteral("DEBUG: Added to renamedTracks - oldName: ") + desired +
                 QStringLiteral(", newName: ") + finalName);
    }
    // The old name in the entry is the name asked for, not the one Pro Tools gave. That one
    // travels separately, as the caller needs it to find the track in its list of new tracks.
    co_return NamedTrack{RenamedTrack{desired, finalName}, shownName, track->name};
}

void logImportFailure(const std::exception &e, const ImportAudioRequest &request)
{
    // The exception arrives as its base type, so the cast picks out timeouts, whose log line adds
    // the batch size and the operation.
    if (dynamic_cast<const TimeoutError *>(&e))
        logDebug(QStringLiteral("Error in importAudioAdvanced (PTSL timeout, %1 files, %2): ")
                     .arg(request.trackPaths.size())
                     .arg(enumText(request.audioOperation)) +
                 errorText(e));
    else
        logDebug(QStringLiteral("Error in importAudioAdvanced: ") + errorText(e));
}

} // namespace

// The request is taken by value, so the coroutine frame owns it for the whole run. The helpers
// hold references into it across their suspensions.
QCoro::Task<ImportAudioOutcome> importAudioAdvancedDetailed(PTSLApi &ptsl, ImportAudioRequest request,
                                                            ProcessRunner &runner, NewTrackColouring colouring)
{
    co_await ptsl.ensureRegistered();
    logImportStart(request.trackPaths);

    ImportAudioOutcome outcome;
    // A reference into the outcome, so entries added before an exception are still in the reply.
    auto &renamed = outcome.response.renamed;
    try {
        co_await selectImportDestination(ptsl, request);
        co_await importFiles(ptsl, request);
        AfterImport after =
            co_await readAndColourNewTracks(ptsl, request.color, colouring, request.localServer, runner);
        for (const auto &t : after.selected)
            outcome.newTracks << t.name;
        // Read after the import, so the set also holds the names Pro Tools gave the new tracks. A
        // wanted name that another new track shows for the moment counts as taken.
        QSet<QString> taken(after.names.begin(), after.names.end());
        for (qsizetype i = 0; i < request.trackPaths.size(); ++i) {
            const TrackImportData &file = request.trackPaths[i];
            const auto named = co_await nameTrackOfFile(ptsl, after.candidates, taken, file, request.audioOperation);
            if (!named)
                continue;
            renamed.append(named->entry);
            // Appended together with the entry, which keeps both lists parallel. If the second of
            // three files finds no track, the indices are 0 and 2.
            outcome.requestIndices.append(i);
            // The new track now shows its final name.
            const qsizetype shownAt = outcome.newTracks.indexOf(named->previousName);
            if (shownAt >= 0)
                outcome.newTracks[shownAt] = named->shownName;
            // The clips come after the entry is recorded: if this throws, the reply still lists
            // the track, which has its final name by then. The clips are looked up by the file's
            // base name, not by the track's name.
            co_await renameClipsOfTrack(ptsl, request.renameOption, named->shownName, fileBaseName(file.fileName),
                                        named->entry.newName);
        }
        logDebug(QStringLiteral("DEBUG: Final renamedTracks list: ") + renamedList(renamed));
        outcome.response.success = true;
    } catch (const std::exception &e) {
        logImportFailure(e, request);
        outcome.response.success = false;
        outcome.response.error = errorText(e);
    }
    co_return outcome;
}

QCoro::Task<ImportAudioResponse> importAudioAdvanced(PTSLApi &ptsl, ImportAudioRequest request, ProcessRunner &runner)
{
    ImportAudioOutcome outcome =
        co_await importAudioAdvancedDetailed(ptsl, std::move(request), runner, NewTrackColouring::openPalette);
    // The move is written out because a member of a local variable is not moved implicitly on
    // return.
    co_return std::move(outcome.response);
}

} // namespace velto
