#include "features/export/bounce/bounce_run.h"

#include "core/logging/log.h"
#include "core/models/daw.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/export/screen/export_view_model.h"
#include "platform/analytics_client.h"
#include "state/export_session_state_notifier.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QFile>
#include <QTimer>
#include <algorithm>

namespace velto {

namespace {
QString inQuotes(const QString &text) { return u'"' + text + u'"'; }
} // namespace

BounceRun::BounceRun(StateContainer &state, ExportViewModel &viewModel, BounceServices services)
    : m_state(state), m_viewModel(viewModel), m_services(std::move(services))
{
    // A cancel asked for elsewhere reaches the engine as well.
    auto &cancelled = m_state.printCancelledProvider();
    m_cancelWatch = QObject::connect(&cancelled, &StateHolder::changed, &cancelled, [this, &cancelled] {
        if (cancelled.value())
            m_stop.request_stop();
    });
}

BounceRun::~BounceRun() { QObject::disconnect(m_cancelWatch); }

void BounceRun::clearView()
{
    m_view = {};
    std::weak_ptr<BounceRun> weak = weak_from_this();
    QTimer::singleShot(0, &m_state, [weak] {
        if (auto run = weak.lock())
            run->releaseBusyWhenIdle();
    });
}

void BounceRun::redraw() const
{
    if (shown() && m_view.redraw)
        m_view.redraw();
}

void BounceRun::snack(const QString &text) const
{
    if (shown() && m_view.snack)
        m_view.snack(text);
}

bool BounceRun::allDone() const
{
    return std::all_of(m_printStates.cbegin(), m_printStates.cend(), [](const PrintStates &s) { return s.done; });
}

bool BounceRun::showsSpinner() const { return !allDone() && !m_stopped; }

QString BounceRun::statusText() const
{
    if (!m_printStates.isEmpty() && allDone())
        return QStringLiteral("Bounce completed");
    if (m_stopped)
        return QStringLiteral("Bounce stopped");
    return QStringLiteral("Bouncing");
}

void BounceRun::releaseBusyWhenIdle()
{
    // busy stays set while the walk or a print loop runs; it is cleared once
    // nothing runs any more.
    if (!m_walking && !m_loopRunning)
        m_state.utilityStatesProvider().setBusy(false);
}

void BounceRun::followQueue()
{
    const QList<VeltoSessionExport> &live = m_state.exportSessionStateProvider().sessions();
    if (live.size() <= m_queue.size())
        return;
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        if (live[i].sessionPath != m_queue[i].sessionPath)
            return; // the queue was replaced: the walk keeps its own
    }
    for (qsizetype i = m_queue.size(); i < live.size(); ++i)
        m_queue.append(live[i]);
}

QCoro::Task<void> BounceRun::batchBouncer()
{
    auto self = shared_from_this();
    m_walking = true;
    m_state.utilityStatesProvider().setBusy(true);
    m_queue = m_state.exportSessionStateProvider().sessions();
    // After an open that failed the DAW may show anything: the next entry
    // is opened whatever the holders name.
    bool openFailed = false;
    for (int i = 0;; ++i) {
        followQueue();
        if (i >= m_queue.size())
            break;
        if (i > 0 && !shown()) {
            // Preparing a session needs the page: a closed page ends the
            // run with the session under way.
            logDebug(QStringLiteral("Bounce page closed: the queue stops before ") + inQuotes(m_queue[i].sessionName));
            break;
        }
        const VeltoSessionExport entry = m_queue[i];
        bool ended = false;
        try {
            m_openingSessionIndex = i;
            redraw();
            const SessionInfoNotifier &held = m_state.sessionInfoProvider();
            // Sessions of one name in different folders are different
            // sessions: the path counts too.
            const bool otherSession = held.sessionName() != entry.sessionName ||
                                      (!entry.sessionPath.isEmpty() && held.sessionPath() != entry.sessionPath);
            if ((otherSession || openFailed) && m_services.openSession) {
                openFailed = true;
                // Fails unless the DAW shows the entry's session: nothing
                // is bounced from another one.
                const BatchZivaro::QueuedSession queued{entry.sessionName, entry.sessionPath, entry.daw};
                const BatchZivaro::OpenedSession opened = co_await m_services.openSession(queued);
                openFailed = false;
                m_state.sessionInfoProvider().setSessionName(opened.name);
                m_state.sessionInfoProvider().setSessionPath(opened.path);
            }
            if (m_services.focusApp)
                co_await m_services.focusApp();
            co_await delay(2000);
            m_openingSessionIndex.reset();
            redraw();
            auto data = std::make_shared<ExportDataModel>(entry.exportData.queueCopy());
            m_sessionIndex = i;
            initPrintsBatch(data);
            const BounceOutcome outcome = co_await bounce(data);
            switch (outcome) {
            case BounceOutcome::failed:
                m_failedSessions.insert(i);
                break;
            case BounceOutcome::cancelled:
                ended = true;
                break;
            case BounceOutcome::completed:
                m_doneSessions.insert(i);
                m_doneOrder.append(i);
                break;
            }
        } catch (const std::exception &e) {
            m_failedSessions.insert(i);
            logDebug(QStringLiteral("Batch export session ") + inQuotes(entry.sessionName) + QStringLiteral(" failed: ") +
                     errorText(e));
            snack(QStringLiteral("Session ") + inQuotes(entry.sessionName) + QStringLiteral(" failed: ") + errorText(e));
        }
        m_openingSessionIndex.reset();
        redraw();
        if (ended)
            break;
    }
    m_finished = true;
    m_walking = false;
    releaseBusyWhenIdle();
    redraw();
}

void BounceRun::initPrintsBatch(std::shared_ptr<ExportDataModel> data)
{
    m_sessionData = std::move(data);
    m_printStates.clear();
    m_nextPrintIndex = 0;
    const auto &prints = m_sessionData->prints();
    for (qsizetype i = 0; i < prints.size(); ++i) {
        if (prints[i].selected)
            m_printStates.append(PrintStates{i, prints[i].name});
    }
    redraw();
}

QCoro::Task<void> BounceRun::telemetry(std::shared_ptr<ExportDataModel> data)
{
    // Reports never stop a bounce: each failure is one log line.
    try {
        if (m_services.marketingEvent)
            m_services.marketingEvent(QStringLiteral("export_clicked"));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error event: ") + errorText(e));
    }
    try {
        if (m_services.screenEvent)
            m_services.screenEvent(QStringLiteral("Bounce page"));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error screen event: ") + errorText(e));
    }
    QString serial;
    try {
        if (m_services.macSerial)
            serial = co_await m_services.macSerial();
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Serial number unreadable: ") + errorText(e));
    }
    try {
        if (m_services.analytics)
            m_services.analytics->capture(
                QStringLiteral("export_data"),
                Json{{"serial", serial},
                     {"prints", printsToJson(data->prints())},
                     {"current_daw", dawName(m_state.utilityStatesProvider().currentDaw())}});
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Error event export_data: ") + errorText(e));
    }
}

QCoro::Task<BounceOutcome> BounceRun::bounce(std::shared_ptr<ExportDataModel> data)
{
    auto self = shared_from_this();
    if (!shown())
        throw StateError(QStringLiteral("The bounce page is closed"));
    co_await telemetry(data);
    logDebug(QStringLiteral("Bouncing prints: ") + QString::number(data->prints().size()));

    auto &routing = m_state.routeOutputProvider();
    if (m_state.utilityStatesProvider().currentDaw() == Daw::protools) {
        if (routing.exportOutputs().isEmpty()) {
            if (!shown())
                co_return BounceOutcome::cancelled;
            // The export sources, never the import destinations.
            if (m_services.readExportOutputs)
                co_await m_services.readExportOutputs();
        }
        if (!routing.exportOutputs().isEmpty() && !data->routeOutput)
            data->routeOutput = routing.exportOutputs().first();
    }
    logDebug(QStringLiteral("Selected route output: ") + (data->routeOutput ? data->routeOutput->name : QString()));

    BounceOutcome outcome = BounceOutcome::completed;
    for (;;) {
        m_stopped = false;
        m_state.printCancelledProvider().set(false);
        logDebug(QStringLiteral("bounce ") + QString::number(m_printStates.size()));
        outcome = co_await printLoop(data);
        if (outcome == BounceOutcome::cancelled && m_resumePending) {
            // Resume was pressed while the stopped print was still ending.
            m_resumePending = false;
            continue;
        }
        break;
    }
    m_resumePending = false;
    if (m_services.focusApp) {
        try {
            co_await m_services.focusApp();
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Could not bring Velto to the front: ") + errorText(e));
        }
    }
    co_return outcome;
}

QCoro::Task<BounceOutcome> BounceRun::printLoop(std::shared_ptr<ExportDataModel> data)
{
    auto self = shared_from_this();
    m_loopRunning = true;
    m_stop = StopSource();
    const StopToken stop = m_stop.get_token();
    auto &cancelled = m_state.printCancelledProvider();
    BounceOutcome outcome = BounceOutcome::completed;
    int i = m_nextPrintIndex;
    for (;;) {
        if (i >= m_printStates.size() || m_sessionData != data) {
            outcome = BounceOutcome::completed;
            break;
        }
        if (m_stopped || cancelled.value()) {
            outcome = cancelled.value() ? BounceOutcome::cancelled : BounceOutcome::completed;
            break;
        }
        m_printStates[i].bouncing = true;
        const qsizetype printIndex = m_printStates[i].print;
        const QString name = m_printStates[i].name;
        logDebug(QStringLiteral("Bouncing ") + name);
        redraw();
        PrintModel print = data->prints()[printIndex];
        const PrintBounceResult result = co_await m_viewModel.bounce(*data, print, stop);
        result.applyTo(data->print(printIndex));
        logDebug(QStringLiteral("Bouncing ") + name);
        logDebug(data->prints()[printIndex].paths.join(QStringLiteral(", ")));
        if (m_viewModel.state().isFailure()) {
            m_printStates[i].bouncing = false;
            m_stopped = true;
            snack(QStringLiteral("Export failed for ") + name + QStringLiteral(": ") + m_viewModel.state().message());
            m_viewModel.reset();
            redraw();
            outcome = BounceOutcome::failed;
            break;
        }
        if (cancelled.value() || result.ending == PrintBounceResult::Ending::cancelled) {
            m_stopped = true;
            m_printStates[i].bouncing = false;
            redraw();
            outcome = BounceOutcome::cancelled;
            break;
        }
        // The upload project is the one on show, which the queued copy
        // does not carry.
        const auto &live = m_state.exportProvider().value();
        const QString projectId = live.zaridoProjectId.value_or(QString());
        QString token;
        if (!projectId.isEmpty() && m_services.uploadToken) {
            try {
                token = co_await m_services.uploadToken();
            } catch (const std::exception &e) {
                logDebug(QStringLiteral("Upload token unreadable: ") + errorText(e));
            }
        }
        if (!projectId.isEmpty() && !token.isEmpty())
            co_await uploadPrint(i, data, projectId, token);
        m_printStates[i].done = true;
        ++i;
        m_nextPrintIndex = i;
        data->print(printIndex).notifyListeners();
        redraw();
    }
    m_loopRunning = false;
    releaseBusyWhenIdle();
    co_return outcome;
}

QCoro::Task<void> BounceRun::uploadPrint(qsizetype stateIndex, std::shared_ptr<ExportDataModel> data,
                                         QString projectId, QString token)
{
    auto self = shared_from_this();
    const qsizetype printIndex = m_printStates[stateIndex].print;
    m_printStates[stateIndex].uploading = true;
    redraw();
    const QStringList paths = data->prints()[printIndex].paths;
    for (const QString &path : paths) {
        logDebug(QStringLiteral("Uploading ") + path + QStringLiteral(" to project ") + projectId);
        if (!QFile::exists(path)) {
            logDebug(QStringLiteral("File ") + path + QStringLiteral(" does not exist, skipping upload."));
            continue;
        }
        try {
            if (!m_services.upload)
                throw StateError(QStringLiteral("No upload service"));
            // "Stop printing" lets a running upload finish: the print is
            // marked done first, then the loop leaves. Only the quit aborts
            // a transfer.
            co_await m_services.upload(projectId, token, path, StopToken());
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Zarido upload failed for ") + path + QStringLiteral(": ") + errorText(e));
            m_printStates[stateIndex].uploadFailed = true;
            m_uploadFailures[m_sessionIndex].insert(m_printStates[stateIndex].name);
        }
    }
    logDebug(QStringLiteral("completed Zarido upload for ") + m_printStates[stateIndex].name);
    m_printStates[stateIndex].uploading = false;
}

void BounceRun::stopPrinting()
{
    m_stopped = true;
    m_state.printCancelledProvider().set(true);
    m_stop.request_stop();
    redraw();
}

void BounceRun::resumePrinting()
{
    if (!m_sessionData)
        return;
    m_stopped = false;
    if (m_loopRunning) {
        // The stopped print is still ending; the loop goes on after it.
        m_resumePending = true;
        redraw();
        return;
    }
    m_state.printCancelledProvider().set(false);
    redraw();
    spawnGuarded(resumeAlone(m_sessionData), QStringLiteral("ExportedPrints.resume"));
}

QCoro::Task<void> BounceRun::resumeAlone(std::shared_ptr<ExportDataModel> data)
{
    auto self = shared_from_this();
    m_state.utilityStatesProvider().setBusy(true);
    try {
        co_await bounce(std::move(data));
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Resumed bounce failed: ") + errorText(e));
        snack(QStringLiteral("Export failed: ") + errorText(e));
    }
    releaseBusyWhenIdle();
    redraw();
}

void BounceRun::removeCompletedSessions()
{
    auto &queue = m_state.exportSessionStateProvider();
    QStringList paths;
    const QList<VeltoSessionExport> &sessions = queue.sessions();
    for (int index : std::as_const(m_doneOrder)) {
        if (index < sessions.size())
            paths << sessions[index].sessionPath;
    }
    for (const QString &path : std::as_const(paths))
        queue.removeSession(path);
}

void BounceRun::startNew()
{
    m_state.sessionInfoProvider().setChangedSession(false);
    m_state.routeOutputProvider().clearExportOutputs();
    auto &live = m_state.exportProvider().value();
    live.sessionTracks.clear();
    live.clearPrintsQuietly();
    m_state.exportSessionStateProvider().clearSessions();
    if (m_services.startNew)
        m_services.startNew();
}

} // namespace velto
