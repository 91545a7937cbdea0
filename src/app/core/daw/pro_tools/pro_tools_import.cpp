#include "core/daw/pro_tools/pro_tools_import.h"

#include "core/daw/daw_window_operations.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/daw/scripts/pro_tools_palette_scripts.h"
#include "core/logging/log.h"
#include "core/repositories/local_server_address.h"
#include "core/services/applescript_runner.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"

#include <QRegularExpression>

namespace velto {

namespace {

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

int paletteNumber(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 1;
}

QCoro::Task<void> runPaletteScript(QString script)
{
    const ScriptResult result = co_await runScript(std::move(script));
    if (result.exitCode != 0)
        logDebug(QStringLiteral("AppleScript error: ") + result.stderrText);
}

// Opens the palette, clicks the cell (row, column) or, without one, the
// "None" button, and closes the palette; a failure is logged under
// `errorPrefix` and the palette is closed all the same.
QCoro::Task<void> clickInColorPalette(std::optional<std::pair<int, int>> cell, QString errorPrefix)
{
    bool failed = false;
    try {
        co_await openProToolsColorPalette();
        co_await delay(kSettleMs);
        // Built before the co_await: GCC 12 mishandles the lifetime of a
        // conditional's temporary inside a co_await expression.
        const QString url = localServerBaseUrl();
        QString script = cell ? scripts::colorPaletteCellScript(cell->first, cell->second, url)
                              : scripts::colorPaletteNoneScript(url);
        co_await runPaletteScript(std::move(script));
        co_await closeProToolsColorPalette();
    } catch (const std::exception &e) {
        logDebug(errorPrefix + errorText(e));
        failed = true;
    }
    if (failed) {
        try {
            co_await closeProToolsColorPalette();
        } catch (const std::exception &e) {
            logDebug(errorPrefix + errorText(e));
        }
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

QString fileBaseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

std::optional<TrackModel> findAndRemoveMatchingTrack(TrackList &candidates, const QString &baseName,
                                                     AudioOperation operation)
{
    QString clean = baseName;
    if (operation == AudioOperation::convertAudio) {
        clean.replace(u'"', u'_');
        clean.replace(u'?', u'_');
        clean.replace(u'/', u'_');
    }
    logDebug(QStringLiteral("DEBUG: Looking for track matching: ") + clean);
    logDebug(QStringLiteral("DEBUG: Available tracks: ") + trackNames(candidates));

    static const QRegularExpression numbered(QStringLiteral("^\\.\\d+$"));
    const QRegularExpression endPattern(QRegularExpression::escape(clean) + QStringLiteral("(\\.\\d+)?$"));

    auto take = [&](qsizetype i, const char *kind) {
        TrackModel found = candidates.takeAt(i);
        logDebug(QStringLiteral("DEBUG: %1 match found: ").arg(QLatin1String(kind)) + found.name);
        logDebug(QStringLiteral("DEBUG: Remaining available tracks: ") + trackNames(candidates));
        return found;
    };

    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString &name = candidates[i].name;
        if (name.startsWith(clean)) {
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

QCoro::Task<void> applyColorToSelectedTracks(QString color)
{
    if (color == QLatin1String("None")) {
        co_await clickInColorPalette(std::nullopt, QStringLiteral("Error setting color to none: "));
        co_return;
    }
    const QStringList parts = color.split(u'_');
    if (parts.size() != 2)
        co_return;
    const std::pair<int, int> cell{paletteNumber(parts[0]), paletteNumber(parts[1])};
    co_await clickInColorPalette(cell, QStringLiteral("Error applying color: "));
}

QCoro::Task<ImportAudioOutcome> importAudioAdvancedDetailed(PTSLRepository &repository, ImportAudioRequest request)
{
    co_await repository._connect();

    const auto &files = request.trackPaths;
    logDebug(QStringLiteral("DEBUG: Starting importAudioAdvanced with %1 tracks").arg(files.size()));
    for (const auto &f : files)
        logDebug(QStringLiteral("DEBUG: Track to import - path: ") + f.path + QStringLiteral(", fileName: ") +
                 f.fileName + QStringLiteral(", name: ") + f.name);

    ImportAudioOutcome outcome;
    auto &renamed = outcome.response.renamed;
    try {
        PtslClient &client = repository.client();
        const QString route = request.outputRoute.value_or(QString());
        if (request.selectTrack && !route.isEmpty()) {
            logDebug(QStringLiteral("Selecting track: ") + route);
            co_await repository.selectTracksString(route);
        } else {
            co_await client.selectTracks(QStringList());
        }
        co_await delay(kSettleMs);

        QStringList paths;
        for (const auto &f : files)
            paths << f.path;
        const Json importReply = co_await client.importAudioAsTrack(paths, audioOperationCommandText(request.audioOperation));
        logDebug(QStringLiteral("Import result: ") + json::dump(importReply));

        const TrackList selected = co_await repository.getSelectedTracks();
        co_await delay(kSettleMs);
        logDebug(QStringLiteral("DEBUG: Selected tracks after import: ") + trackNames(selected));

        logDebug(QStringLiteral("DEBUG: Applying color: ") + request.color);
        co_await applyColorToSelectedTracks(request.color);

        TrackList candidates;
        for (const auto &t : selected)
            if (t.type == TrackType::audio)
                candidates << t;

        for (qsizetype i = 0; i < files.size(); ++i) {
            const TrackImportData &file = files[i];
            const QString base = fileBaseName(file.fileName);
            const QString &desired = file.name;
            logDebug(QStringLiteral("DEBUG: Processing track - fileName: ") + base + QStringLiteral(", desiredName: ") +
                     desired);
            const auto track = findAndRemoveMatchingTrack(candidates, base, request.audioOperation);
            if (!track) {
                logDebug(QStringLiteral("DEBUG: WARNING! No matching track found for fileName: ") + base);
                continue;
            }
            logDebug(QStringLiteral("DEBUG: Found matching track - currentName: ") + track->name);

            QString finalName = desired;
            if (track->name != desired)
                finalName = co_await client.generateUniqueTrackName(desired);
            logDebug(QStringLiteral("DEBUG: Generated unique name - desired: ") + desired + QStringLiteral(", final: ") +
                     finalName);

            QString shownName = track->name;
            if (track->name == finalName) {
                logDebug(QStringLiteral("DEBUG: No renaming needed - track already has correct name: ") + finalName);
                renamed.append(RenamedTrack{desired, finalName});
                outcome.requestIndices.append(i);
                logDebug(QStringLiteral("DEBUG: Added to renamedTracks (no change) - oldName: ") + desired +
                         QStringLiteral(", newName: ") + finalName);
            } else {
                logDebug(QStringLiteral("DEBUG: Renaming track from ") + track->name + QStringLiteral(" to ") + finalName);
                co_await repository.renameTargetTrack(track->name, finalName);
                shownName = finalName;
                renamed.append(RenamedTrack{desired, finalName});
                outcome.requestIndices.append(i);
                logDebug(QStringLiteral("DEBUG: Added to renamedTracks - oldName: ") + desired +
                         QStringLiteral(", newName: ") + finalName);
            }

            switch (request.renameOption) {
            case RenameOption::renameClip:
                logDebug(QStringLiteral("DEBUG: Renaming clips for track: ") + shownName +
                         QStringLiteral(" clip base name: ") + base);
                co_await repository.remaneTargetClips(base, finalName, false);
                break;
            case RenameOption::renameClipAndFile:
                logDebug(QStringLiteral("DEBUG: Renaming clips and files for track: ") + shownName +
                         QStringLiteral(" clip base name: ") + base);
                co_await repository.remaneTargetClips(base, finalName, true);
                break;
            case RenameOption::noRename:
                break;
            }
        }

        logDebug(QStringLiteral("DEBUG: Final renamedTracks list: ") + renamedList(renamed));
        outcome.response.success = true;
    } catch (const std::exception &e) {
        if (dynamic_cast<const TimeoutError *>(&e))
            logDebug(QStringLiteral("Error in importAudioAdvanced (PTSL timeout, %1 files, %2): ")
                         .arg(files.size())
                         .arg(enumText(request.audioOperation)) +
                     errorText(e));
        else
            logDebug(QStringLiteral("Error in importAudioAdvanced: ") + errorText(e));
        outcome.response.success = false;
        outcome.response.error = errorText(e);
    }
    co_return outcome;
}

QCoro::Task<ImportAudioResponse> importAudioAdvanced(PTSLRepository &repository, ImportAudioRequest request)
{
    ImportAudioOutcome outcome = co_await importAudioAdvancedDetailed(repository, std::move(request));
    co_return std::move(outcome.response);
}

} // namespace velto
