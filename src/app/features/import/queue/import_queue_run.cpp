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

void ImportQueueRun::setPage(QWidget *page) { m_page = page; }

void ImportQueueRun::start()
{
    // A page shown again while a run is under way goes on with that run.
    if (m_running)
        return;
    m_stopped = false;
    m_isOpening = false;
    m_openingIndex.reset();
    m_completedSessions.clear();
    m_failedSessions.clear();
    m_resumeWhenEnded = false;
    m_openFailed = false;
    m_processes = initialImportProcesses();
    spawnGuarded(run(), QStringLiteral("MultiImport.batchImporter"));
}

void ImportQueueRun::stop()
{
    m_stopped = true;
    m_state.processStoppedProvider().setStopped(true);
    emit changed();
}

void ImportQueueRun::resume()
{
    m_stopped = false;
    if (m_running)
        m_resumeWhenEnded = true;
    else
        spawnGuarded(run(), QStringLiteral("MultiImport.batchImporter"));
    emit changed();
}

QCoro::Task<void> ImportQueueRun::startNew(QPointer<QWidget> context)
{
    m_state.sessionInfoProvider().setChangedSession(false);
    m_state.importSessionStateProvider().clearSessions();
    co_await m_steps.startNew(std::move(context));
}

// --- the run ------------------------------------------------------------------------

QCoro::Task<void> ImportQueueRun::run()
{
    QPointer<ImportQueueRun> self(this);
    m_running = true;
    emit changed();
    co_await batchImporter();
    if (!self)
        co_return;
    m_running = false;
    // A Resume pressed while this run was finishing starts now: one run at a
    // time drives the DAW.
    if (m_resumeWhenEnded && !m_stopped && pageShown()) {
        m_resumeWhenEnded = false;
        spawnGuarded(run(), QStringLiteral("MultiImport.batchImporter"));
    }
    m_resumeWhenEnded = false;
    emit changed();
    emit runEnded();
}

QCoro::Task<void> ImportQueueRun::batchImporter()
{
    QPointer<ImportQueueRun> self(this);
    StateContainer &state = m_state;
    ImportQueueSteps &steps = m_steps;
    auto &queue = state.importSessionStateProvider();
    m_state.processStoppedProvider().setStopped(false);

    for (qsizetype i = 0; i < queue.sessions().size(); ++i) {
        // The switch too: a Resume pressed meanwhile waits for this run.
        if (m_stopped || m_state.processStoppedProvider().stopped() || !pageShown())
            co_return;
        if (m_completedSessions.contains(int(i)))
            continue;
        const VeltoSessionImport entry = queue.sessions()[i];
        m_failedSessions.remove(int(i));
        bool leave = false;
        try {
            m_isOpening = true;
            m_openingIndex = int(i);
            emit changed();
            const auto &session = state.sessionInfoProvider();
            const bool otherName = session.sessionName() != entry.sessionName;
            const bool otherPath = !session.sessionPath().isEmpty() && !entry.sessionPath.isEmpty() &&
                                   session.sessionPath() != entry.sessionPath;
            // After an open that failed, what the DAW shows is not known
            // (its session may have been closed): the entry is opened.
            if (otherName || otherPath || m_openFailed) {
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
            if (!self || !pageShown())
                co_return;
            co_await steps.focusVelto();
            co_await delay(2000);
            if (!self || !pageShown())
                co_return;
            m_isOpening = false;
            m_openingIndex.reset();
            m_processes = initialImportProcesses();
            emit changed();

            const std::optional<ImportOutcome> outcome = co_await importSession(entry);
            // Without the page the run ends here: nothing more is opened
            // and nothing is counted completed.
            if (!self || !pageShown())
                co_return;
            if (m_stopped || m_state.processStoppedProvider().stopped() || (outcome && outcome->stopped)) {
                leave = true;
            } else if (outcome && outcome->complete()) {
                m_completedSessions.insert(int(i));
                m_processes.clear();
                logDebug(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) +
                         QStringLiteral(" completed"));
            } else if (outcome) {
                const QString text = outcome->failureText();
                m_failedSessions.insert(int(i), text);
                logDebug(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) +
                         QStringLiteral(" failed: ") + text);
            }
        } catch (const std::exception &e) {
            const QString text = errorText(e);
            logDebug(QStringLiteral("Batch import session ") + sessionInQuotes(entry.sessionName) +
                     QStringLiteral(" failed: ") + text);
            if (!self || !pageShown())
                co_return;
            m_failedSessions.insert(int(i), text);
            emit sessionFailed(QStringLiteral("Import session ") + sessionInQuotes(entry.sessionName) +
                               QStringLiteral(" failed: ") + text);
        }
        m_isOpening = false;
        m_openingIndex.reset();
        emit changed();
        if (leave)
            co_return;
    }
    emit changed();
}

QCoro::Task<std::optional<ImportOutcome>> ImportQueueRun::importSession(VeltoSessionImport entry)
{
    QPointer<ImportQueueRun> self(this);
    ImportQueueSteps &steps = m_steps;
    auto &utility = m_state.utilityStatesProvider();
    ImportRequest request = queuedImportRequest(entry, m_state);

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

    logDebug(QStringLiteral("Importing tracks: %1").arg(request.tracks.size()));
    // The orchestrator runs only while the page is shown.
    if (!self || !pageShown())
        co_return std::nullopt;
    m_processes = initialImportProcesses();
    m_processes[0].active = true;
    emit changed();

    // The session's own DAW: the one it was queued and opened in.
    ImportOutcome outcome;
    if (entry.daw == Daw::protools)
        outcome = co_await steps.importIntoProTools(m_page, std::move(request));
    else
        outcome = co_await steps.importIntoLogic(std::move(request));

    if (self && !m_processes.isEmpty()) {
        m_processes[0].active = false;
        m_processes[0].done = true;
        emit changed();
    }
    co_await steps.focusVelto();
    utility.setBusy(false);
    co_return outcome;
}

// --- what the rows show --------------------------------------------------------------

QList<ImportProcessState> ImportQueueRun::processesForSession(int index) const
{
    if (m_completedSessions.contains(index)) {
        QList<ImportProcessState> done = initialImportProcesses();
        for (auto &p : done)
            p.done = true;
        return done;
    }
    if (index == nextOpenIndex() && !m_isOpening)
        return m_processes;
    return initialImportProcesses();
}

int ImportQueueRun::sessionCount() const { return int(m_state.importSessionStateProvider().sessions().size()); }

int ImportQueueRun::nextOpenIndex() const
{
    for (int k = 0; k < sessionCount(); ++k)
        if (!m_completedSessions.contains(k) && !m_failedSessions.contains(k))
            return k;
    return -1;
}

QString ImportQueueRun::rowFailure(int index) const { return m_failedSessions.value(index); }

ImportQueueRun::RowState ImportQueueRun::rowState(int index) const
{
    if (m_completedSessions.contains(index))
        return RowState::completed;
    if (m_openingIndex == index)
        return RowState::opening;
    if (m_failedSessions.contains(index))
        return RowState::failed;
    if (index == nextOpenIndex())
        return RowState::active;
    return RowState::waiting;
}

} // namespace velto
