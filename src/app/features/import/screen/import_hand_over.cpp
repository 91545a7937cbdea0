/*
 * Leads from the import workspace to the queue, the routing page or a session chooser.
 * captureImportSession() copies the live state into one queue entry, and both the main action and
 * addToQueue() build on it; pages and DAW access go through ImportHandOverSteps. The actions are
 * coroutines, so the widget behind `context` may be gone after a co_await; it is held in a
 * QPointer and tested again before pages are opened or messages shown.
 */
#include "features/import/screen/import_hand_over.h"

#include "core/daw/session/daw_session.h"
#include "core/daw/session/pro_tools_poll.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "shared/widgets/snack_bar.h"
#include "state/import_session_state_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QWidget>

namespace velto {

namespace {

// The chooser and the QPointer are taken by value and so live in the coroutine's frame; `steps` is
// a reference and must outlive the open chooser.
QCoro::Task<void> openChooserGuarded(ImportHandOverSteps &steps, QPointer<QWidget> context, SessionChooser chooser)
{
    co_await steps.openSessionChooser(context, chooser);
}

} // namespace

bool isNoSessionName(const QString &name)
{
    return name.isEmpty() || name == kProToolsClosed || name == kLogicClosed;
}

QCoro::Task<void> captureImportSession(StateContainer &state, ImportHandOverSteps &steps)
{
    auto &session = state.sessionInfoProvider();
    auto &instruments = state.instrumentNotifierProvider();
    auto &routing = state.routeOutputProvider();
    // Thrown inside the coroutine, so the caller gets it at its co_await and not at the call.
    // Nothing has been copied or queued by then.
    if (isNoSessionName(session.sessionName()))
        throw VeltoError(QStringLiteral("No session is open"));

    // Tracks are deep-copied because the workspace stays editable and may be cleared while the
    // entry waits in the queue.
    MultiTrackImportData data;
    for (const Instrument &track : instruments.tracks())
        data.tracks.append(track.deepCopy());
    data.path = session.sessionPath();
    data.fileName = session.sessionName();
    data.name = session.sessionName();
    data.stripSilence = instruments.isStripSilenceActive();
    data.routing = routing.routing();
    data.moveTracks = routing.moveTracks();

    // The round trip through JSON gives the entry its own routes; a field of RouteOutput comes
    // along only if toJson() writes it and fromJson() reads it.
    RouteOutputList routes;
    for (const RouteOutput &route : routing.outputs())
        routes.append(RouteOutput::fromJson(route.toJson()));

    const Daw daw = state.utilityStatesProvider().sessionDaw();
    if (daw == Daw::logicpro)
        co_await steps.readLogicProjectPath();

    // The session path is asked for again after the wait above, so a Logic Pro entry carries the
    // path that was just read.
    VeltoSessionImport entry(daw, std::move(data), session.sessionName(), session.sessionPath());
    entry.routeOutputs = std::move(routes);
    state.importSessionStateProvider().addSession(std::move(entry));
}

QCoro::Task<void> ImportHandOver::clear(QPointer<QWidget> context)
{
    logDebug(QStringLiteral("Clearing session"));
    co_await m_steps.clearSession(context);
}

QCoro::Task<void> ImportHandOver::handleImportOrRoutingAction(QPointer<QWidget> context)
{
    // The code below uses these references and not the members, so it does not need this object
    // after a wait. The state container and the steps must still be alive then.
    StateContainer &state = m_state;
    ImportHandOverSteps &steps = m_steps;
    const auto &flow = state.importStateFlowProvider();
    // Checked again when the action runs, because the bar's view dates from its last refresh.
    if (flow.isClassifying() || flow.isConvertingToMono() || state.sessionInfoProvider().isSettingSession())
        co_return;
    auto &routing = state.routeOutputProvider();
    DawWork &work = state.dawWorkProvider();
    if (work.busy()) {
        // One run at a time: an import under way is shown again, any other
        // work is named.
        if (context)
            SnackBar::show(context, work.refusal(), SnackBar::Tone::failure);
        // The queue page comes back only for a running import with routing off; with routing on
        // the user gets just the message.
        if (work.runs(DawWork::importRunName()) && !routing.routing() && context)
            co_await steps.openImportQueue(context);
        co_return;
    }
    // Reading the DAW for the hand-over; let go before the queue's run
    // takes the DAW.
    DawWork::Claim claim = work.claim(QStringLiteral("Preparing the import"));

    if (routing.routing()) {
        // The DAW is asked only when there are no outputs yet or hasOuts() is false; otherwise the
        // page opens with what the holder already has.
        if (routing.outputs().isEmpty() || !routing.hasOuts()) {
            if (!context)
                co_return;
            try {
                co_await steps.getOutputs(context);
            } catch (const std::exception &e) {
                // A failed read does not end the action: the routing page still opens below.
                logDebug(QStringLiteral("Reading the outputs failed: ") + errorText(e), LogLevel::error);
            }
        }
        claim.release();
        if (context)
            steps.openRoutingPage(context);
        co_return;
    }

    // Must come before the switch on daw() below, which would otherwise act on an older detection.
    co_await steps.refreshRunningDaw();
    bool captured = true;
    try {
        co_await captureImportSession(state, steps);
    } catch (const std::exception &e) {
        captured = false;
        if (context)
            SnackBar::show(context, QStringLiteral("Failed to add session to queue: ") + errorText(e),
                           SnackBar::Tone::failure, 3000);
    }
    // Reached after a failed capture too, since the catch block above does not return.
    claim.release();
    // Nothing was queued: the queue page would run without this session.
    if (!captured || !context)
        co_return;
    switch (state.utilityStatesProvider().daw()) {
    case RunningDaw::protools:
    case RunningDaw::logic:
    case RunningDaw::all:
        // With both DAWs running the session was chosen in one of them
        // (the capture followed it): the queue runs.
        co_await steps.openImportQueue(context);
        break;
    // The session was captured, but no DAW is running to import into, so a chooser opens in place
    // of the queue.
    case RunningDaw::none:
        co_await steps.openSessionChooser(context, SessionChooser::all);
        break;
    default:
        break;
    }
}

// The order matters: clearSession() empties the tracks that the capture copies, so it may run only
// after a successful capture. When the capture fails the workspace stays as it was and the user
// can try again.
QCoro::Task<void> ImportHandOver::addToQueue(QPointer<QWidget> context)
{
    StateContainer &state = m_state;
    ImportHandOverSteps &steps = m_steps;
    co_await steps.sendMarketingEvent(QStringLiteral("import_add_to_queue_clicked"));
    try {
        co_await captureImportSession(state, steps);
    } catch (const std::exception &e) {
        if (context)
            SnackBar::show(context, QStringLiteral("Failed to add session to queue: ") + errorText(e),
                           SnackBar::Tone::failure, 3000);
        co_return;
    }
    // With the screen gone the entry stays queued, but the workspace is not cleared.
    if (!context)
        co_return;
    try {
        co_await steps.clearSession(context);
        steps.openImportSession(true);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Add to queue: ") + errorText(e));
    }
}

// Maps the detected DAW to a chooser and returns at once, while the chooser runs as a spawned
// task. A value outside the four cases leaves the optional empty and opens nothing.
void ImportHandOver::next(QPointer<QWidget> context)
{
    std::optional<SessionChooser> chooser;
    switch (m_state.utilityStatesProvider().daw()) {
    case RunningDaw::protools:
        chooser = SessionChooser::proTools;
        break;
    case RunningDaw::logic:
        chooser = SessionChooser::logicPro;
        break;
    case RunningDaw::none:
        chooser = SessionChooser::none;
        break;
    case RunningDaw::all:
        chooser = SessionChooser::all;
        break;
    default:
        break;
    }
    if (chooser)
        spawnGuarded(openChooserGuarded(m_steps, context, *chooser), QStringLiteral("ImportHandOver.next"));
}

} // namespace velto
