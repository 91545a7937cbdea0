/*
 * Drives Logic Pro through the export of one print and reports how it ended. bounceMix hands a
 * selected print without master to bounceWithoutMaster; otherwise it pairs each format with the
 * print's parts and runs bounceWithFormat for the pairs not yet done. Both routes record the state
 * of the destination folder before they start Logic, then share awaitLogicBounce, which waits for
 * the end and for settled files. The bounces of one run share a PrintLabels object, so channel
 * labels are looked up once. Solos, mutes and the Click mute last for one bounce and are released
 * after success, stop or failure.
 */
#include "core/daw/automations/logic_automations.h"

#include "core/daw/logic/logic_print_steps.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/logic/logic_track_reading.h"
#include "core/daw/pro_tools/bounce_completion.h"
#include "core/logging/log.h"
#include "core/logging/print_route.h"
#include "core/utils/delay.h"
#include "core/utils/text_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace velto {

namespace {

const QString kLogicExportStopped = QStringLiteral("Logic export stopped: ");

TrackList selectedOf(const TrackList &tracks)
{
    TrackList out;
    for (const TrackModel &t : tracks)
        if (t.selected)
            out << t;
    return out;
}

// Without a location the result is empty, which checkFolder turns into the "no destination folder"
// failure.
QString customFolder(const ExportDataModel &exportData)
{
    return exportData.location ? folderPath(exportData.location->customDirectory) : QString();
}

// The destination folder must be there before anything in Logic is touched.
void checkFolder(const QString &folder)
{
    if (folder.isEmpty())
        throw PrintBounceError(kLogicExportStopped + QStringLiteral("no destination folder is set."));
    if (!QFileInfo(folder).isDir())
        throw PrintBounceError(kLogicExportStopped + QStringLiteral("the destination folder ") + folder +
                               QStringLiteral(" does not exist."));
}

// A folder entry's name as bounce names are compared: without its
// extension and split-channel mark, in lower case.
QString comparableName(const QString &fileName)
{
    static const QRegularExpression extension(QStringLiteral("\\.\\w+$"));
    static const QRegularExpression channelMark(QStringLiteral("\\.[A-Z]$"));
    QString name = fileName;
    // The extension has to go first, because the channel mark is only recognised at the end of the
    // name: "Mix.L.wav" becomes "Mix.L", then "Mix", then "mix". Lower-casing comes last since the
    // mark is matched as a capital letter.
    name.remove(extension);
    name.remove(channelMark);
    return name.toLower();
}

// True when the folder holds a file of the bounce (or of its split
// channels) with content, new or changed since the bounce began.
bool bounceWritten(const QString &folder, const QString &name, const BounceFolderState &before)
{
    const QString wanted = name.toLower();
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QFileInfo &f) {
        return comparableName(f.fileName()) == wanted && before.isNewOrChanged(f.filePath());
    });
}

QString extensionOf(AudioFormat format)
{
    switch (format) {
    case AudioFormat::mp3:
        return QStringLiteral(".mp3");
    case AudioFormat::aiff:
        return QStringLiteral(".aif");
    // wav leaves the switch and takes the return below, which also gives the function a result for
    // a value outside the enum.
    case AudioFormat::wav:
        break;
    }
    return QStringLiteral(".wav");
}

// Identifies one bounce of a print, such as "0|all" for the whole print in the first format or
// "1|" and a track id for one track in the second. The number is a position in the format list, so
// keys kept from an earlier run only match while the formats keep their order.
QString key(size_t index, const QString &part) { return QString::number(index) + u'|' + part; }

// The targets with the labels looked up for their print.
TrackList withLabels(TrackList targets, const TrackList &labelled)
{
    // A label the target already has wins over the looked-up one. Id and name must both agree for
    // a match, and a target without a match keeps its empty label.
    for (TrackModel &target : targets) {
        if (!target.channelLabel.isEmpty())
            continue;
        for (const TrackModel &known : labelled) {
            if (known.id == target.id && known.name == target.name) {
                target.channelLabel = known.channelLabel;
                break;
            }
        }
    }
    return targets;
}

// What the mixer holds for one bounce, released whatever happens.
struct MixerHold {
    bool solo = true;
    TrackList targets;
    // This flag and the next one say what release has to undo. Each is raised before the call that
    // changes the mixer, so a call that fails halfway is still undone, and lowered before the call
    // that restores it, so a failed restore is not tried a second time.
    bool tracksSet = false;
    bool clickMuted = false;
    // The local server that sets and releases the buttons.
    QString localServer;
};

// The arguments are taken by value so that the coroutine owns them while it is suspended. With no
// flag raised it does nothing.
QCoro::Task<void> release(MixerHold hold, LogicProcess logic)
{
    if (hold.clickMuted)
        co_await setClickStripMuted(false, logic);
    if (hold.tracksSet) {
        if (hold.solo)
            co_await setTracksToSolo(hold.localServer, hold.targets, logic.runner(), false);
        else
            co_await setTracksToMute(hold.localServer, hold.targets, logic.runner(), false);
    }
}

// Release after a failure: the failure stays the one reported.
QCoro::Task<void> releaseQuietly(MixerHold hold, LogicProcess logic)
{
    try {
        co_await release(hold, logic);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Releasing the mixer after a failed bounce failed: ") + errorText(e));
    }
}

// What a Logic bounce or export must leave in its folder.
struct BounceTarget {
    QString what;   // "bounce" or "export", for the failure texts
    QString folder;
    QString prefix; // the files of the bounce start with it
    BounceFolderState before;
    // The bounce's own file, when one name is expected; otherwise any new
    // or changed file with the prefix counts.
    std::optional<QString> exactName;
};

// The one wait for a Logic bounce or export: the end of the bounce, then its
// files settling. False when a stop came first (the bounce Logic still runs
// is then waited for, within the same limit, before this returns);
// throws when the bounce did not end in time, Logic could not be asked, or
// no settled file was written.
QCoro::Task<bool> awaitLogicBounce(BounceTarget target, StopToken stop, int limitMs, LogicProcess logic)
{
    const LogicBounceWait wait = co_await checkIfBounceIsDone(stop, logic, limitMs);
    switch (wait.end) {
    case LogicBounceEnd::cancelled: {
        // Logic goes on bouncing after a stop: the solos, mutes and the Click
        // mute stay until its bounce is over.
        logDebug(QStringLiteral("Stop asked: waiting for Logic's ") + target.what + QStringLiteral(" to end"));
        const LogicBounceWait after = co_await waitForStoppedBounce(logic, limitMs);
        if (after.end != LogicBounceEnd::done)
            logDebug(QStringLiteral("Logic's ") + target.what + QStringLiteral(" was not seen to end after the stop") +
                     (after.lastFailure.isEmpty() ? QString() : QStringLiteral(" (") + after.lastFailure + u')'));
        co_return false;
    }
    case LogicBounceEnd::timeLimit:
        throw PrintBounceError(kLogicExportStopped + QStringLiteral("the ") + target.what + QStringLiteral(" of ") +
                               target.prefix +
                               QStringLiteral(" did not end within %1 s.").arg(limitMs / 1000.0));
    case LogicBounceEnd::unanswered:
        throw PrintBounceError(kLogicExportStopped + QStringLiteral("Logic Pro could not be asked whether the ") +
                               target.what + QStringLiteral(" of ") + target.prefix + QStringLiteral(" ended (") +
                               wait.lastFailure + QStringLiteral(")."));
    case LogicBounceEnd::done:
        break;
    }
    // A bounce that Logic reports as ended may still have a file being written, so the size is
    // watched as well. The earlier folder state goes along to tell this bounce's files from older
    // ones.
    const bool stable =
        co_await waitForBounceFileStable(target.folder, target.prefix, kDefaultBounceStableTimeoutMs, target.before);
    // The exact test matters for numbered names: waiting for "Mix", a changed "Mix_1.wav" also
    // starts with the prefix but is not the file of this bounce.
    const bool written = target.exactName ? bounceWritten(target.folder, *target.exactName, target.before)
                                          : target.before.changedSize(target.folder, target.prefix) > 0;
    // Tested ahead of the stability result, so that a bounce without a file is reported as not
    // written and not as still growing.
    if (!written)
        throw PrintBounceError(kLogicExportStopped + QStringLiteral("Logic Pro did not write the ") + target.what +
                               u' ' + target.prefix + QStringLiteral(" (no file with content in ") + target.folder +
                               QStringLiteral(")."));
    if (!stable)
        throw PrintBounceError(kLogicExportStopped + QStringLiteral("Logic Pro did not finish writing the ") +
                               target.what + u' ' + target.prefix + QStringLiteral(" (its file in ") + target.folder +
                               QStringLiteral(" was still growing)."));
    co_return true;
}

} // namespace

// Lists the formats to bounce, each with the suffix its file names get. A filled
// multipleAudioFormats list replaces the single format settings altogether; otherwise those
// settings make up one entry without a suffix, so there is at least one entry in either case.
std::vector<LogicAutomations::FormatEntry> LogicAutomations::formatEntries(const ExportDataModel &exportData)
{
    std::vector<FormatEntry> entries;
    if (!exportData.multipleAudioFormats.empty()) {
        for (size_t i = 0; i < exportData.multipleAudioFormats.size(); ++i) {
            const MultipleAudioFormatModel &format = exportData.multipleAudioFormats[i];
            QString suffix;
            // Only the first format can go without a suffix. With two formats and
            // usePrefixSampleRate off, entry 0 gets an empty suffix and entry 1 one made from its
            // own sample rate and bit depth; with it on, both get one.
            if (i == 0 && !exportData.usePrefixSampleRate)
                printText(QStringLiteral("DEBUG: Skipping first format for prefix sample rate"));
            else
                suffix = generateFormatSuffix(format.sampleRate, format.bitDepth);
            entries.push_back({format, suffix});
        }
        return entries;
    }
    MultipleAudioFormatModel format;
    format.audioFormat = exportData.audioFormat;
    format.bitDepth = exportData.bitDepth;
    format.sampleRate = exportData.sampleRate;
    format.normalize = exportData.normalize;
    format.includeMp3 = exportData.includeMp3;
    format.mp3Quality = exportData.mp3Quality;
    format.includeAudioTail = exportData.includeAudioTail;
    format.addToProject = exportData.addToProject;
    format.includeAutomations = exportData.includeAutomations;
    format.bypassEffects = exportData.bypassEffects;
    entries.push_back({format, QString()});
    return entries;
}

// Builds the settings of one bounce: names, location, time range and master options come from the
// export, the audio options from the format. It starts from a fresh model, so a field added to
// ExportDataModel keeps its default here until it is copied too.
ExportDataModel LogicAutomations::perFormatData(const ExportDataModel &exportData,
                                                const MultipleAudioFormatModel &format)
{
    ExportDataModel d;
    d.baseFileName = exportData.baseFileName;
    d.fileSuffixes = exportData.fileSuffixes;
    d.method = exportData.method;
    d.location = exportData.location;
    d.timeRangeOn = exportData.timeRangeOn;
    d.timeRangeStart = exportData.timeRangeStart;
    d.timeRangeEnd = exportData.timeRangeEnd;
    d.includeMaster = exportData.includeMaster;
    d.bounceSecondCyclePass = exportData.bounceSecondCyclePass;
    d.audioFormat = format.audioFormat;
    d.includeMp3 = format.includeMp3;
    d.mp3Quality = format.mp3Quality;
    d.normalize = format.normalize;
    d.fileFormat = format.fileFormat;
    d.bitDepth = format.bitDepth;
    d.sampleRate = format.sampleRate;
    d.routeOutput = format.routeOutput;
    d.includeAudioTail = format.includeAudioTail;
    d.addToProject = format.addToProject;
    d.includeAutomations = format.includeAutomations;
    d.bypassEffects = format.bypassEffects;
    return d;
}

// Finds a name that no entry of the folder uses, whatever the entry's extension, channel mark or
// letter case. With "Mix.L.wav" and "mix_1.mp3" present, "Mix" and "Mix_1" are taken and the
// result is "Mix_2". Nothing is created, so the name is only free as of this reading.
QString LogicAutomations::freeFileName(const QString &folder, const QString &name)
{
    QSet<QString> taken;
    // Subfolders are listed too, so a folder called "Mix" also makes that name taken.
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        taken.insert(comparableName(entry.fileName()));
    QString chosen = name;
    for (int n = 1; taken.contains(chosen.toLower()); ++n) {
        printText(QStringLiteral("File already exists"));
        // The number is added to the original name and not to the last attempt, which gives
        // "Mix_2" and not "Mix_1_2".
        chosen = name + u'_' + QString::number(n);
    }
    logDebug(QStringLiteral("finalFileName: ") + chosen);
    return chosen;
}

// The path is put together from its parts and not looked up on disk. A slash is added only when
// the folder does not end in one, as the root folder does.
QString LogicAutomations::bouncePath(const QString &folder, const QString &name, AudioFormat format)
{
    const QString base = folderPath(folder);
    return (base.endsWith(u'/') ? base : base + u'/') + name + extensionOf(format);
}

QCoro::Task<PrintBounceResult> LogicAutomations::bounceMix(ExportDataModel exportData, PrintModel print,
                                                           StopToken stop)
{
    if (!exportData.includeMaster && print.selected) {
        const TrackList tracks = print.tracks;
        co_return co_await bounceWithoutMaster(exportData, print, tracks, stop);
    }
    PrintBounceResult result;
    // Selected prints without master have already left above, so what is skipped here is a print
    // that is not selected. Its completed keys are handed back unchanged, so skipping loses no
    // progress.
    if (!exportData.includeMaster || !print.selected) {
        result.ending = PrintBounceResult::Ending::skipped;
        result.completedBounceKeys = print.completedBounceKeys;
        co_return result;
    }

    co_await delay(1000);
    const std::vector<FormatEntry> entries = formatEntries(exportData);
    QSet<QString> done = print.completedBounceKeys;
    // A run that resumes keeps the files of the parts done before.
    if (!done.isEmpty())
        result.paths = print.paths;

    const auto labels = std::make_shared<PrintLabels>();
    std::exception_ptr failure;
    try {
        // The check on the ending also carries a stop out of the inner loop: a break there only
        // leaves the parts of one format, and this condition then ends the formats.
        for (size_t i = 0; i < entries.size() && result.ending == PrintBounceResult::Ending::done; ++i) {
            if (stop.stop_requested()) {
                logDebug(QStringLiteral("Bounce cancelled — skipping remaining formats for ") + print.name);
                result.ending = PrintBounceResult::Ending::cancelled;
                break;
            }
            const FormatEntry &entry = entries[i];
            // The bounces of this format: the print as a whole, or each of
            // its selected tracks alone.
            std::vector<std::pair<QString, TrackList>> parts;
            // The whole print passes all its tracks on, and bounceWithFormat picks the selected
            // ones. Individual tracks are filtered here instead, one part each: two formats with
            // three selected tracks make six bounces, and no selected track makes none.
            if (!print.format.individualTracks) {
                parts.emplace_back(key(i, QStringLiteral("all")), print.tracks);
            } else {
                for (const TrackModel &track : print.tracks)
                    if (track.selected)
                        parts.emplace_back(key(i, track.id), TrackList{track});
            }
            for (const auto &part : parts) {
                const QString &partKey = part.first;
                if (print.format.individualTracks && stop.stop_requested()) {
                    logDebug(QStringLiteral("Bounce cancelled — skipping remaining tracks for ") + print.name);
                    result.ending = PrintBounceResult::Ending::cancelled;
                    break;
                }
                // Finished in an earlier run; its file is among the paths taken over from the
                // print at the start.
                if (done.contains(partKey))
                    continue;
                const BounceOutcome outcome =
                    co_await bounceWithFormat(exportData, print, part.second, entry.format, entry.suffix, stop, labels);
                if (outcome.cancelled) {
                    result.ending = PrintBounceResult::Ending::cancelled;
                    break;
                }
                // Path and key are recorded together and only after a complete bounce, so a part
                // that was stopped or failed is bounced again by a later run.
                result.paths << outcome.path;
                done.insert(partKey);
            }
            // The pause separates two formats; it is left out after the last one and after a stop.
            if (result.ending == PrintBounceResult::Ending::done && i + 1 < entries.size())
                co_await delay(1500);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        result.ending = PrintBounceResult::Ending::failed;
        // Rethrown here only to get at the exception's text. The failure is reported in the result
        // and does not reach the caller as an exception.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            result.error = errorText(e);
        }
        // The parts finished before the failure go back with it, so that a later run can pass over
        // them.
        result.completedBounceKeys = done;
        co_return result;
    }
    if (result.ending == PrintBounceResult::Ending::cancelled) {
        result.completedBounceKeys = done;
        co_return result;
    }
    // Reached only when no part failed or was stopped. Unlike those endings, this one sets no
    // completed keys, as there is nothing left to resume.
    co_await delay(1000);
    co_return result;
}

// Runs one bounce from start to end: checks the folder, prepares Logic and the mixer, fills in the
// bounce dialog, starts the bounce, waits for it and releases the mixer. A stop comes back as a
// cancelled outcome, whereas a failure is thrown on after the mixer has been released.
QCoro::Task<LogicAutomations::BounceOutcome>
LogicAutomations::bounceWithFormat(ExportDataModel exportData, PrintModel print, TrackList tracks,
                                   MultipleAudioFormatModel format, QString suffix, StopToken stop,
                                   std::shared_ptr<PrintLabels> labels)
{
    const QString folder = customFolder(exportData);
    checkFolder(folder);

    MixerHold hold;
    hold.solo = print.isSetSoloExport;
    hold.targets = selectedOf(tracks);
    hold.localServer = m_localServer;

    co_await preparePrint(m_localServer, m_logic.runner());
    if (!labels)
        labels = std::make_shared<PrintLabels>();
    // A flag of its own, and not a test for an empty list, keeps a print without labels from being
    // looked up again. It is raised only after the lookup succeeds, so a lookup that throws is
    // repeated by the next bounce.
    if (!labels->resolved) {
        // Asks for all selected tracks of the print, not just those of this part, because the
        // later parts and formats use the same result.
        labels->tracks = co_await resolveChannelLabels(m_localServer, selectedOf(print.tracks), m_logic.runner());
        labels->resolved = true;
    }
    hold.targets = withLabels(hold.targets, labels->tracks);
    // Solos left on from before would change what is heard in the bounce, so they are cleared
    // before this bounce sets its own.
    co_await unSoloTracks(m_localServer, m_logic.runner());
    co_await delay(300);
    co_await deselectAll(m_logic);
    co_await delay(500);

    BounceOutcome outcome;
    std::exception_ptr failure;
    try {
        // From here on a failure has to release the mixer, hence the try block around everything
        // up to the normal release.
        hold.tracksSet = true;
        if (hold.solo)
            co_await setTracksToSolo(hold.localServer, hold.targets, m_logic.runner());
        else
            co_await setTracksToMute(hold.localServer, hold.targets, m_logic.runner());
        hold.clickMuted = true;
        co_await setClickStripMuted(true, m_logic);
        co_await delay(800);

        const ExportDataModel perFormat = perFormatData(exportData, format);
        co_await openBouncePcm(perFormat, m_localServer, m_logic);
        co_await delay(200);
        co_await setPcmParams(perFormat, print.format.channel, m_logic);
        co_await delay(200);

        std::vector<std::optional<QString>> parts{exportData.baseFileName, print.name};
        // A single target adds its own name, also when a whole print has just one selected track.
        // Without it, the individual tracks of a print would all ask for the same file name and
        // differ only by the number from freeFileName.
        if (hold.targets.size() == 1)
            parts.emplace_back(hold.targets.first().name);
        parts.emplace_back(suffix);
        const QString fileName = freeFileName(folder, joinNameParts(parts));

        // Has to be read after the name is final and before the bounce starts; read later, it
        // could already contain the new file, which would then not count as new.
        const BounceFolderState before = BounceFolderState::read(folder, fileName);
        co_await startBounce(fileName, folder, m_logic);
        co_await delay(1000);
        const BounceTarget target{QStringLiteral("bounce"), folder, fileName, before, fileName};
        const bool ended = co_await awaitLogicBounce(target, stop, m_bounceLimitMs, m_logic);
        // The path exists only for a bounce that ended; after a stop it stays unset and the caller
        // goes by the cancelled mark.
        if (ended)
            outcome.path = bouncePath(folder, fileName, format.audioFormat);
        else
            outcome.cancelled = true;
        // The normal release, reached after a stop as well. The Click mute and the tracks have
        // separate flags, so if unmuting the Click strip throws, the handler still releases the
        // tracks.
        hold.clickMuted = false;
        co_await setClickStripMuted(false, m_logic);
        hold.tracksSet = false;
        if (hold.solo)
            co_await setTracksToSolo(hold.localServer, hold.targets, m_logic.runner(), false);
        else
            co_await setTracksToMute(hold.localServer, hold.targets, m_logic.runner(), false);
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the exception is kept and the
        // mixer is released after the block.
        failure = std::current_exception();
    }
    if (failure) {
        // releaseQuietly logs an error of its own instead of throwing it, so the first failure is
        // the one thrown on below.
        co_await releaseQuietly(hold, m_logic);
        std::rethrow_exception(failure);
    }
    co_return outcome;
}

// Exports the selected tracks through Logic's export dialog in one go. It neither reads nor
// records completed keys, so an export that failed or was stopped is run again as a whole. Errors
// become a failed result right here, and warnings gathered before the error stay in it.
QCoro::Task<PrintBounceResult> LogicAutomations::bounceWithoutMaster(ExportDataModel exportData, PrintModel print,
                                                                     TrackList tracks, StopToken stop)
{
    PrintBounceResult result;
    try {
        const QString folder = customFolder(exportData);
        checkFolder(folder);
        // An mp3 setting does not stop the export; it only adds a warning to the result.
        if (exportData.audioFormat == AudioFormat::mp3)
            result.warnings << withoutMasterMp3Warning();

        QStringList names;
        for (const TrackModel &t : selectedOf(tracks))
            names << t.name;
        co_await selectTracks(names, m_logic);
        co_await delay(400);
        if (print.format.individualTracks)
            openExportSingle(m_logic);
        else
            openExportMulti(m_logic);
        co_await delay(600);
        // Files of the same name from an earlier export do not count.
        const QString prefix = exportData.baseFileName + print.name;
        // The prefix joins base name and print name without a separator: "Song" and "Drums" give
        // "SongDrums". The folder state must be read before the export starts, or its files could
        // pass for old ones.
        const BounceFolderState before = BounceFolderState::read(folder, prefix);
        co_await setAndStartBounceWithoutMaster(exportData, print, m_logic);
        co_await delay(1500);
        // No exact name is given, so the files are recognised by their prefix and by being new or
        // changed.
        const BounceTarget target{QStringLiteral("export"), folder, prefix, before, std::nullopt};
        const bool ended = co_await awaitLogicBounce(target, stop, m_bounceLimitMs, m_logic);
        if (!ended)
            result.ending = PrintBounceResult::Ending::cancelled;
    } catch (const std::exception &e) {
        result.ending = PrintBounceResult::Ending::failed;
        result.error = errorText(e);
    }
    co_return result;
}

QCoro::Task<TrackList> LogicAutomations::getSelectedTracks() { co_return co_await getSelectedLogicTracks(m_logic); }

} // namespace velto
