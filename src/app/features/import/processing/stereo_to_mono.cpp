/*
 * Runs an external converter over tracks one at a time and, when it answers with a file address,
 * puts that file in the track's place. convertTracksToMono chooses the keys and holds the
 * converting flag up meanwhile; convertOne handles one key and throws on failure, which the loop
 * logs before going on. Tracks travel as keys because the list can change while the converter
 * runs. A converted track gets a filled v2m, which keeps it out of later runs.
 */
#include "features/import/processing/stereo_to_mono.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "features/import/processing/track_facts.h"
#include "platform/process_runner.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace velto {

namespace {

// Runs the converter for one track and swaps the file on success.
QCoro::Task<void> convertOne(StateContainer &state, ProcessRunner &runner, quint64 key, QString program)
{
    auto &tracks = state.instrumentNotifierProvider();
    const Instrument *found = std::as_const(tracks).track(key);
    if (!found || !found->file)
        throw VeltoError(QStringLiteral("the track is no longer listed"));
    const QString path = fileDisplayPath(*found->file);
    const QString displayName = fileDisplayName(*found->file);

    logDebug(QStringLiteral("*** VM ***"));
    logDebug(QStringLiteral("Running process with url: \"\"") + path + QStringLiteral("\"\""));
    ProcessOptions options;
    options.timeoutMs = kConverterLimitMs;
    QStringList arguments{path};
    const ProcessResult result = co_await runner.run(program, arguments, options);
    if (result.failedToStart)
        throw VeltoError(QStringLiteral("could not run ") + program + QStringLiteral(": ") + result.errorString);
    if (result.timedOut)
        throw TimeoutError(QStringLiteral("the converter did not finish within %1 s and was stopped")
                               .arg(kConverterLimitMs / 1000));

    const QString out = result.stdoutText();
    logDebug(QStringLiteral("Process result: ") + out.trimmed());
    if (!result.stderrData.isEmpty())
        logDebug(QStringLiteral("Process error: ") + result.stderrText());

    // The first line is the type, the second the file address. Output without a line break gives
    // one entry and counts as a failure; "x\n" gives "x" and "", which passes here and is then
    // treated as declined.
    const QStringList lines = out.split(u'\n');
    if (lines.size() < 2)
        throw VeltoError(QStringLiteral("RangeError (index): Invalid value: Only valid value is 0: 1"));
    if (!lines[1].contains(QStringLiteral("file://")))
        co_return; // declined: the track keeps its file and is offered again next time

    // Looked up again because the list may have changed during the wait, which can leave `found`
    // dangling. It also picks up edits made to the track meanwhile.
    const Instrument *current = std::as_const(tracks).track(key);
    if (!current)
        throw VeltoError(QStringLiteral("the track is no longer listed"));
    Instrument track = *current;
    const QString monoPath =
        QUrl::fromPercentEncoding(QString(lines[1]).remove(QStringLiteral("file://")).toUtf8());
    track.v2m = Json{{"type", lines[0].toStdString()}};
    track.hasV2m = true;
    track.originalFilePath = path;

    auto &files = state.fileProvider();
    // Has to come before track.file is overwritten, since it still names the old file here.
    files.removeFile(*track.file);
    const AudioFile mono = ExtendedFile{displayName, monoPath};
    track.file = mono;
    // The track owns the mono file before the file list receives it. The other way round, the list
    // would briefly hold a path without a track, which TrackClassifier::unlistedFiles counts as a
    // new file.
    tracks.updateInstrument(track);
    files.addFiles({mono});
}

} // namespace

QString converterPath(const QString &configured)
{
    // A configured path is returned without a check; if it cannot be run, convertOne reports that.
    if (!configured.isEmpty())
        return configured;
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QStringList candidates{programDir.absoluteFilePath(QStringLiteral("../Resources/vm")),
                                 programDir.absoluteFilePath(QStringLiteral("Resources/vm")),
                                 programDir.absoluteFilePath(QStringLiteral("vm"))};
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isExecutable())
            return QDir::cleanPath(candidate);
    // With no executable candidate the first one is still returned, so a failure to start can name
    // a path. cleanPath folds "/A/MacOS/../Resources/vm" into "/A/Resources/vm".
    return QDir::cleanPath(candidates.first());
}

QCoro::Task<void> convertTracksToMono(StateContainer &state, ProcessRunner &runner, QList<quint64> trackKeys,
                                      QString converter)
{
    auto &flow = state.importStateFlowProvider();
    auto &tracks = state.instrumentNotifierProvider();
    const QString mode = tracks.getStereoMonoSettings();
    if (!tracks.isStereoMonoActive() || mode == QStringLiteral("none")) {
        flow.setIsConvertingToMono(false);
        co_return;
    }
    flow.setIsConvertingToMono(true);
    try {
        // The list's order at the start of the step.
        const QSet<quint64> offered(trackKeys.cbegin(), trackKeys.cend());
        QList<quint64> order;
        // Keys are gathered up front because convertOne updates the list between waits, so the
        // tracks themselves cannot be iterated across them. A declined track keeps its empty v2m
        // and so qualifies again on a later call.
        for (const auto &t : tracks.tracks())
            if (offered.contains(t.key()) && !isSilentTrack(t) && t.v2m.empty())
                order.append(t.key());
        for (const quint64 key : order) {
            // One track's failure does not stop the rest; what is not a std::exception goes to the
            // outer handler, which lowers the flag and passes it on.
            try {
                co_await convertOne(state, runner, key, converterPath(converter));
            } catch (const std::exception &e) {
                logDebug(QStringLiteral("Error in process: ") + errorText(e));
            }
        }
    } catch (...) {
        flow.setIsConvertingToMono(false);
        throw;
    }
    flow.setIsConvertingToMono(false);
}

} // namespace velto
