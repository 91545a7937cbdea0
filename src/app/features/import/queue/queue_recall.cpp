/*
 * Puts a queued import entry back to work: it claims the DAW, copies the entry, opens its session
 * and then replaces the live files, tracks, routes and session info with the stored ones before
 * the module screen restarts. recallImportSession() holds the claim and the recalling flag and
 * reports failures, while recallImportSteps() does the work and fails by throwing. Opening comes
 * first, so a session that can't be opened leaves the live state as it was.
 */
#include "features/import/queue/queue_recall.h"

#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/import/queue/queue_panel_steps.h"
#include "shared/widgets/snack_bar.h"
#include "state/daw_work.h"
#include "state/file_notifier.h"
#include "state/import_session_state_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"

#include <QPointer>

namespace velto {

namespace {

const QString kImport = QStringLiteral("DEBUG IMPORT RECALL: ");

// Clears the batch-recalling flag 500 ms from now; through the container,
// so it happens also when the panel is gone (and not when the container
// went meanwhile).
QCoro::Task<void> clearRecallingLater(QPointer<StateContainer> state)
{
    // The program's state may be gone by then (at the end of a run).
    co_await delay(500);
    // Null once the container is destroyed, in which case there is no flag left to clear.
    if (state)
        state->sessionInfoProvider().setIsBatchRecalling(false);
}

// Starts the delayed clearing on its own, so the recall itself ends without waiting the 500 ms.
void clearRecallingSoon(StateContainer &state)
{
    spawnGuarded(clearRecallingLater(QPointer<StateContainer>(&state)), QStringLiteral("batch recall flag"));
}

// Takes the entry by value, which keeps it in the coroutine frame across the wait. The references
// are not copied: state, steps and preferences must outlive the recall.
QCoro::Task<void> recallImportSteps(StateContainer &state, QueuePanelSteps &steps, VeltoSessionImport entry,
                                    PreferenceStore &preferences)
{
    auto &session = state.sessionInfoProvider();
    auto &instruments = state.instrumentNotifierProvider();
    auto &routing = state.routeOutputProvider();

    // Fails unless the DAW shows the entry's session: nothing is recalled
    // onto another one.
    const BatchZivaro::QueuedSession queued{entry.sessionName, entry.sessionPath, entry.daw};
    // The wait stands before the first change to live state. If it throws, files, tracks and
    // routes have not been touched.
    const BatchZivaro::OpenedSession opened = co_await steps.openSession(queued);
    logDebug(kImport + QStringLiteral("Session opened successfully"));
    state.fileProvider().clearFiles();

    logDebug(kImport + QStringLiteral("Original session has %1 tracks").arg(entry.importData.tracks.size()));
    const MultiTrackImportData copy = entry.importData.deepCopy();
    logDebug(kImport + QStringLiteral("Deep copied session has %1 tracks").arg(copy.tracks.size()));
    for (qsizetype i = 0; i < copy.tracks.size(); ++i)
        logDebug(kImport + QStringLiteral("Track %1: ").arg(i) + copy.tracks[i].name);

    RouteOutputList routes;
    if (!entry.routeOutputs.isEmpty()) {
        logDebug(kImport + QStringLiteral("Using %1 route outputs from stored session data").arg(entry.routeOutputs.size()));
        for (qsizetype i = 0; i < entry.routeOutputs.size(); ++i) {
            // The trip through JSON makes new route objects, separate from those held by the
            // entry.
            routes.append(RouteOutput::fromJson(entry.routeOutputs[i].toJson()));
            logDebug(kImport + QStringLiteral("Stored route output %1: ").arg(i) + routes.last().getDisplayName());
        }
    } else {
        logDebug(kImport + QStringLiteral("WARNING - No route outputs found in session data!"));
    }

    // Cleared before the tracks are added, so the entry's tracks replace the current ones instead
    // of joining them.
    instruments.clearInstruments();
    logDebug(kImport + QStringLiteral("Cleared current instruments"));
    // With nothing stored, the current outputs are not replaced by an empty list.
    if (!routes.isEmpty()) {
        routing.replaceOutputsQuietly(routes);
        logDebug(kImport + QStringLiteral("Restored %1 route outputs to provider").arg(routes.size()));
    }
    for (const Instrument &track : copy.tracks) {
        // Each live track is its own copy, so later edits do not reach the list being read here.
        instruments.addInstrument(track.deepCopy());
        logDebug(kImport + QStringLiteral("Added track: ") + track.name);
    }

    // The entry's switches go to the preferences, while the live flags below are turned off
    // whatever the entry holds. An entry with routing on thus writes true to the preference and
    // leaves the live flag false when the screen restarts.
    writeOrLog([&] {
        prefs::write(prefs::isStripSilenceActive, copy.stripSilence, preferences);
        prefs::write(prefs::moveTracks, copy.moveTracks, preferences);
        prefs::write(prefs::isRoutingActive, copy.routing, preferences);
    });
    instruments.setStripSilenceActive(false);
    routing.setRoutingActive(false);
    routing.setMoveTracksToFolder(false);

    // Name and path are those reported by the opened session, not the ones stored in the entry.
    session.setSessionName(opened.name);
    session.setSessionPath(opened.path);
    logDebug(kImport + QStringLiteral("Updated session info - Name: ") + opened.name + QStringLiteral(", Path: ") +
             opened.path);
    // Comes last, so the fresh screen starts on state that is already complete; false asks for no
    // import dialog.
    steps.openImportSession(false);
    logDebug(kImport + QStringLiteral("Navigation completed successfully"));
}

} // namespace

QCoro::Task<void> recallImportSession(StateContainer &state, QueuePanelSteps &steps, int index,
                                      QPointer<QWidget> context, PreferenceStore &preferences)
{
    const auto &queue = state.importSessionStateProvider().sessions();
    // A row's index may be out of date by now; one outside the queue ends the recall silently,
    // before anything is claimed.
    if (index < 0 || index >= queue.size())
        co_return;
    // A recall opens a session: never while other DAW work runs (an import
    // walking this queue among them).
    DawWork &work = state.dawWorkProvider();
    // A local of the coroutine, so the claim is kept across the waits until the recall has ended.
    DawWork::Claim claim = work.claim(QStringLiteral("Recalling a session"));
    if (!claim) {
        if (context)
            SnackBar::show(context, work.refusal(), SnackBar::Tone::failure);
        co_return;
    }
    // The entry as it is now, with copies of its tracks and destinations.
    VeltoSessionImport entry = queue[index];
    entry.importData = entry.importData.deepCopy();
    logDebug(kImport + QStringLiteral("Starting recall process for session: ") + entry.sessionName);
    logDebug(kImport + QStringLiteral("Session has %1 tracks").arg(entry.importData.tracks.size()));
    state.sessionInfoProvider().setIsBatchRecalling(true);

    // The error is kept as text so that success and failure share the path that clears the flag;
    // the message follows after it.
    std::optional<QString> failure;
    try {
        co_await recallImportSteps(state, steps, std::move(entry), preferences);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    clearRecallingSoon(state);
    if (failure) {
        logDebug(QStringLiteral("DEBUG IMPORT RECALL ERROR: Failed to recall session: ") + *failure);
        if (context)
            SnackBar::show(context, QStringLiteral("Failed to recall session: ") + *failure, SnackBar::Tone::failure,
                           3000);
    }
}

} // namespace velto
