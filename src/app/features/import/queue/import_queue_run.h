#pragma once

// The run over the import queue: opens each queued session in its DAW when
// it is not the open one, runs the orchestrator of that DAW over a copy of
// the session's tracks with the switches it was queued with, and keeps what
// became of each session, by the entry's key. It is not a widget: the
// composition owns it, it holds the program's claim on the DAW while it
// runs, and the queue page shows it (and goes by its signals).

#include "core/models/daw.h"
#include "core/models/velto_session.h"
#include "features/import/orchestrators/import_outcome.h"
#include "state/daw_work.h"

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

    // The page that shows the run, for the failure dialogs. The run does not
    // depend on it: a page that goes leaves the run going, and the next
    // page shows it.
    void setPage(QWidget *page);

    // Starts a run over the queue, unless one runs (which then goes on).
    // Sessions already imported are passed over; a refused start (other DAW
    // work runs) is said through refused().
    void start();
    // Stops after the step under way.
    void stop();
    // Goes on with the sessions not imported, once nothing runs.
    void resume();
    // "Start new": empties the queue and hands over to a fresh import screen.
    QCoro::Task<void> startNew(QPointer<QWidget> context);

    // The name the run holds the DAW under.
    static QString workName();

    const QList<ImportProcessState> &processes() const { return m_processes; }
    bool stopped() const { return m_stopped; }
    bool isOpening() const { return !m_openingKey.isEmpty(); }
    // Sessions are named by their place in the queue as it is now.
    std::optional<int> openingIndex() const;
    QSet<int> completedSessions() const;
    // A run over the queue is under way.
    bool running() const { return m_running; }

    // The steps a session's row shows.
    QList<ImportProcessState> processesForSession(int index) const;
    RowState rowState(int index) const;
    // Why the session of a failed row did not go in; empty for other rows.
    QString rowFailure(int index) const;
    // The steps asked for that a completed session went without, with why
    // (one per line); empty for other rows.
    QString rowSkipped(int index) const;
    // The first session neither completed nor failed, or -1.
    int nextOpenIndex() const;
    int sessionCount() const;

signals:
    // What the rows or the footer show may have changed.
    void changed();
    // A session failed with an error (not an import that came back with
    // failures): what the user is told.
    void sessionFailed(const QString &message);
    // A start was refused: what the user is told.
    void refused(const QString &message);
    // A run over the queue has ended (also a stopped one).
    void runEnded();

private:
    void launch();
    QCoro::Task<void> run();
    QCoro::Task<void> batchImporter();
    // The import of one queued session into its DAW; what the orchestrator
    // gave back.
    QCoro::Task<ImportOutcome> importSession(VeltoSessionImport entry);
    bool stopRequested() const;
    QString keyAt(int index) const;
    int indexOfKey(const QString &key) const;

    StateContainer &m_state;
    ImportQueueSteps &m_steps;
    QPointer<QWidget> m_page;
    DawWork::Claim m_claim;
    QList<ImportProcessState> m_processes;
    // The key of the session m_processes belongs to.
    QString m_processKey;
    bool m_stopped = false;
    QString m_openingKey;
    // Entry key -> the steps as they ended, for imported sessions.
    QHash<QString, QList<ImportProcessState>> m_completed;
    // Entry key -> what went wrong, until a later run tries it again.
    QHash<QString, QString> m_failures;
    // Entry key -> the steps an imported session went without.
    QHash<QString, QString> m_skipped;
    bool m_running = false;
    // The last open of a session failed: the next entry is opened whatever
    // the holders name.
    bool m_openFailed = false;
};

} // namespace velto
