/*
 * Walks the queued export sessions one after another, opening each in the DAW, bouncing its
 * selected prints and uploading the files when a project is set. start() takes a claim on the DAW
 * and spawns batchBouncer(), which prepares each session and hands its data through bounce() to
 * printLoop(), which in turn calls uploadPrint(). Results are kept by session key, and the page
 * reads them back as queue positions through the query methods after a redraw. A stop is only a
 * request: the loops look for it between their steps and leave with the progress saved, so a later
 * start() goes on from there. The coroutines hold a shared pointer to the run, so it must be owned
 * by one.
 */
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
#include <QFileInfo>
#include <utility>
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
    // The connection's context is the notifier and not this run, so Qt would not drop it when the
    // run goes. The handle is kept for the destructor to disconnect, or the lambda would be called
    // with a dangling this.
    m_cancelWatch = QObject::connect(&cancelled, &StateHolder::changed, &cancelled, [this, &cancelled] {
        if (cancelled.value())
            m_stop.request_stop();
    });
}

BounceRun::~BounceRun() { QObject::disconnect(m_cancelWatch); }

void BounceRun::clearView(const void *page)
{
    // Only the page that set the view may clear it. When a new page has registered before the old
    // one leaves, the late call of the old page changes nothing.
    if (m_view.page == page)
        m_view = {};
}

void BounceRun::redraw() const
{
    if (m_view.redraw)
        m_view.redraw();
}

void BounceRun::setView(View view)
{
    m_view = std::move(view);
    // The kept messages are taken out before any is shown, so a message raised by the callback
    // cannot alter the list being walked. They come out oldest first.
    const QStringList pending = std::exchange(m_unshownSnacks, {});
    if (m_view.snack) {
        for (const QString &text : pending)
            m_view.snack(text);
    }
}

void BounceRun::snack(const QString &text)
{
    if (m_view.snack) {
        m_view.snack(text);
        return;
    }
    // Without a page that shows messages, the latest five are kept for setView(). A sixth pushes
    // out the oldest.
    constexpr qsizetype kKeptSnacks = 5;
    m_unshownSnacks.append(text);
    if (m_unshownSnacks.size() > kKeptSnacks)
        m_unshownSnacks.removeFirst();
}

const QList<VeltoSessionExport> &BounceRun::liveQueue() const { return m_state.exportSessionStateProvider().sessions(); }

// The bridge from the page's positions to the keys the results are stored by. A position outside
// the queue gives an empty key.
QString BounceRun::keyAt(int index) const
{
    const auto &queue = liveQueue();
    return index >= 0 && index < queue.size() ? queue[index].key : QString();
}

int BounceRun::indexOfKey(const QString &key) const
{
    // m_openingKey is empty whenever no session is being opened, so this makes
    // openingSessionIndex() return nothing then.
    if (key.isEmpty())
        return -1;
    const auto &queue = liveQueue();
    for (int i = 0; i < queue.size(); ++i) {
        if (queue[i].key == key)
            return i;
    }
    return -1;
}

std::optional<int> BounceRun::openingSessionIndex() const
{
    const int index = indexOfKey(m_openingKey);
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

// Turns stored keys into positions in the live queue at the moment of the call. If C at position 2
// is done and A at position 0 is then removed, the next call reports 1, so no stored result has to
// be moved when the queue changes.
QSet<int> BounceRun::placesOf(const std::function<bool(const QString &key)> &holds) const
{
    QSet<int> out;
    const auto &queue = liveQueue();
    for (int i = 0; i < queue.size(); ++i) {
        if (holds(queue[i].key))
            out.insert(i);
    }
    return out;
}

QSet<int> BounceRun::doneSessions() const
{
    return placesOf([this](const QString &key) { return m_doneKeys.contains(key); });
}

QSet<int> BounceRun::failedSessions() const
{
    return placesOf([this](const QString &key) { return m_failures.contains(key); });
}

QString BounceRun::sessionFailure(int index) const { return m_failures.value(keyAt(index)); }

QSet<int> BounceRun::expandedSessions() const
{
    return placesOf([this](const QString &key) { return m_expanded.contains(key); });
}

void BounceRun::toggleExpanded(int index)
{
    const QString key = keyAt(index);
    if (key.isEmpty())
        return;
    // remove() returns true when the key was there, which means the card was open and is now
    // closed. Otherwise it is inserted and the card opens.
    if (!m_expanded.remove(key))
        m_expanded.insert(key);
}

QHash<QString, QString> BounceRun::uploadFailures(int sessionIndex) const
{
    return m_uploadFailures.value(keyAt(sessionIndex));
}

QStringList BounceRun::bounceFolders(int sessionIndex) const { return m_bounceFolders.value(keyAt(sessionIndex)); }

QStringList BounceRun::uploadedFiles(int sessionIndex) const { return m_uploaded.value(keyAt(sessionIndex)); }

bool BounceRun::allDone() const
{
    // An empty queue leaves nothing to do.
    const auto &queue = liveQueue();
    return std::all_of(queue.cbegin(), queue.cend(),
                       [this](const VeltoSessionExport &entry) { return m_doneKeys.contains(entry.key); });
}

bool BounceRun::resumable() const { return !m_walking && !m_loopRunning && !allDone() && !liveQueue().isEmpty(); }

bool BounceRun::showsSpinner() const { return m_walking && !m_stopped; }

QString BounceRun::statusText() const
{
    // Has to come before allDone(), which is also true for an empty queue and would report a
    // completed bounce.
    if (liveQueue().isEmpty() && !m_walking)
        return QStringLiteral("Nothing to print");
    if (allDone())
        return QStringLiteral("Bounce completed");
    // m_stopped shows at once, even while the walk is still winding down. The second part covers a
    // walk that reached its end with a session left undone, for example after a failed print.
    if (m_stopped || (m_finished && !m_walking))
        return QStringLiteral("Bounce stopped");
    return QStringLiteral("Bouncing");
}

bool BounceRun::stopRequested() const
{
    // A stop counts whichever way it arrived: through stopPrinting(), through the token source or
    // through the shared cancel flag. start() has to reset all three, or a new run would end at
    // its first check.
    return m_stopped || m_stop.stop_requested() || m_state.printCancelledProvider().value();
}

// Lets sessions queued during the walk join it. With A, B in the walk and A, B, C live, C is
// appended; with B, C, D live the first keys differ and nothing is taken over. A live queue that
// is not longer is ignored, so removals never reach the walk.
void BounceRun::followQueue()
{
    const QList<VeltoSessionExport> &live = liveQueue();
    if (live.size() <= m_queue.size())
        return;
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        if (live[i].key != m_queue[i].key)
            return; // the queue was changed: the walk keeps its own
    }
    for (qsizetype i = m_queue.size(); i < live.size(); ++i)
        m_queue.append(live[i]);
}

bool BounceRun::start(DawWork::Claim claim)
{
    if (m_walking || !claim)
        return false;
    m_claim = std::move(claim);
    // Weak, so that the callback stored with the claim does not keep alive the run that holds the
    // claim.
    std::weak_ptr<BounceRun> weak = weak_from_this();
    m_claim.onStop([weak] {
        if (auto run = weak.lock())
            run->stopPrinting();
    });
    // Set here and not left to the coroutine, so a second start() is refused from this point on.
    // The stop signals are reset before the spawn because batchBouncer() checks them ahead of its
    // first session.
    m_walking = true;
    m_finished = false;
    m_stopped = false;
    m_stop = StopSource();
    m_state.printCancelledProvider().set(false);
    redraw();
    spawnGuarded(batchBouncer(), QStringLiteral("ExportedPrints.batchBouncer"));
    return true;
}

QCoro::Task<void> BounceRun::batchBouncer()
{
    auto self = shared_from_this();
    m_walking = true;
    m_queue = liveQueue();
    // After an open that failed the DAW may show anything: the next entry
    // is opened whatever the holders name.
    bool openFailed = false;
    for (int i = 0;; ++i) {
        followQueue();
        if (i >= m_queue.size())
            break;
        const VeltoSessionExport entry = m_queue[i];
        // Only completed sessions are skipped. Failed and interrupted ones are taken up again on
        // the next run.
        if (m_doneKeys.contains(entry.key))
            continue;
        if (stopRequested()) {
            m_stopped = true;
            break;
        }
        // The failure of an earlier run is dropped before the retry, so the card does not show it
        // while the session is worked on again.
        m_failures.remove(entry.key);
        bool ended = false;
        try {
            m_openingKey = entry.key;
            redraw();
            const SessionInfoNotifier &held = m_state.sessionInfoProvider();
            // Sessions of one name in different folders are different
            // sessions: the path counts too.
            const bool otherSession = held.sessionName() != entry.sessionName ||
                                      (!entry.sessionPath.isEmpty() && held.sessionPath() != entry.sessionPath);
            if ((otherSession || openFailed) && m_services.openSession) {
                // Raised before the await and lowered after it: if the open throws, the lowering
                // is skipped and the flag carries over to the next entry.
                openFailed = true;
                // Fails unless the DAW shows the entry's session: nothing
                // is bounced from another one.
                const BatchZivaro::QueuedSession queued{entry.sessionName, entry.sessionPath, entry.daw};
                const BatchZivaro::OpenedSession opened = co_await m_services.openSession(queued);
                openFailed = false;
                m_state.sessionInfoProvider().setSessionName(opened.name);
                m_state.sessionInfoProvider().setSessionPath(opened.path);
            }
            if (!stopRequested() && m_services.focusApp)
                co_await m_services.focusApp();
            // The stop is checked before each preparing step, so a stop during the open skips both
            // the focus and the two second wait.
            if (!stopRequested())
                co_await delay(2000);
            m_openingKey.clear();
            redraw();
            if (stopRequested()) {
                // A stop pressed while the session was being prepared.
                m_stopped = true;
                break;
            }
            // A copy of the queued data, so paths and the route output found during the run are
            // written to it and not to the queue entry. printLoop() also compares this pointer to
            // tell whether its session is still the prepared one.
            auto data = std::make_shared<ExportDataModel>(entry.exportData.queueCopy());
            m_sessionKey = entry.key;
            initPrintsBatch(data);
            // A session left part-way goes on after its last bounced print.
            const int already = std::min<int>(m_printsDone.value(entry.key), int(m_printStates.size()));
            for (int k = 0; k < already; ++k) {
                m_printStates[k].bouncing = true;
                m_printStates[k].done = true;
            }
            m_nextPrintIndex = already;
            const BounceOutcome outcome = co_await bounce(data);
            // Saved for every outcome, so a failed or cancelled session can resume at the print
            // that did not finish. A completed session drops the count again below.
            m_printsDone.insert(entry.key, m_nextPrintIndex);
            switch (outcome) {
            case BounceOutcome::failed:
                // printLoop() has normally stored the precise reason under the same key already;
                // the general text must not replace it. A failed session does not end the walk,
                // the next entry follows.
                if (!m_failures.contains(entry.key))
                    m_failures.insert(entry.key, QStringLiteral("A print failed"));
                break;
            case BounceOutcome::cancelled:
                // Leaves the loop only after the shared clean-up below, so the opening mark is
                // cleared and the page redrawn for a cancelled session as well.
                ended = true;
                break;
            case BounceOutcome::completed:
                m_doneKeys.insert(entry.key);
                m_doneOrder.append(entry.key);
                m_printsDone.remove(entry.key);
                break;
            }
        } catch (const std::exception &e) {
            m_failures.insert(entry.key, errorText(e));
            logDebug(QStringLiteral("Batch export session ") + inQuotes(entry.sessionName) + QStringLiteral(" failed: ") +
                         errorText(e),
                     LogLevel::error);
            snack(QStringLiteral("Session ") + inQuotes(entry.sessionName) + QStringLiteral(" failed: ") + errorText(e));
        }
        m_openingKey.clear();
        redraw();
        if (ended)
            break;
    }
    m_finished = true;
    m_walking = false;
    m_claim.release();
    // Comes last so the page reads the final flags: by now showsSpinner() is false and resumable()
    // can turn true.
    redraw();
}

void BounceRun::initPrintsBatch(std::shared_ptr<ExportDataModel> data)
{
    m_sessionData = std::move(data);
    m_printStates.clear();
    m_nextPrintIndex = 0;
    const auto &prints = m_sessionData->prints();
    for (qsizetype i = 0; i < prints.size(); ++i) {
        if (prints[i].selected) {
            PrintStates entry;
            // The position in the full print list, which differs from the row number once a print
            // is not selected. With prints 0 and 2 selected of three, row 1 refers to print 2.
            entry.print = i;
            entry.name = prints[i].name;
            m_printStates.append(entry);
        }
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
    // Stays empty when the serial cannot be read; the event below is sent all the same. Each
    // report has its own try block so that one failing does not hold back the others.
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
    co_await telemetry(data);
    logInfo(QStringLiteral("Bouncing prints: ") + QString::number(data->prints().size()));

    auto &routing = m_state.routeOutputProvider();
    if (m_state.utilityStatesProvider().currentDaw() == Daw::protools) {
        // The outputs are read only when none are known, so later sessions use the list already
        // held until startNew() clears it.
        if (routing.exportOutputs().isEmpty()) {
            if (stopRequested())
                co_return BounceOutcome::cancelled;
            // The export sources, never the import destinations.
            if (m_services.readExportOutputs)
                co_await m_services.readExportOutputs();
        }
        // An output already chosen for the session is kept; the first one is only the default.
        if (!routing.exportOutputs().isEmpty() && !data->routeOutput)
            data->routeOutput = routing.exportOutputs().first();
    }
    logDebug(QStringLiteral("Selected route output: ") + (data->routeOutput ? data->routeOutput->name : QString()));

    const BounceOutcome outcome = co_await printLoop(data);
    if (m_services.focusApp) {
        // Caught here so that a failed focus does not replace the outcome of the prints: thrown
        // further, it would make batchBouncer() record the session as failed.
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
    const StopToken stop = m_stop.get_token();
    BounceOutcome outcome = BounceOutcome::completed;
    // Starts after the prints batchBouncer() marked as done, not always at 0.
    int i = m_nextPrintIndex;
    for (;;) {
        if (i >= m_printStates.size() || m_sessionData != data) {
            outcome = BounceOutcome::completed;
            break;
        }
        if (stopRequested()) {
            m_stopped = true;
            outcome = BounceOutcome::cancelled;
            break;
        }
        m_printStates[i].bouncing = true;
        const qsizetype printIndex = m_printStates[i].print;
        const QString name = m_printStates[i].name;
        logInfo(QStringLiteral("Bouncing ") + name);
        redraw();
        // The view model gets a copy of the print. What the bounce produced is written to the
        // session's own print by applyTo() just after, before the outcome is judged.
        PrintModel print = data->prints()[printIndex];
        const PrintBounceResult result = co_await m_viewModel.bounce(*data, print, stop);
        result.applyTo(data->print(printIndex));
        logDebug(data->prints()[printIndex].paths.join(QStringLiteral(", ")));
        for (const QString &path : data->prints()[printIndex].paths) {
            const QString folder = QFileInfo(path).absolutePath();
            // Gathers each folder once per session, in the order met. Two files in the same folder
            // leave one entry, and a resumed run adds to the folders of the earlier one.
            QStringList &folders = m_bounceFolders[m_sessionKey];
            if (!path.isEmpty() && !folders.contains(folder))
                folders.append(folder);
        }
        // Checked before the stop, so a print that fails while a stop is pending is still recorded
        // as failed. The walk then meets the stop at its next entry.
        if (m_viewModel.state().isFailure()) {
            m_printStates[i].bouncing = false;
            const QString reason = QStringLiteral("Export failed for ") + name + QStringLiteral(": ") +
                                   m_viewModel.state().message();
            m_failures.insert(m_sessionKey, reason);
            logDebug(reason, LogLevel::error);
            snack(reason);
            // Only after the message has been read for the reason. A failure state left standing
            // would make the check above fail the next print too.
            m_viewModel.reset();
            redraw();
            outcome = BounceOutcome::failed;
            break;
        }
        // The print is not counted as done and m_nextPrintIndex still points at it, so resuming
        // bounces it again.
        if (stopRequested() || result.ending == PrintBounceResult::Ending::cancelled) {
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
        // Without a project the bounce alone completes the print, and no token is asked for.
        if (!projectId.isEmpty()) {
            // An upload asked for and not done is said on the print's row.
            QString token;
            QString tokenProblem;
            if (!m_services.uploadToken) {
                tokenProblem = QStringLiteral("no upload token");
            } else {
                try {
                    token = co_await m_services.uploadToken();
                    if (token.isEmpty())
                        tokenProblem = QStringLiteral("no upload token; connect the upload service again");
                } catch (const std::exception &e) {
                    tokenProblem = QStringLiteral("the upload token could not be read: ") + errorText(e);
                }
            }
            if (tokenProblem.isEmpty())
                co_await uploadPrint(i, data, projectId, token);
            else
                failUpload(m_sessionKey, i, name, tokenProblem);
        }
        m_printStates[i].done = true;
        ++i;
        // Moved on only once the print is through its bounce and its upload attempt, because this
        // is the value saved as the session's progress.
        m_nextPrintIndex = i;
        data->print(printIndex).notifyListeners();
        redraw();
    }
    m_loopRunning = false;
    co_return outcome;
}

QCoro::Task<void> BounceRun::uploadPrint(qsizetype stateIndex, std::shared_ptr<ExportDataModel> data,
                                         QString projectId, QString token)
{
    auto self = shared_from_this();
    // Kept across the awaits, so results go to the session the upload began for. The check after
    // the loop uses it to leave the rows alone if another session has been prepared since.
    const QString sessionKey = m_sessionKey;
    const qsizetype printIndex = m_printStates[stateIndex].print;
    const QString printName = m_printStates[stateIndex].name;
    m_printStates[stateIndex].uploading = true;
    redraw();
    const QStringList paths = data->prints()[printIndex].paths;
    QStringList problems;
    if (paths.isEmpty())
        problems << QStringLiteral("no bounced file to upload");
    for (const QString &path : paths) {
        logInfo(QStringLiteral("Uploading ") + path + QStringLiteral(" to project ") + projectId);
        if (!QFile::exists(path)) {
            logDebug(QStringLiteral("File ") + path + QStringLiteral(" does not exist, not uploaded."), LogLevel::error);
            problems << QStringLiteral("file missing: ") + path;
            // One missing or refused file does not hold back the others. With two paths and one
            // missing, the other is still listed as uploaded while the print is marked as failed
            // with the reason for the missing one.
            continue;
        }
        try {
            if (!m_services.upload)
                throw StateError(QStringLiteral("No upload service"));
            // "Stop printing" lets a running upload finish: the print is
            // marked done first, then the loop leaves. Only the quit aborts
            // a transfer.
            co_await m_services.upload(projectId, token, path, StopToken());
            m_uploaded[sessionKey].append(path);
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Zarido upload failed for ") + path + QStringLiteral(": ") + errorText(e),
                     LogLevel::error);
            problems << QStringLiteral("transfer refused for ") + QFileInfo(path).fileName() + QStringLiteral(": ") +
                            errorText(e);
        }
    }
    logDebug(QStringLiteral("completed Zarido upload for ") + printName);
    if (m_sessionKey == sessionKey && stateIndex < m_printStates.size())
        m_printStates[stateIndex].uploading = false;
    if (!problems.isEmpty())
        failUpload(sessionKey, stateIndex, printName, problems.join(QStringLiteral("; ")));
}

void BounceRun::failUpload(const QString &sessionKey, qsizetype stateIndex, const QString &printName,
                           const QString &why)
{
    logDebug(QStringLiteral("Upload failed for ") + printName + QStringLiteral(": ") + why, LogLevel::error);
    // Kept by session and print name, so the reason outlives the print states, which are rebuilt
    // for each session. A later failure of the same name replaces the earlier reason.
    m_uploadFailures[sessionKey].insert(printName, why);
    // The print states are those of this session as long as nothing else
    // was prepared meanwhile.
    if (m_sessionKey == sessionKey && stateIndex < m_printStates.size()) {
        m_printStates[stateIndex].uploadFailed = true;
        m_printStates[stateIndex].uploadFailure = why;
    }
}

void BounceRun::stopPrinting()
{
    // With nothing running, a stop would only leave the flags raised and the status reading as
    // stopped.
    if (!m_walking && !m_loopRunning)
        return;
    m_stopped = true;
    m_state.printCancelledProvider().set(true);
    m_stop.request_stop();
    redraw();
}

bool BounceRun::resumePrinting()
{
    if (m_walking || m_loopRunning)
        return false;
    DawWork &work = m_state.dawWorkProvider();
    DawWork::Claim claim = work.claim(workName());
    // The DAW may be held by other work. The refusal is shown and the run's state is left
    // untouched, so resuming can be tried again.
    if (!claim) {
        snack(work.refusal());
        return false;
    }
    return start(std::move(claim));
}

void BounceRun::removeCompletedSessions()
{
    if (m_walking)
        return;
    auto &queue = m_state.exportSessionStateProvider();
    // Goes by key because every removal shifts the positions of the entries behind it. Not done
    // during a walk.
    for (const QString &key : std::as_const(m_doneOrder))
        queue.removeKey(key);
}

void BounceRun::startNew()
{
    if (m_walking)
        return;
    m_state.sessionInfoProvider().setChangedSession(false);
    // bounce() reads the outputs only when this list is empty, so clearing it makes the next Pro
    // Tools run read them afresh.
    m_state.routeOutputProvider().clearExportOutputs();
    auto &live = m_state.exportProvider().value();
    live.sessionTracks.clear();
    live.clearPrintsQuietly();
    m_state.exportSessionStateProvider().clearSessions();
    if (m_services.startNew)
        m_services.startNew();
}

} // namespace velto
