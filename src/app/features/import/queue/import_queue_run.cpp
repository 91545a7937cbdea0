/*
 * Walks the queued sessions one by one: opens each in its DAW when needed, imports its tracks and
 * records how it went. start() and resume() both go through launch(), which claims the DAW and
 * spawns run(); run() awaits batchImporter() and then gives the claim back. Completion, failures
 * and skipped steps are stored by entry key, and the row functions at the end translate them to
 * current indices. Stopping only raises flags, which the walk checks between its awaits. Since
 * this object can be destroyed during an await, the coroutines watch it through a QPointer.
 */
#include "features/import/queue/import_queue_run.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/import/orchestrators/import_request.h"
#include "features/import/queue/import_queue_steps.h"
#include "platform/analytics_client.h"
#include "state/import_session_state_notifier.h"
#include "state/process_stopped.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

namespace velto {

namespace {
QString sessionInQuotes(const QString &name) { return u'"' + name + u'"'; }
} // namespace

// The order is fixed: importSession() addresses the steps as 0, 1 and 2.
QList<ImportProcessState> initialImportProcesses()
{
    return {
        {QStringLiteral("Importing"), QStringLiteral("Importing your audio files into DAW")},
        {QStringLiteral("Routing"), QStringLiteral("Routing your tracks in DAW")},
        {QStringLiteral("Strip Silence"), QStringLiteral("Stripping silence from your tracks")},
    };
}

ImportQueueRun::ImportQueueRun(StateContainer &state, ImportQueueSteps &steps, QObject *parent)
    : QObject(parent), m_state(state), m_steps(steps), m_processes(initialImportProcesses())
{
}

ImportQueueRun::~ImportQueueRun() = default;

QString ImportQueueRun::workName() { return DawWork::importRunName(); }

void ImportQueueRun::setPage(QWidget *page) { m_page = page; }

// A stop can come from this run's own flag or from the shared stopped state; either one ends the
// walk.
bool ImportQueueRun::stopRequested() const { return m_stopped || m_state.processStoppedProvider().stopped(); }

void ImportQueueRun::start()
{
    // A page shown again while a run is under way goes on with that run.
    if (m_running)
        return;
    // The completed entries are kept, so a fresh start passes over them; the failures are
    // forgotten.
    m_stopped = false;
    m_openingKey.clear();
    m_failures.clear();
    m_processes = initialImportProcesses();
    m_processKey.clear();
    launch();
}

void ImportQueueRun::launch()
{
    DawWork &work = m_state.dawWorkProvider();
    DawWork::Claim claim = work.claim(workName());
    // On a refused claim m_running stays false and nothing is spawned, so a later start() or
    // resume() can try again.
    if (!claim) {
        emit refused(work.refusal());
        emit changed();
        return;
    }
    m_claim = std::move(claim);
    QPointer<ImportQueueRun> self(this);
    // The claim's callback holds a QPointer, so a stop that arrives after this object is gone does
    // nothing.
    m_claim.onStop([self] {
        if (self)
            self->stop();
    });
    // Must be set before run() is called. A QCoro task starts executing at once, and with an empty
    // queue it can finish inside that call; setting the flag afterwards would leave it stuck at
    // true.
    m_running = true;
    emit changed();
    spawnGuarded(run(), QStringLiteral("MultiImport.batchImporter"));
}

void ImportQueueRun::stop()
{
    if (!m_running)
        return;
    // m_running stays true until the walk reaches its next check and run() ends, so resume() does
    // nothing in the meantime.
    m_stopped = true;
    m_state.processStoppedProvider().setStopped(true);
    emit changed();
}

void ImportQueueRun::resume()
{
    // Offered only once the stopped run has ended.
    if (m_running)
        return;
    // Unlike start(), this keeps the recorded failures and the step states. A failed entry still
    // gets another try, since the walk's visited set begins empty, and its old failure text goes
    // when its turn comes.
    m_stopped = false;
    launch();
}

QCoro::Task<void> ImportQueueRun::startNew(QPointer<QWidget> context)
{
    if (m_running)
        co_return;
    m_completed.clear();
    m_failures.clear();
    m_state.sessionInfoProvider().setChangedSession(false);
    m_state.importSessionStateProvider().clearSessions();
    co_await m_steps.startNew(std::move(context));
}

QString ImportQueueRun::keyAt(int index) const
{
    const auto &queue = m_state.importSessionStateProvider().sessions();
    return index >= 0 && index < queue.size() ? queue[index].key : QString();
}

int ImportQueueRun::indexOfKey(const QString &key) const
{
    // An empty key means "no entry" and gives -1 without a search.
    return key.isEmpty() ? -1 : int(m_state.importSessionStateProvider().indexOfKey(key));
}

std::optional<int> ImportQueueRun::openingIndex() const
{
    const int index = indexOfKey(m_openingKey);
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

QSet<int> ImportQueueRun::completedSessions() const
{
    // Completion is kept by key, so the indices are worked out anew on each call; keys whose
    // entries have left the queue drop out.
    QSet<int> out;
    const auto &queue = m_state.importSessionStateProvider().sessions();
    for (int i = 0; i < queue.size(); ++i) {
        if (m_completed.contains(queue[i].key))
            out.insert(i);
    }
    return out;
}

// --- the run ------------------------------------------------------------------------

QCoro::Task<void> ImportQueueRun::run()
{
    QPointer<ImportQueueRun> self(this);
    co_await batchImporter();
    if (!self)
        co_return;
    // The flag and the claim are both given up before the signals go out, so a slot that starts a
    // new run at once is neither ignored nor refused because of this one.
    m_running = false;
    m_openingKey.clear();
    m_claim.release();
    emit changed();
    emit runEnded();
}

QCoro::Task<void> ImportQueueRun::batchImporter()
{
    QPointer<ImportQueueRun> self(this);
    StateContainer &state = m_state;
    ImportQueueSteps &steps = m_steps;
    auto &queue = state.importSessionStateProvider();
    // Clears a stop left over from an earlier run; otherwise the first check in the loop would end
    // this one immediately.
    m_state.processStoppedProvider().setStopped(false);

    // The walk goes by key: entries removed or added meanwhile never shift
    // what it does.
    QSet<QString> visited;
    for (;;) {
        if (!self || stopRequested())
            co_return;
        // Each pass searches from the front again. With A completed, B failed in this run and C
        // untouched, B is held back by `visited` and C is chosen; an entry added meanwhile is
        // found the same way. The entry is copied because the queue can change during the awaits
        // below.
        std::optional<VeltoSessionImport> next;
        for (const VeltoSessionImport &candidate : queue.sessions()) {
            if (!m_completed.contains(candidate.key) && !visited.contains(candidate.key)) {
                next = candidate;
                break;
            }
        }
        if (!next)
            break;
        const VeltoSessionImport entry = *next;
        visited.insert(entry.key);
        m_failures.remove(entry.key);
        bool leave = false;
        try {
            m_openingKey = entry.key;
            emit changed();
            const auto &session = state.sessionInfoProvider();
            // The name must match, but the paths are compared only when both are known. Two
            // sessions named "Mix" in different folders therefore differ, while with one path
            // empty the name alone decides.
            const bool otherName = session.sessionName() != entry.sessionName;
            const bool otherPath = !session.sessionPath().isEmpty() && !entry.sessionPath.isEmpty() &&
                                   session.sessionPath() != entry.sessionPath;
            // After an open that failed, what the DAW shows is not known
            // (its session may have been closed): the entry is opened.
            if (otherName || otherPath || m_openFailed) {
                // Raised before the await and lowered only after success. If openSession() throws,
                // the flag stays up and the next entry is opened even when its name and path seem
                // to match.
                m_openFailed = true;
                // Fails unless the DAW shows the entry's session: importing
                // into whatever it shows would put the tracks into another
                // session.
                const BatchZivaro::QueuedSession queued{entry.sessionName, entry.sessionPath, entry.daw};
                const BatchZivaro::OpenedSession opened = co_await steps.openSession(queued);
                // The holders name the session the DAW shows now, so that the
                // next entry is compared with it.
                if (self) {
                    m_openFailed = false;
                    state.sessionInfoProvider().setSessionName(opened.name);
                    state.sessionInfoProvider().setSessionPath(opened.path);
                }
            }
            if (!self || stopRequested())
                co_return;
            co_await steps.focusVelto();
            co_await delay(2000);
            // The object may have gone or a stop may have come during the focus change and the
            // two-second wait, so both are checked again before any import begins.
            if (!self || stopRequested())
                co_return;
            // From here the row changes from "opening" to live progress: processesForSession()
            // returns m_processes only when the opening key is empty and m_processKey names the
            // entry.
            m_openingKey.clear();
            m_processes = initialImportProcesses();
            m_processKey = entry.key;
            emit changed();

            const ImportOutcome outcome = co_await importSession(entry);
            if (!self)
                co_return;
            if (outcome.complete()) {
                // Imported whole, also when a stop came meanwhile: a resume
                // must not import it twice.
                m_completed.insert(entry.key, m_processes);
                if (outcome.skippedSteps.isEmpty()) {
                    m_skipped.remove(entry.key);
                    logInfo(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) +
                            QStringLiteral(" completed"));
                } else {
                    m_skipped.insert(entry.key, outcome.skippedText());
                    logDebug(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) +
                                 QStringLiteral(" completed without a step: ") + outcome.skippedText(),
                             LogLevel::error);
                }
                leave = stopRequested();
            } else if (stopRequested() || outcome.stopped) {
                // A stopped import is recorded as neither completed nor failed, so a resume takes
                // the entry up again.
                leave = true;
            } else {
                const QString text = outcome.failureText();
                m_failures.insert(entry.key, text);
                logDebug(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) +
                             QStringLiteral(" failed: ") + text,
                         LogLevel::error);
            }
        } catch (const std::exception &e) {
            // A throw costs only this entry: `leave` stays false and the walk goes on to the next
            // one. This path also emits sessionFailed, whereas a failure reported through the
            // outcome is only recorded and logged.
            const QString text = errorText(e);
            logDebug(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) +
                         QStringLiteral(" failed: ") + text,
                     LogLevel::error);
            if (!self)
                co_return;
            m_failures.insert(entry.key, text);
            emit sessionFailed(QStringLiteral("Import session ") + sessionInQuotes(entry.sessionName) +
                               QStringLiteral(" failed: ") + text);
        }
        m_openingKey.clear();
        emit changed();
        if (leave)
            co_return;
    }
    emit changed();
}

QCoro::Task<ImportOutcome> ImportQueueRun::importSession(VeltoSessionImport entry)
{
    QPointer<ImportQueueRun> self(this);
    // Held as a local reference because the last focusVelto() is also reached when this object is
    // gone, and m_steps could not be read then.
    ImportQueueSteps &steps = m_steps;
    auto &utility = m_state.utilityStatesProvider();
    ImportRequest request = queuedImportRequest(entry, m_state);
    // Both switches are copied out now, since the request is moved into the import call and they
    // are needed again afterwards.
    const bool routing = request.routing;
    const bool stripSilence = request.settings.isStripSilenceActive;

    steps.reportImportStarted(QStringLiteral("Batch import"));

    const QString serial = co_await steps.macSerial();
    Json tracks = Json::array();
    for (const Instrument &track : std::as_const(request.tracks))
        tracks.push_back(track.toSupa());
    Json button = Json::object();
    button["serial"] = serial;
    button["tracks"] = std::move(tracks);
    button["stereo2mono"] = request.settings.isStereoMonoActive;
    button["strip_silence"] = request.settings.isStripSilenceActive;
    button["routing"] = request.routing;
    button["move_tracks"] = request.moveTracks;
    button["daw"] = runningDawText(utility.daw());
    m_steps.captureEvent(QStringLiteral("import_button"), button);

    const QString serialAgain = co_await steps.macSerial();
    Json importData = Json::object();
    importData["serial"] = serialAgain;
    importData["tracks"] = request.tracks.size();
    importData["current_daw"] = dawName(utility.currentDaw());
    m_steps.captureEvent(QStringLiteral("import_data"), importData);

    logInfo(QStringLiteral("Importing tracks: %1").arg(request.tracks.size()));
    // The last exit before the DAW is handed any tracks. The outcome is marked stopped, so the
    // walk leaves without recording a failure.
    if (!self || stopRequested()) {
        ImportOutcome stoppedBefore;
        stoppedBefore.stopped = true;
        co_return stoppedBefore;
    }
    m_processes = initialImportProcesses();
    m_processes[0].active = true;
    emit changed();

    // The session's own DAW: the one it was queued and opened in.
    ImportOutcome outcome;
    if (entry.daw == Daw::protools)
        outcome = co_await steps.importIntoProTools(m_page, std::move(request));
    else
        outcome = co_await steps.importIntoLogic(std::move(request));

    // The size check protects the fixed indices 0 to 2 below.
    if (self && m_processes.size() == 3) {
        // Only the steps that ran are ticked.
        m_processes[0].active = false;
        // The import step depends on `notRun` alone, the other two on a complete outcome and their
        // switch. With routing off, strip silence on and everything complete, steps 0 and 2 are
        // ticked and step 1 reads "Skipped: routing was off".
        m_processes[0].done = outcome.notRun.isEmpty();
        m_processes[1].done = routing && outcome.complete();
        m_processes[2].done = stripSilence && outcome.complete();
        if (!routing)
            m_processes[1].description = QStringLiteral("Skipped: routing was off");
        if (!stripSilence)
            m_processes[2].description = QStringLiteral("Skipped: strip silence was off");
        for (const QString &skipped : outcome.skippedSteps) {
            // The step is recognised by the opening words of its message, so a change to that
            // wording where it is produced must be repeated here.
            if (skipped.startsWith(QStringLiteral("Strip silence skipped"))) {
                // Not ticked: the step's row says what was left out.
                m_processes[2].done = false;
                m_processes[2].description = skipped;
            }
        }
        emit changed();
    }
    co_await steps.focusVelto();
    co_return outcome;
}

// --- what the rows show --------------------------------------------------------------

QList<ImportProcessState> ImportQueueRun::processesForSession(int index) const
{
    const QString key = keyAt(index);
    // A completed entry shows the states saved when it finished, the entry being imported shows
    // the live ones, and every other row shows the untouched initial list.
    if (m_completed.contains(key))
        return m_completed.value(key);
    if (!key.isEmpty() && key == m_processKey && m_openingKey.isEmpty())
        return m_processes;
    return initialImportProcesses();
}

int ImportQueueRun::sessionCount() const { return int(m_state.importSessionStateProvider().sessions().size()); }

int ImportQueueRun::nextOpenIndex() const
{
    const auto &queue = m_state.importSessionStateProvider().sessions();
    // Failed entries are passed over as well: with A completed, B failed and C untouched the
    // result is 2. When nothing is left it is -1, which matches no valid row.
    for (int k = 0; k < queue.size(); ++k)
        if (!m_completed.contains(queue[k].key) && !m_failures.contains(queue[k].key))
            return k;
    return -1;
}

QString ImportQueueRun::rowFailure(int index) const { return m_failures.value(keyAt(index)); }

QString ImportQueueRun::rowSkipped(int index) const
{
    const QString key = keyAt(index);
    // A skip text is shown only while its entry counts as completed, so one left from an earlier
    // import stays hidden.
    return m_completed.contains(key) ? m_skipped.value(key) : QString();
}

ImportQueueRun::RowState ImportQueueRun::rowState(int index) const
{
    const QString key = keyAt(index);
    // The order of the checks decides the state. An entry being opened is usually also the next
    // open one, so `opening` must be tested before `active`; `waiting` is what remains.
    if (m_completed.contains(key))
        return RowState::completed;
    if (!key.isEmpty() && key == m_openingKey)
        return RowState::opening;
    if (m_failures.contains(key))
        return RowState::failed;
    if (index == nextOpenIndex())
        return RowState::active;
    return RowState::waiting;
}

} // namespace velto
