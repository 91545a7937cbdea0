#pragma once

// The run over the import queue: opens each queued session in its DAW when
// it is not the open one, runs the orchestrator of that DAW over a copy of
// the session's tracks with the switches it was queued with, and keeps what
// became of each session. It is not a widget: the composition owns it and
// the queue page shows it (and goes by its signals). One run at a time.

#include "core/models/daw.h"
#include "core/models/velto_session.h"
#include "features/import/orchestrators/import_outcome.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class ImportQueueSteps;
class StateContainer;

// One step shown under a queued session.
struct ImportProcessState {
    QString title;
    QString description;
    bool active = false;
    bool done = false;
};

// The three steps, none active, none done.
QList<ImportProcessState> initialImportProcesses();

class ImportQueueRun : public QObject {
    Q_OBJECT
public:
    enum class RowState { completed, opening, active, waiting, failed };

    ImportQueueRun(StateContainer &state, ImportQueueSteps &steps, QObject *parent = nullptr);
    ~ImportQueueRun() override;

    // The page that shows the run. The run goes on only while it is there:
    // once it is gone, the session under way ends, nothing more is opened
    // and nothing is counted completed. Its failure dialogs go on it.
    void setPage(QWidget *page);

    // Starts a run over the queue, unless one runs (which then goes on).
    // A new run starts afresh: no session completed, failed or stopped.
    void start();
    // Stops after the step under way.
    void stop();
    // Goes on with the sessions not completed; while the stopped run is
    // still returning, the new one waits for it.
    void resume();
    // "Start new": empties the queue and hands over to a fresh import screen.
    QCoro::Task<void> startNew(QPointer<QWidget> context);

    const QList<ImportProcessState> &processes() const { return m_processes; }
    bool stopped() const { return m_stopped; }
    bool isOpening() const { return m_isOpening; }
    std::optional<int> openingIndex() const { return m_openingIndex; }
    const QSet<int> &completedSessions() const { return m_completedSessions; }
    // A run over the queue is under way.
    bool running() const { return m_running; }

    // The steps a session's row shows.
    QList<ImportProcessState> processesForSession(int index) const;
    RowState rowState(int index) const;
    // Why the session of a failed row did not go in; empty for other rows.
    QString rowFailure(int index) const;
    // The first session neither completed nor failed, or -1.
    int nextOpenIndex() const;
    int sessionCount() const;

signals:
    // What the rows or the footer show may have changed.
    void changed();
    // A session failed with an error (not an import that came back with
    // failures): what the user is told.
    void sessionFailed(const QString &message);
    // A run over the queue has ended (also a stopped one).
    void runEnded();

private:
    QCoro::Task<void> run();
    QCoro::Task<void> batchImporter();
    // The import of one queued session into its DAW; what the orchestrator
    // gave back, none when the page was gone before it ran.
    QCoro::Task<std::optional<ImportOutcome>> importSession(VeltoSessionImport entry);
    bool pageShown() const { return !m_page.isNull(); }

    StateContainer &m_state;
    ImportQueueSteps &m_steps;
    QPointer<QWidget> m_page;
    QList<ImportProcessState> m_processes;
    bool m_stopped = false;
    bool m_isOpening = false;
    std::optional<int> m_openingIndex;
    QSet<int> m_completedSessions;
    // Queue index -> what went wrong, until a later run tries it again.
    QHash<int, QString> m_failedSessions;
    bool m_running = false;
    bool m_resumeWhenEnded = false;
    // The last open of a session failed: the next entry is opened whatever
    // the holders name.
    bool m_openFailed = false;
};

} // namespace velto
