/*
 * Turns the DAW's current selection into a print in the export data. The four public creators only
 * choose the road and the kind; create() does the work for all of them. It claims the DAW, reads
 * the tracks, settles the name, adds the print, releases the claim and then shows a notice for two
 * seconds. A refused claim, a missing DAW or a cancelled prompt ends it quietly, while a missing
 * reader throws StateError.
 */
#include "features/export/shortcut_prints/shortcut_print_creators.h"

#include "core/daw/automations/automations.h"
#include "core/daw/ptsl/ptsl_api.h"
#include "core/logging/log.h"
#include "core/models/export_data_model.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "platform/notifications.h"
#include "state/record_holder.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"

namespace velto {

namespace {

// The notifications of shortcut prints share one id: a newer one replaces
// the one on show.
constexpr int kShortcutNotificationId = 2701;

// Decides where the tracks are read from; only proTools also records a timeline selection.
enum class Road { proTools, otherDaw };
enum class Kind { grouped, individual };

// Steps 1 and 2: nothing while other DAW work runs (another shortcut print
// among them); the session chooser when no DAW is found.
bool mayCreate(StateContainer &state, const ShortcutPrintRoad &road, const DawWork::Claim &claim)
{
    // The claim was tried by the caller; an empty one means the DAW is taken, and the refusal text
    // goes to the log only.
    if (!claim) {
        logInfo(QStringLiteral("Shortcut print ignored: ") + state.dawWorkProvider().refusal());
        return false;
    }
    UtilityStates &utility = state.utilityStatesProvider();
    // This press is dropped even if the chooser then finds a DAW; the key has to be pressed again.
    if (utility.daw() == RunningDaw::none) {
        if (road.sessionDialogNone)
            road.sessionDialogNone();
        return false;
    }
    return true;
}

QCoro::Task<TrackList> selectedTracksOfCurrentDaw(const ShortcutPrintRoad &road)
{
    if (!road.automations)
        throw StateError(QStringLiteral("No selection reading for shortcut prints"));
    // Held in this coroutine's frame, so the object lives until its reading has been awaited.
    std::unique_ptr<Automations> automations = road.automations();
    TrackList tracks = co_await automations->getSelectedTracks();
    co_return tracks;
}

// Steps 4 and 5: the name, or none when the prompt was cancelled.
QCoro::Task<std::optional<QString>> printName(const TrackList &tracks, int printCount, ShortcutPrintRoad road)
{
    // A single track lends its name without a prompt. An empty selection goes on to the prompt
    // just as several tracks do.
    if (tracks.size() == 1)
        co_return tracks.front().name;
    PrintNameAnswer answer;
    if (road.askPrintName)
        answer = co_await road.askPrintName();
    switch (answer.outcome) {
    case PrintNameAnswer::Outcome::cancelled:
        co_return std::nullopt;
    case PrintNameAnswer::Outcome::nothingTyped:
        break;
    case PrintNameAnswer::Outcome::typed:
        co_return answer.text;
    }
    // Numbered from one: with 3 prints in the list this gives "Print 4".
    co_return QStringLiteral("Print ") + QString::number(printCount + 1);
}

// `road` is taken by value so that its callbacks and shared pointers stay alive across the awaits.
// `state` is a reference and must outlive the task.
QCoro::Task<void> create(StateContainer &state, ShortcutPrintRoad road, Road dawRoad, Kind kind, bool isSetSoloExport)
{
    // Claimed before the first await and kept through the name prompt, so a second key press
    // meanwhile is refused.
    DawWork::Claim claim = state.dawWorkProvider().claim(shortcutPrintWorkName());
    if (!mayCreate(state, road, claim))
        co_return;
    TrackList tracks;
    if (dawRoad == Road::proTools && !road.ptsl)
        throw StateError(QStringLiteral("No Pro Tools for shortcut prints"));
    if (dawRoad == Road::proTools)
        tracks = co_await road.ptsl->getIndividualFoldersSelection();
    else
        tracks = co_await selectedTracksOfCurrentDaw(road);

    // One count serves both the default name and the index: with 3 prints the index is 3 and the
    // default name "Print 4".
    const int printCount = int(state.exportProvider()->prints().size());
    const std::optional<QString> name = co_await printName(tracks, printCount, road);
    if (!name)
        co_return;

    // Comes after the naming, so the print keeps the folder's name although its tracks are
    // replaced.
    if (dawRoad == Road::proTools && kind == Kind::individual && tracks.size() == 1 &&
        tracks.front().type == TrackType::routingFolder) {
        // One routing folder: the print holds the tracks inside it.
        const QString folder = tracks.front().name;
        TrackList inside = co_await selectedTracksOfCurrentDaw(road);
        // If the reading gives the folder "Drums" with "Kick" and "Snare", three entries pass the
        // test and the removal leaves two. If it gives a single entry, the folder itself stays as
        // the print's track.
        if (inside.size() > 1) {
            inside.removeIf([&](const TrackModel &t) { return t.name == folder; });
            tracks = std::move(inside);
        }
    }

    // Stays empty for the other DAWs, whose prints carry no timeline selection.
    std::optional<Json> timeline;
    if (dawRoad == Road::proTools) {
        timeline = co_await road.ptsl->getSelectionTimeline();
        if (kind == Kind::grouped)
            logDebug(QStringLiteral("Selection Timeline: ") + QString::fromStdString(timeline->dump()));
    }

    PrintModel::Init init;
    init.format = FormatModel(Channel::stereo, kind == Kind::individual);
    init.index = printCount;
    init.name = *name;
    init.selected = true;
    init.tracks = tracks;
    init.fromShortcut = true;
    // One file per track always means the selected tracks themselves, so the caller's flag counts
    // for grouped prints only.
    init.isSetSoloExport = kind == Kind::individual ? true : isSetSoloExport;
    init.selectionTimeline = timeline;
    // Counted after a folder was swapped for its contents, so the notice tells what the print
    // really holds.
    const qsizetype trackCount = tracks.size();
    state.exportProvider()->addPrint(PrintModel(std::move(init)));
    // The DAW is done with; the notice below only shows for a while.
    claim.release();

    // The notifications live with the program, longer than this print.
    const std::shared_ptr<Notifications> notifications = road.notifications;
    if (!notifications)
        co_return;
    notifications->show(kShortcutNotificationId, kind == Kind::grouped ? kGroupedPrintCreated : kIndividualPrintCreated,
                        *name + QStringLiteral(": ") + QString::number(trackCount) + QStringLiteral(" - tracks"));
    // By now the print is added and the DAW free, so this wait holds up neither.
    co_await delay(2000);
    notifications->close(kShortcutNotificationId);
}

} // namespace

QCoro::Task<void> createCustomPrintFromShortcut(StateContainer &state, ShortcutPrintRoad road, bool isSetSoloExport)
{
    // Not a coroutine itself: it hands on create()'s task, and moving `road` puts it into that
    // task's frame.
    return create(state, std::move(road), Road::proTools, Kind::grouped, isSetSoloExport);
}

QCoro::Task<void> createCustomPrintFromShortcutLogic(StateContainer &state, ShortcutPrintRoad road,
                                                     bool isSetSoloExport)
{
    return create(state, std::move(road), Road::otherDaw, Kind::grouped, isSetSoloExport);
}

QCoro::Task<void> createCustomPrintFromShortcutMultipleFiles(StateContainer &state, ShortcutPrintRoad road)
{
    // The flag is passed only to fill the parameter; create() sets it to true for individual
    // prints anyway.
    return create(state, std::move(road), Road::proTools, Kind::individual, true);
}

QCoro::Task<void> createCustomPrintFromShortcutMultipleFilesLogic(StateContainer &state, ShortcutPrintRoad road)
{
    return create(state, std::move(road), Road::otherDaw, Kind::individual, true);
}

} // namespace velto
