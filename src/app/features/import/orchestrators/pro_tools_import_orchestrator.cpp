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

#include <exception>
#include <functional>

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

// What the import changed in Pro Tools' view and on the desktop before its
// end, to put back. Each flag is cleared once its part is back.
struct ViewToRestore {
    int trackHeight = 0;
    bool trackHeightChanged = false;
    // Whether the Edit and Mix windows were open is known (asked before
    // the import touched them).
    bool windowsKnown = false;
    bool editWasOpen = true;
    bool mixWasOpen = false;
    // Memory location 999 is the import's own: recalled and removed at the
    // end. A location of that number the user made stays as it is.
    bool createdMemoryLocation = false;
    // The Strip Silence window the import opened.
    bool stripWindowOpen = false;
    bool mainNoticeShown = false;
    bool routingNoticeShown = false;
};

// One part of the restore: a failure is logged and the next part still runs.
QCoro::Task<void> restorePart(QString what, std::function<QCoro::Task<void>()> part)
{
    try {
        co_await part();
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error restoring ") + what + QStringLiteral(": ") + errorText(e));
    }
}

// Puts back what the import changed, whichever way it ends (done, stopped
// or failed): the Strip Silence window, the track height, the notices, the
// windows and the saved view, each on its own. `focus` brings the
// application back to the front between the notices and the windows, as a
// finished import does.
QCoro::Task<void> restoreView(ProToolsImportSteps &steps, ViewToRestore &view, Notifications &notifications,
                              bool focus)
{
    // Each part is made in a local first (a closure built inside the
    // co_await expression is not safe with GCC 12).
    if (view.stripWindowOpen) {
        const std::function<QCoro::Task<void>()> part = [&]() -> QCoro::Task<void> {
            co_await steps.closeStripSilence();
        };
        co_await restorePart(QStringLiteral("the Strip Silence window"), part);
        view.stripWindowOpen = false;
    }
    if (view.trackHeightChanged) {
        const std::function<QCoro::Task<void>()> part = [&]() -> QCoro::Task<void> {
            co_await steps.setTrackHeight(view.trackHeight);
        };
        co_await restorePart(QStringLiteral("the track height"), part);
        view.trackHeightChanged = false;
    }
    if (view.routingNoticeShown) {
        notifications.close(kImportRoutingNotificationId);
        view.routingNoticeShown = false;
    }
    if (view.mainNoticeShown) {
        notifications.close(kImportMainNotificationId);
        view.mainNoticeShown = false;
    }
    if (focus) {
        const std::function<QCoro::Task<void>()> part = [&]() -> QCoro::Task<void> { co_await steps.focusVelto(); };
        co_await restorePart(QStringLiteral("the focus"), part);
    }
    if (view.windowsKnown) {
        if (view.mixWasOpen) {
            const std::function<QCoro::Task<void>()> part = [&]() -> QCoro::Task<void> {
                co_await steps.setMixView();
            };
            co_await restorePart(QStringLiteral("the Mix window"), part);
        }
        if (!view.editWasOpen) {
            const std::function<QCoro::Task<void>()> part = [&]() -> QCoro::Task<void> {
                co_await steps.closeWindow(QStringLiteral("Edit:"));
            };
            co_await restorePart(QStringLiteral("the Edit window"), part);
        }
        view.windowsKnown = false;
    }
    if (view.createdMemoryLocation) {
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
        view.createdMemoryLocation = false;
    }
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
        view.mainNoticeShown = true;
        co_await steps.focusVelto();
        logDebug(QStringLiteral("FINISH STEP 1"));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error STEP 1: ") + errorText(e));
    }

    // From here on every way out (done, stopped, failed) puts back what the
    // import changed; a failure then goes on to the caller.
    std::exception_ptr failure;
    QList<ImportGroupError> errors;
    bool stopped = false;
    try {
        view.editWasOpen = co_await steps.hasWindowOpen(QStringLiteral("Edit:"));
        view.mixWasOpen = co_await steps.hasWindowOpen(QStringLiteral("Mix:"));
        view.windowsKnown = true;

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
        view.mainNoticeShown = true;
        outcome.failedGroups = errors;
        stopped = state.processStoppedProvider().stopped();

        if (!stopped && request.routing) {
            notifications.show(kImportRoutingNotificationId, kProToolsBusyTitle,
                               QStringLiteral("Routing your tracks in Pro Tools"));
            view.routingNoticeShown = true;
            co_await steps.setEditView();
            view.trackHeightChanged = true;
            co_await steps.setTrackHeight(3);
            co_await delay(1000);
            QList<RoutingTrack> routed;
            for (const Instrument &track : std::as_const(request.tracks))
                routed.append(RoutingTrack{track.name, track.outputRoute});
            RouteOutputList outputs = request.outputs;
            const QList<RouteOutcome> outcomes = co_await steps.routeTracks(std::move(routed), std::move(outputs),
                                                                            state.processStoppedProvider().token());
            for (const RouteOutcome &route : outcomes)
                if (!route.success)
                    outcome.failedRoutes.append(route);
            flow.notifyListeners();
            notifications.close(kImportRoutingNotificationId);
            view.routingNoticeShown = false;
        }

        if (!stopped) {
            co_await steps.focusVelto();
            flow.notifyListeners();
            stopped = state.processStoppedProvider().stopped();
        }

        if (!stopped && request.settings.isStripSilenceActive) {
            co_await steps.focusVelto();
            // Fitting the tracks to the window changes their height.
            view.trackHeightChanged = true;
            co_await steps.tracksToWindow();
            notifications.show(kImportMainNotificationId, kProToolsBusyTitle,
                               QStringLiteral("Stripping silence from your tracks is Pro Tools"));
            QStringList names;
            for (const Instrument &track : std::as_const(request.tracks))
                names << track.name;
            const StripSilenceSettings strip = proToolsStripSettings(request.settings);
            view.stripWindowOpen = true;
            const QString stripSkipped = co_await steps.stripSilence(std::move(names), strip);
            if (!stripSkipped.isEmpty())
                outcome.skippedSteps << stripSkipped;
            co_await steps.closeStripSilence();
            view.stripWindowOpen = false;
        }

        if (!stopped && request.moveTracks && request.routing)
            co_await steps.closeRoutingFolders();
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure || stopped) {
        logDebug(failure ? QStringLiteral("Import failed: putting the session back")
                         : QStringLiteral("Import stopped: putting the session back"));
        co_await restoreView(steps, view, notifications, false);
        flow.notifyListeners();
        if (failure)
            std::rethrow_exception(failure);
        outcome.stopped = true;
        co_return outcome;
    }

    // A finished import always gives the tracks the user's height.
    view.trackHeightChanged = true;
    co_await restoreView(steps, view, notifications, true);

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
