/*
 * Runs one Logic Pro import from a request and reports how it ended. The orchestrating coroutine
 * prepares category names, settings and tracks, hands them to the batch through the steps
 * interface, and then turns the batch status into an exception, a stopped outcome or a finished
 * one. Progress travels through the shared import flow holder, whose listeners are notified at the
 * start and on each of these endings.
 */
#include "features/import/orchestrators/logic_import_orchestrator.h"

#include "core/daw/engine_services.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "features/import/orchestrators/pro_tools_import_orchestrator.h"
#include "platform/notifications.h"
#include "state/engine_values.h"
#include "state/import_state_flow_notifier.h"
#include "state/logic_import_progress.h"
#include "state/process_stopped.h"
#include "state/state_container.h"

namespace velto {

namespace {
const QString kLogicBusyTitle = QStringLiteral("Velto! is");
const QString kLogicImporting = QStringLiteral("Importing your audio files into Logic Pro");
} // namespace

// The namespace qualifier is needed: inside this class the plain name finds the member, which
// takes no runner.
QCoro::Task<void> EngineLogicImportSteps::focusVelto() { co_await velto::focusVelto(m_engine.runner()); }

QCoro::Task<LogicImportResult> EngineLogicImportSteps::importBatch(QStringList categoryNames,
                                                                  LogicImportSettings settings,
                                                                  InstrumentList tracks,
                                                                  LogicImportProgress &progress, StopToken stop)
{
    co_return co_await addTrackInBatchLogic(std::move(categoryNames), std::move(settings), std::move(tracks),
                                            m_engine.localServer(), m_engine.presenter(), progress,
                                            m_engine.logic(), std::move(stop));
}

QStringList logicImportCategoryNames(const QList<QString> &categoryNames)
{
    QStringList names = categoryNames;
    // The comparison is case-sensitive: "drums, bass" becomes "drums, bass, others", "others,
    // drums" stays unchanged, and "Others" still gets "others" added.
    if (!names.contains(QStringLiteral("others")))
        names << QStringLiteral("others");
    return names;
}

QCoro::Task<ImportOutcome> sessionDialogImportLogic(StateContainer &state, LogicImportSteps &steps,
                                                    ImportRequest request, Notifications &notifications)
{
    ImportOutcome outcome;
    auto &flow = state.importStateFlowProvider();

    flow.resetValues();
    flow.notifyListeners();
    notifications.show(kImportMainNotificationId, kLogicBusyTitle, kLogicImporting);
    co_await steps.focusVelto();

    QList<QString> categoryNames;
    for (const auto &category : std::as_const(request.categories))
        categoryNames << category.getName();
    QStringList names = logicImportCategoryNames(categoryNames);
    logDebug(QStringLiteral("Instruments to import: %1").arg(request.tracks.size()));

    // The batch receives this object by reference, so it must live until the await below ends; as
    // a local of the coroutine it survives each suspension.
    LogicImportStateProgress progress(flow, request.tracks);
    LogicImportSettings settings = logicImportSettings(request.settings);
    // The batch is given a copy to consume, leaving request.tracks, from which the progress was
    // built, intact.
    InstrumentList tracks = request.tracks;
    const LogicImportResult result =
        co_await steps.importBatch(std::move(names), std::move(settings), std::move(tracks), progress,
                                   state.processStoppedProvider().token());

    logDebug(QStringLiteral("Tracks added"));
    notifications.show(kImportMainNotificationId, kLogicBusyTitle, kLogicImporting);
    // Refusal is tested before the stop, so a run that was both refused and stopped ends as a
    // failure. The notification is closed first because the throw leaves the function.
    if (result.status == LogicImportResult::Status::automationRefused) {
        // Nothing was imported: the session fails and stays for Resume.
        notifications.close(kImportMainNotificationId);
        flow.notifyListeners();
        // A message already held by the flow takes precedence; the fixed text covers the case
        // where it is empty.
        const QString message = flow.message().isEmpty() ? QStringLiteral("Velto can't control Logic Pro")
                                                         : flow.message();
        throw VeltoError(message);
    }
    // Either sign is enough: the holder's flag also catches a stop that the batch status does not
    // report.
    if (state.processStoppedProvider().stopped() || result.status == LogicImportResult::Status::stopped) {
        notifications.close(kImportMainNotificationId);
        flow.notifyListeners();
        outcome.stopped = true;
        co_return outcome;
    }
    if (request.routing) {
        notifications.show(kImportRoutingNotificationId, kLogicBusyTitle, QStringLiteral("Routing your tracks in Logic Pro"));
        flow.notifyListeners();
        notifications.close(kImportRoutingNotificationId);
    }
    co_await steps.focusVelto();
    notifications.close(kImportMainNotificationId);
    flow.notifyListeners();
    co_await steps.focusVelto();
    // No field of the outcome has been set on this path, so complete() returns true.
    co_return outcome;
}

} // namespace velto
