/*
 * Fills in the inputs and outputs of tracks from text that scripts read off Pro Tools. The scripts
 * answer on the error stream with lists divided by markers; the parsers split them into parallel
 * lists, in which one position stands for one strip. Lists of different lengths are not paired at
 * all, since a shift would give tracks the wrong buses. The full read opens the routing folders
 * first and leaves them open; closing them is a separate call. If the scrape yields nothing, the
 * tracks come back as they were given.
 */
#include "core/daw/pro_tools/pro_tools_io.h"

#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/logging/log.h"
#include "core/services/applescript_runner.h"
#include "core/utils/errors.h"
#include "core/utils/text_utils.h"
#include "platform/notifications.h"

#include <QHash>

namespace velto {

namespace {

using namespace std::chrono_literals;

// A full read can use the scrape limit twice with one dismissal between, so its script limits add
// up to 120 + 15 + 120 = 255 seconds.
constexpr auto kScrapeLimit = 120s;
constexpr auto kDismissLimit = 15s;

const QString kBusReadTitle = QStringLiteral("Could not read bus routing");
const QString kBusReadBody = QStringLiteral(
    "A Pro Tools dialog is open. Close it (click OK) and refresh the export again to load the buses.");

// Id of the desktop notification that says a dialog blocked the bus read.
constexpr int kBusReadNotificationId = 4002;

// Empty text gives a list with one empty item, not an empty list, so the length comparisons
// further down count it as 1.
QStringList items(const QString &list)
{
    return list.split(scripts::kIoItemSeparator);
}

// The result has to equal the plain track name, because applyIoScrape looks tracks up by it. Each
// suffix is removed wherever it occurs in the title.
QString stripTitle(QString title)
{
    for (const QString &suffix : {scripts::kRoutingFolderSuffix, scripts::kAudioTrackSuffix, scripts::kAuxTrackSuffix})
        title.remove(suffix);
    return title.trimmed();
}

// The trimming comes before the quotes are removed, so spaces just inside the quotes stay part of
// the name.
QString cleanInput(QString input)
{
    input = input.trimmed();
    input.remove(QStringLiteral("Audio Input Path selector\n"));
    input.remove(u'"');
    return input;
}

// An empty result has two causes, which the caller treats alike: the script gave no result within
// the limit, or its answer held fewer than three lists.
QCoro::Task<std::optional<IoScrape>> runScrape(ProcessRunner &runner)
{
    const auto result = co_await runScriptBounded(scripts::ioScrapeScript(), kScrapeLimit, runner);
    if (!result)
        co_return std::nullopt;
    co_return parseIoScrape(result->stderrText);
}

// A notification that cannot be shown is only logged, so the caller still gets its tracks.
void notifyBusReadBlocked(Notifications &notifications)
{
    try {
        notifications.show(kBusReadNotificationId, kBusReadTitle, kBusReadBody);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Could not show bus-read notification: ") + errorText(e));
    }
}

} // namespace

QCoro::Task<void> openAllProtoolsRoutingFolders(PTSLApi &repository)
{
    co_await repository.setOpenStateRoutingFolders(true);
}

QCoro::Task<void> closeAllProtoolsRoutingFolders(PTSLApi &repository)
{
    co_await repository.setOpenStateRoutingFolders(false);
}

FolderInputs parseFolderInputs(const QString &answer)
{
    const qsizetype marker = answer.indexOf(scripts::kIoListMarker);
    // Without the marker there are no two lists to pair, so the answer itself goes into the error
    // text. Lists of unequal length are milder: they are logged and give an empty result.
    if (marker < 0)
        throw VeltoError(QStringLiteral("Could not read the routing folder inputs: ") + answer.trimmed());
    const QStringList titles = items(answer.left(marker));
    const QStringList inputs = items(answer.mid(marker + scripts::kIoListMarker.size()));
    if (titles.size() != inputs.size()) {
        logDebug(QStringLiteral("Routing folder titles and inputs do not line up (%1 titles, %2 inputs) — "
                                "no folder inputs used")
                     .arg(titles.size())
                     .arg(inputs.size()));
        return {};
    }

    FolderInputs folders;
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString title = withoutLineBreaks(titles[i]);
        if (!title.contains(scripts::kRoutingFolderSuffix))
            continue;
        const QString name = QString(title).remove(scripts::kRoutingFolderSuffix);
        const QString input = withoutLineBreaks(inputs[i]);
        // A folder title seen again keeps its first place in the order but takes the later input.
        // applyIoScrape does the opposite and keeps the first strip.
        if (const auto at = position.constFind(name); at != position.cend()) {
            folders[*at].second = input;
        } else {
            position.insert(name, folders.size());
            folders.append(qMakePair(name, input));
        }
    }

    QHash<QString, int> uses;
    // An input shared by several folders does not point to one of them, so all its folders are
    // dropped. With A and B on "Bus 1" and C on "Bus 2", only C is returned. Counting after the
    // merge above keeps a repeated title from counting twice.
    for (const auto &folder : folders)
        ++uses[folder.second];
    FolderInputs unique;
    for (const auto &folder : folders)
        if (uses.value(folder.second) == 1)
            unique.append(folder);
    return unique;
}

QCoro::Task<FolderInputs> getProtoolsFolderInputs(ProcessRunner &runner)
{
    const ScriptResult result = co_await runScript(scripts::folderInputsScript(), runner);
    co_return parseFolderInputs(result.stderrText);
}

std::optional<IoScrape> parseIoScrape(const QString &answer)
{
    const QStringList parts = answer.split(scripts::kIoListMarker);
    // Three lists need two markers; parts after the third are ignored.
    if (parts.size() < 3)
        return std::nullopt;
    IoScrape scrape;
    // Each logged list ends its own line; the trimming of every item drops
    // the line breaks around the markers.
    for (const QString &title : items(parts[0]))
        scrape.titles << stripTitle(title);
    for (const QString &input : items(parts[1]))
        scrape.inputs << cleanInput(input);
    for (const QString &output : items(parts[2]))
        scrape.outputs << output.trimmed();
    return scrape;
}

void applyIoScrape(TrackList &tracks, const IoScrape &scrape)
{
    if (scrape.titles.size() != scrape.inputs.size() || scrape.titles.size() != scrape.outputs.size()) {
        logDebug(QStringLiteral("Pro Tools strip titles, inputs and outputs do not line up "
                                "(%1, %2, %3) — returning tracks without I/O enrichment")
                     .arg(scrape.titles.size())
                     .arg(scrape.inputs.size())
                     .arg(scrape.outputs.size()));
        return;
    }
    QHash<QString, qsizetype> firstIndex;
    // The first strip of a title wins: for a title at positions 2 and 5, the second insert looks
    // up the stored 2 and writes it back.
    for (qsizetype i = 0; i < scrape.titles.size(); ++i)
        firstIndex.insert(scrape.titles[i], firstIndex.value(scrape.titles[i], i));
    for (TrackModel &track : tracks) {
        const auto at = firstIndex.constFind(track.name);
        // A track without a strip of its name keeps the input and output it came with.
        if (at == firstIndex.cend())
            continue;
        track.output = scrape.outputs[*at];
        track.input = scrape.inputs[*at];
    }
}

QCoro::Task<TrackList> getProtoolsFolderInputsAndOutputsList(TrackList tracks, PTSLApi &repository,
                                                              Notifications &notifications, ProcessRunner &runner)
{
    // An exception here reaches the caller, unlike a scrape without a result, which falls back to
    // the given tracks.
    co_await openAllProtoolsRoutingFolders(repository);

    std::optional<IoScrape> scrape = co_await runScrape(runner);
    bool dialogPresent = false;
    if (!scrape) {
        // The answer carries two separate flags, since a dialog can be present without having been
        // closed. If this script gives no result either, the text is empty and both flags count as
        // false.
        const auto dismiss = co_await runScriptBounded(scripts::dismissBlockingDialogsScript(), kDismissLimit, runner);
        const QString text = dismiss ? dismiss->stderrText : QString();
        dialogPresent = text.contains(QStringLiteral("@@@PRESENT@@@true"));
        // The scrape is repeated only after a dialog was really closed, and only once.
        if (text.contains(QStringLiteral("@@@DISMISS@@@true"))) {
            logDebug(QStringLiteral("Closed a Pro Tools dialog blocking the bus read \u2014 retrying"));
            scrape = co_await runScrape(runner);
        }
    }

    if (!scrape) {
        // The flag still holds after a dismissal, so a second scrape that fails also leads to the
        // notification when the script had reported a dialog.
        if (dialogPresent) {
            logDebug(QStringLiteral("A Pro Tools dialog blocked the bus read \u2014 notifying the user"));
            notifyBusReadBlocked(notifications);
        } else {
            logDebug(QStringLiteral("Could not read Pro Tools bus routing \u2014 returning tracks without I/O enrichment"));
        }
        co_return tracks;
    }

    applyIoScrape(tracks, *scrape);
    co_return tracks;
}

} // namespace velto
