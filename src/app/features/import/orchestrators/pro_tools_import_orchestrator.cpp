#include "features/import/orchestrators/pro_tools_import_orchestrator.h"

#include "core/logging/log.h"
#include "core/logging/print_route.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "features/import/orchestrators/import_failure_report.h"
#include "features/import/orchestrators/pro_tools_import_steps.h"
#include "platform/notifications.h"
#include "state/engine_values.h"
#include "state/import_state_flow_notifier.h"
#include "state/process_stopped.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

namespace velto {

namespace {

const QString kProToolsBusyTitle = QStringLiteral("Velto! is");
const QString kProToolsImporting = QStringLiteral("Importing your audio files into Pro Tools");

QString requiredText(const Json &info, const char *key)
{
    const Json *v = json::member(info, key);
    const std::optional<QString> text = v ? json::asText(*v) : std::nullopt;
    if (!text)
        throw VeltoError(QStringLiteral("Session information without \"%1\"").arg(QLatin1String(key)));
    return *text;
}

int requiredInteger(const Json &info, const char *key)
{
    const Json *v = json::member(info, key);
    const std::optional<int> n = v ? json::asInt32(*v) : std::nullopt;
    if (!n)
        throw VeltoError(QStringLiteral("Session information without \"%1\"").arg(QLatin1String(key)));
    return *n;
}

// Stores the facts in order; a missing or mistyped one stops the rest.
void storeSessionInfo(SessionInfoNotifier &session, const Json &info)
{
    session.setSessionName(requiredText(info, "session_name"));
    session.setSessionPath(requiredText(info, "session_path"));
    session.setSessionSampleRate(requiredInteger(info, "sample_rate"));
    session.setSessionBitDepth(requiredInteger(info, "bit_depth"));
}

// What the import changed in Pro Tools' view before its end, to put back.
struct ViewToRestore {
    int trackHeight = 0;
    bool trackHeightChanged = false;
    bool editWasOpen = true;
    bool mixWasOpen = false;
    // Memory location 999 is the import's own: recalled and removed at the
    // end. A location of that number the user made stays as it is.
    bool createdMemoryLocation = false;
};

// Recalls the saved view and removes it, when this import made it.
QCoro::Task<void> restoreSavedView(ProToolsImportSteps &steps, bool created)
{
    if (!created)
        co_return;
    try {
        co_await steps.selectMemoryLocation();
    } catch (const std::exception &e) {
        logDebug(errorText(e));
    }
    try {
        co_await steps.clearMemoryLocation();
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error clearing memory location: ") + errorText(e));
    }
}

// A stop: the main notification goes, Pro Tools gets back its track
// height, windows and view, and the listeners are told. Each step is tried
// on its own, so that one failure does not leave the rest changed.
QCoro::Task<void> endStopped(ImportStateFlowNotifier &flow, ProToolsImportSteps &steps, ViewToRestore view,
                             Notifications &notifications)
{
    notifications.close(kImportMainNotificationId);
    logDebug(QStringLiteral("Import stopped: putting the session back"));
    try {
        if (view.trackHeightChanged)
            co_await steps.setTrackHeight(view.trackHeight);
        if (view.mixWasOpen)
            co_await steps.setMixView();
        if (!view.editWasOpen)
            co_await steps.closeWindow(QStringLiteral("Edit:"));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error restoring the windows after a stop: ") + errorText(e));
    }
    co_await restoreSavedView(steps, view.createdMemoryLocation);
    flow.notifyListeners();
}

// The names Pro Tools gave, by track key.
void renameTracks(InstrumentList &tracks, const QList<TrackRename> &renamed)
{
    for (const auto &[key, newName] : renamed)
        for (Instrument &track : tracks)
            if (track.key() == key)
                track.name = newName;
}

} // namespace

QCoro::Task<ImportOutcome> sessionDialogImport(QPointer<QWidget> page, QPointer<Navigator> dialogs,
                                               StateContainer &state, ProToolsImportSteps &steps,
                                               ImportRequest request, Notifications &notifications)
{
    ImportOutcome outcome;
    auto &utility = state.utilityStatesProvider();
    auto &flow = state.importStateFlowProvider();

    const bool english = co_await steps.ensureEnglish(utility.daw());
    if (!english) {
        outcome.notRun = QStringLiteral("Nothing was imported: Pro Tools is not set to English.");
        co_return outcome;
    }

    try {
        const Json info = co_await steps.sessionInfo();
        storeSessionInfo(state.sessionInfoProvider(), info);
    } catch (const std::exception &e) {
        printText(errorText(e));
    }

    try {
        const QString running = co_await steps.proToolsProcesses();
        logDebug(QStringLiteral("Pro Tools is running: ") + running);
    } catch (const std::exception &) {
    }

    ViewToRestore view;
    view.trackHeight = request.settings.trackHeight;

    try {
        logDebug(QStringLiteral("IMPORT STARTED STEP 1"));
        flow.resetValues();
        flow.notifyListeners();
        notifications.show(kImportMainNotificationId, kProToolsBusyTitle, kProToolsImporting);
        co_await steps.focusVelto();
        logDebug(QStringLiteral("FINISH STEP 1"));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error STEP 1: ") + errorText(e));
    }

    view.editWasOpen = co_await steps.hasWindowOpen(QStringLiteral("Edit:"));
    view.mixWasOpen = co_await steps.hasWindowOpen(QStringLiteral("Mix:"));

    try {
        logDebug(QStringLiteral("IMPORT STARTED STEP 2"));
        co_await steps.closeWindow(QStringLiteral("Mix:"));
        co_await steps.setEditView();
        co_await steps.closeScrollToView();
        co_await steps.openColorPalette();
        logDebug(QStringLiteral("FINISH STEP 2"));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error STEP 2: ") + errorText(e));
    }

    try {
        logDebug(QStringLiteral("IMPORT STARTED STEP Memory Location"));
        co_await steps.createMemoryLocation();
        view.createdMemoryLocation = true;
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error STEP Memory location: ") + errorText(e));
    }

    QList<ImportGroupError> errors;
    try {
        logDebug(QStringLiteral("IMPORT STARTED STEP 3"));
        InstrumentClassList categories = request.categories;
        ImportBatchSettings settings = importBatchSettings(request.settings, request.routing, request.moveTracks);
        InstrumentList tracks = request.tracks;
        const ImportBatchResult result =
            co_await steps.importBatch(std::move(categories), std::move(settings), std::move(tracks),
                                       state.processStoppedProvider().token());
        renameTracks(request.tracks, result.renamed);
        errors = result.failures;
        logDebug(QStringLiteral("FINISH STEP 3"));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error STEP 3: ") + errorText(e));
        errors.append(ImportGroupError{QStringLiteral("import"), errorText(e)});
    }

    notifications.show(kImportMainNotificationId, kProToolsBusyTitle, kProToolsImporting);
    outcome.failedGroups = errors;
    if (state.processStoppedProvider().stopped()) {
        co_await endStopped(flow, steps, view, notifications);
        outcome.stopped = true;
        co_return outcome;
    }

    if (request.routing) {
        notifications.show(kImportRoutingNotificationId, kProToolsBusyTitle, QStringLiteral("Routing your tracks in Pro Tools"));
        co_await steps.setEditView();
        view.trackHeightChanged = true;
        co_await steps.setTrackHeight(3);
        co_await delay(1000);
        QList<RoutingTrack> routed;
        for (const Instrument &track : std::as_const(request.tracks))
            routed.append(RoutingTrack{track.name, track.outputRoute});
        RouteOutputList outputs = request.outputs;
        const QList<RouteOutcome> outcomes =
            co_await steps.routeTracks(std::move(routed), std::move(outputs), state.processStoppedProvider().token());
        for (const RouteOutcome &route : outcomes)
            if (!route.success)
                outcome.failedRoutes.append(route);
        flow.notifyListeners();
        notifications.close(kImportRoutingNotificationId);
    }

    co_await steps.focusVelto();
    flow.notifyListeners();
    if (state.processStoppedProvider().stopped()) {
        co_await endStopped(flow, steps, view, notifications);
        outcome.stopped = true;
        co_return outcome;
    }

    if (request.settings.isStripSilenceActive) {
        co_await steps.focusVelto();
        co_await steps.tracksToWindow();
        notifications.show(kImportMainNotificationId, kProToolsBusyTitle,
                           QStringLiteral("Stripping silence from your tracks is Pro Tools"));
        QStringList names;
        for (const Instrument &track : std::as_const(request.tracks))
            names << track.name;
        const StripSilenceSettings strip = proToolsStripSettings(request.settings);
        const QString stripSkipped = co_await steps.stripSilence(std::move(names), strip);
        if (!stripSkipped.isEmpty())
            outcome.skippedSteps << stripSkipped;
        co_await steps.closeStripSilence();
    }

    if (request.moveTracks && request.routing)
        co_await steps.closeRoutingFolders();

    co_await steps.setTrackHeight(view.trackHeight);
    notifications.close(kImportMainNotificationId);
    co_await steps.focusVelto();
    if (view.mixWasOpen)
        co_await steps.setMixView();
    if (!view.editWasOpen)
        co_await steps.closeWindow(QStringLiteral("Edit:"));

    co_await restoreSavedView(steps, view.createdMemoryLocation);

    if (errors.isEmpty()) {
        flow.notifyListeners();
        co_return outcome;
    }
    // The notification goes out also when the page has been left meanwhile:
    // the failures are not dropped silently.
    co_await showImportFailedDialog(page, dialogs, state, errors, steps, notifications);
    co_return outcome;
}

} // namespace velto
