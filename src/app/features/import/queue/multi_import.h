#pragma once

// The import queue page: runs the queued sessions one after another (opens
// each in its DAW when it is not the open one, restores its switches and
// tracks, runs the orchestrator of the current DAW) and lists them with
// their progress. Stop, Resume, Back and Start new.

#include "core/models/daw.h"
#include "core/models/multi_track_import_data.h"
#include "features/import/orchestrators/import_outcome.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto {

class BusySpinner;
class ImportQueueSteps;
class StateContainer;
class VeltoTextButton;

// One step shown under a queued session.
struct ImportProcessState {
    QString title;
    QString description;
    bool active = false;
    bool done = false;
};

// The three steps, none active, none done.
QList<ImportProcessState> initialImportProcesses();

class VeltoSessionImport;
// Where a queued session's tracks go: with routing on, the destinations of
// its tracks in track order, each once (two named, then "+<more>"), "N/A"
// when none has one; "Routing off" when the import routes nothing.
QString queuedSessionRoute(const VeltoSessionImport &entry);

// The row of one step.
class MultiImportBatchProcessRow : public QWidget {
    Q_OBJECT
public:
    MultiImportBatchProcessRow(const ImportProcessState &process, bool stopped, QWidget *parent = nullptr);
    // "progress", "done" or "idle": what the left of the row shows.
    QString marker() const { return m_marker; }

private:
    QString m_marker;
};

class MultiImport : public QWidget {
    Q_OBJECT
public:
    enum class RowState { completed, opening, active, waiting, failed };

    // `sidebar` and `appBar` (either may be null) are taken into the page's
    // frame. The run over the queue starts at once.
    MultiImport(StateContainer &state, ImportQueueSteps &steps, bool startImport, QWidget *sidebar = nullptr,
                QWidget *appBar = nullptr, QWidget *parent = nullptr);
    ~MultiImport() override;

    const QList<ImportProcessState> &processes() const { return m_processes; }
    bool stopped() const { return m_stopped; }
    bool isOpening() const { return m_isOpening; }
    std::optional<int> openingIndex() const { return m_openingIndex; }
    const QSet<int> &completedSessions() const { return m_completedSessions; }
    const QSet<int> &expandedSessions() const { return m_expandedSessions; }
    // A run over the queue is under way.
    bool running() const { return m_running; }

    QList<ImportProcessState> getProcessesForSession(int index) const;
    RowState rowState(int index) const;
    // Why the session of a failed row did not go in; empty for other rows.
    QString rowFailure(int index) const;
    // "<n> tracks • <route>" (see queuedSessionRoute).
    QString rowDetails(int index) const;
    // The labels of the footer's buttons, left to right.
    QStringList footerActions() const;
    bool footerSpinnerShown() const;
    bool sidebarBlocked() const;
    int rowCount() const;

    // The footer's actions and a row's tap.
    void back();
    QCoro::Task<void> startNew();
    void stopImport();
    void resumeImport();
    void toggleRow(int index);

    void initImportProcesses();
    // One run over the queue.
    QCoro::Task<void> batchImporter();
    // The import of one queued session's work into `daw`; what the
    // orchestrator gave back, none when the page was gone before it ran.
    QCoro::Task<std::optional<ImportOutcome>> importSession(MultiTrackImportData data, Daw daw);

signals:
    // A run over the queue has ended (also a stopped one).
    void runEnded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> run();
    void refresh();
    void rebuildRows();
    void rebuildFooter();
    // What the rows and the footer show, to rebuild them only when it changed.
    QString rowsShown() const;
    QStringList footerActionsWanted() const;
    QWidget *buildRow(int index);
    // The first session neither completed nor failed, or -1.
    int nextOpenIndex() const;

    StateContainer &m_state;
    ImportQueueSteps &m_steps;
    QList<ImportProcessState> m_processes;
    bool m_stopped = false;
    bool m_isOpening = false;
    std::optional<int> m_openingIndex;
    QSet<int> m_completedSessions;
    // Queue index -> what went wrong, until a later run tries it again.
    QHash<int, QString> m_failedSessions;
    QSet<int> m_expandedSessions;
    bool m_running = false;
    bool m_resumeWhenEnded = false;
    // The last open of a session failed: the next entry is opened whatever
    // the holders name.
    bool m_openFailed = false;

    QWidget *m_sidebar = nullptr;
    QWidget *m_blocker = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_footer = nullptr;
    BusySpinner *m_footerSpinner = nullptr;
    QHBoxLayout *m_footerButtons = nullptr;
    QList<VeltoTextButton *> m_buttons;
    std::optional<QString> m_rowsShown;
};

} // namespace velto
