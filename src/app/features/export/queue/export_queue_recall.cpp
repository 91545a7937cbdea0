/*
 * Brings one queued export session back to a new export screen. The recall first claims the DAW
 * work, then works on its own copy of the queue entry: it opens the session through the steps
 * object, stores the name and path the DAW reported, copies the export data and gathers the
 * destinations. Copy and destinations are handed over in one call at the end. The recalling flag
 * in the session info is raised before the session opens and lowered after success and failure
 * alike, so listeners see it set for the whole recall.
 */
#include "features/export/queue/export_queue_recall.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/json.h"
#include "core/utils/task_spawner.h"
#include "features/export/queue/export_queue_panel_steps.h"
#include "state/daw_work.h"
#include "state/export_session_state_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"

#include <QPointer>

namespace velto {

namespace {

const QString kExport = QStringLiteral("DEBUG RECALL: ");

// Clears the batch-recalling flag 500 ms from now; through the container,
// so it happens also when the panel is gone (and not when the container
// went meanwhile).
QCoro::Task<void> clearRecallingLater(QPointer<StateContainer> state)
{
    co_await delay(500);
    if (state)
        state->sessionInfoProvider().setIsBatchRecalling(false);
}

void clearRecallingSoon(StateContainer &state)
{
    // Spawned and not awaited, so the caller gets the recall's result or failure at once instead
    // of 500 ms later.
    spawnGuarded(clearRecallingLater(QPointer<StateContainer>(&state)), QStringLiteral("batch recall flag"));
}

QString exportCounts(const ExportDataModel &data)
{
    return QStringLiteral("%1 prints and %2 audio formats").arg(data.prints().size()).arg(data.multipleAudioFormats.size());
}

} // namespace

QCoro::Task<void> recallExportSession(StateContainer &state, ExportQueuePanelSteps &steps, int index)
{
    const auto &queue = state.exportSessionStateProvider().sessions();
    // An index outside the queue ends the recall silently, before the claim and before any state
    // changes: with 3 entries, -1 and 3 both stop here.
    if (index < 0 || index >= queue.size())
        co_return;
    // A recall opens a session: never while other DAW work runs (the print
    // run walking this queue among them).
    DawWork &work = state.dawWorkProvider();
    // The claim is a local of this coroutine, so it stays held across the wait for the DAW until
    // the recall ends.
    DawWork::Claim claim = work.claim(QStringLiteral("Recalling a session"));
    if (!claim)
        throw VeltoError(work.refusal());
    // The entry as it is now; everything below works on this copy.
    const VeltoSessionExport entry = queue[index];
    // ExportMain applies recalled destinations only while the export outputs are empty, so outputs
    // left from earlier work would keep the recalled ones out.
    state.routeOutputProvider().clearExportOutputs();
    logDebug(kExport + QStringLiteral("Navigating to ExportMain with recalled session"));
    logDebug(json::dump(entry.exportData.toJson()));
    state.sessionInfoProvider().setIsBatchRecalling(true);

    // The failure is kept as text so that both outcomes run through the same clean-up after the
    // try block.
    std::optional<QString> failure;
    try {
        // Fails unless the DAW shows the entry's session: nothing is
        // recalled onto another one.
        const BatchZivaro::QueuedSession queued{entry.sessionName, entry.sessionPath, entry.daw};
        const BatchZivaro::OpenedSession opened = co_await steps.openSession(queued);
        state.sessionInfoProvider().setSessionName(opened.name);
        state.sessionInfoProvider().setSessionPath(opened.path);
        logDebug(kExport + QStringLiteral("After opening session"));
        logDebug(json::dump(entry.exportData.toJson()));
        logDebug(kExport + QStringLiteral("Original session has ") + exportCounts(entry.exportData));

        ExportDataModel copy = entry.exportData.queueCopy();
        logDebug(kExport + QStringLiteral("Deep copied session has ") + exportCounts(copy));
        for (qsizetype i = 0; i < copy.prints().size(); ++i)
            logDebug(kExport + QStringLiteral("Print %1: ").arg(i) + copy.prints()[i].name +
                     QStringLiteral(" with %1 tracks").arg(copy.prints()[i].tracks.size()));
        // Acts only when the copy has no formats at all: an entry with 2 formats and a copy with 0
        // gets both back, while a copy with 1 is left as it is.
        if (copy.multipleAudioFormats.empty() && !entry.exportData.multipleAudioFormats.empty()) {
            copy.multipleAudioFormats = entry.exportData.multipleAudioFormats;
            logDebug(kExport + QStringLiteral("Restoring %1 audio formats lost during JSON serialization")
                                   .arg(entry.exportData.multipleAudioFormats.size()));
            logDebug(kExport + QStringLiteral("After manual restore: %1 audio formats").arg(copy.multipleAudioFormats.size()));
        }

        RouteOutputList routes;
        // The stored list wins over the copy's single destination. With neither, the list stays
        // empty and the export screen still opens.
        if (!entry.routeOutputs.isEmpty()) {
            logDebug(kExport + QStringLiteral("Using %1 route outputs from stored session data").arg(entry.routeOutputs.size()));
            for (qsizetype i = 0; i < entry.routeOutputs.size(); ++i) {
                routes.append(RouteOutput::fromJson(entry.routeOutputs[i].toJson()));
                logDebug(kExport + QStringLiteral("Stored route output %1: ").arg(i) + routes.last().getDisplayName());
            }
        } else if (copy.routeOutput) {
            routes.append(*copy.routeOutput);
            logDebug(kExport + QStringLiteral("Fallback - using single route output from recalled session: ") +
                     copy.routeOutput->getDisplayName());
        } else {
            logDebug(kExport + QStringLiteral("WARNING - No route outputs found in session data!"));
        }
        logDebug(kExport + QStringLiteral("Skipping provider clearing - ExportMain will handle state restoration"));
        logDebug(kExport + QStringLiteral("Recalled session has ") + exportCounts(copy));
        logDebug(kExport + QStringLiteral("About to navigate to ExportMain with %1 route outputs").arg(routes.size()));
        // Both objects are moved from here, so every log line that reads them has to stay above.
        steps.openExportSession(std::move(copy), std::move(routes));
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    // Has to come before the throw, or a failed recall would leave the flag set.
    clearRecallingSoon(state);
    if (failure)
        throw VeltoError(*failure);
}

} // namespace velto
