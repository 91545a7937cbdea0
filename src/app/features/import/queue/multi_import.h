#pragma once

// The import queue page: shows the run over the queue (ImportQueueRun, made
// and owned by the composition) as one row per queued session with its
// progress. Stop, Resume, Back and Start new. The page starts nothing by
// itself: whoever shows it starts the run.

#include "core/models/velto_session.h"
#include "features/import/queue/import_queue_run.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto {

class BusySpinner;
class Notifications;
class StateContainer;
class VeltoTextButton;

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
    using RowState = ImportQueueRun::RowState;

    // `sidebar` and `appBar` (either may be null) are taken into the page's
    // frame. The page shows `run` from now on.
    MultiImport(StateContainer &state, ImportQueueRun &run, QWidget *sidebar = nullptr, QWidget *appBar = nullptr,
                QWidget *parent = nullptr);
    ~MultiImport() override;

    ImportQueueRun &run() const { return m_run; }
    // Where a failure is also told while the window is out of sight (none:
    // only the window tells it, once it is back).
    void setNotifications(std::shared_ptr<Notifications> notifications) { m_notifications = std::move(notifications); }
    // The notification that tells a failure while the window is away.
    static constexpr int kFailureNotificationId = 4104;
    const QSet<int> &expandedSessions() const { return m_expandedSessions; }

    // "<n> tracks • <route>" (see queuedSessionRoute).
    QString rowDetails(int index) const;
    // The labels of the footer's buttons, left to right.
    QStringList footerActions() const;
    bool footerSpinnerShown() const;
    bool sidebarBlocked() const;

    // The footer's actions and a row's tap.
    void back();
    QCoro::Task<void> startNew();
    void stopImport();
    void resumeImport();
    void toggleRow(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    // A session that failed since the page last looked is told by a
    // message on the window, which waits for a hidden window to come back,
    // and by a notification while the window is away. With `tell` false
    // the failures are only taken as known (those the page opens with).
    void noteFailures(bool tell);
    bool windowAway() const;
    void rebuildRows();
    void rebuildFooter();
    // What the rows and the footer show, to rebuild them only when it changed.
    QString rowsShown() const;
    QStringList footerActionsWanted() const;
    QWidget *buildRow(int index);

    StateContainer &m_state;
    ImportQueueRun &m_run;
    QSet<int> m_expandedSessions;

    QWidget *m_sidebar = nullptr;
    QWidget *m_blocker = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_footer = nullptr;
    BusySpinner *m_footerSpinner = nullptr;
    QHBoxLayout *m_footerButtons = nullptr;
    QList<VeltoTextButton *> m_buttons;
    std::optional<QString> m_rowsShown;
    std::shared_ptr<Notifications> m_notifications;
    // Session name and failure text of the failures already told.
    QSet<QString> m_toldFailures;
};

} // namespace velto
