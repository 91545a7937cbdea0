#pragma once

// The run of the bounce page: the walk over the export queue, session after
// session and print after print, with its flags. It lives apart from the
// page so that a run goes on when the page is closed; the page draws it
// while it is shown.

#include "core/daw/session/batch_zivaro.h"
#include "core/models/daw.h"
#include "core/models/export_data_model.h"
#include "core/models/velto_session.h"
#include "core/utils/stop_token.h"
#include "features/export/bounce/print_states.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class AnalyticsClient;
class ExportViewModel;
class StateContainer;

// What the bounce page needs from the rest of the program.
struct BounceServices {
    // Opens a queued session in its DAW and gives the session the DAW then
    // shows; fails when that is not the entry's session (the holders then
    // name what the DAW shows).
    std::function<QCoro::Task<BatchZivaro::OpenedSession>(BatchZivaro::QueuedSession entry)> openSession{};
    // Brings the program to the front.
    std::function<QCoro::Task<void>()> focusApp{};
    // Reads the DAW's export sources into the routing holder (no overlay).
    std::function<QCoro::Task<void>()> readExportOutputs{};
    // The upload service's token; the empty text when not connected.
    std::function<QCoro::Task<QString>()> uploadToken{};
    // Sends one bounced file to the upload project; fails when the file did
    // not arrive. `stop` aborts the transfer.
    std::function<QCoro::Task<void>(QString projectId, QString token, QString path, StopToken stop)> upload{};
    // The machine's serial number; the empty text when unreadable.
    std::function<QCoro::Task<QString>()> macSerial{};
    // Telemetry, started without waiting; neither ever fails a bounce.
    std::function<void(QString eventName)> marketingEvent{};
    std::function<void(QString screenName)> screenEvent{};
    // Opens a folder in the file browser.
    std::function<void(QString folder)> openFolder{};
    // A fresh export screen in the Export module.
    std::function<void()> startNew{};
    // Where the run's "export_data" event goes; none drops it.
    std::shared_ptr<AnalyticsClient> analytics{};
};

enum class BounceOutcome { completed, cancelled, failed };

class BounceRun : public std::enable_shared_from_this<BounceRun> {
public:
    BounceRun(StateContainer &state, ExportViewModel &viewModel, BounceServices services);
    ~BounceRun();

    // The page that shows the run: whether it is still open, a redraw, a
    // snack bar. Unset when the page goes.
    struct View {
        std::function<bool()> shown{};
        std::function<void()> redraw{};
        std::function<void(QString text)> snack{};
    };
    void setView(View view) { m_view = std::move(view); }
    // The page has gone; busy is released on the next turn of the event
    // loop when nothing runs (the page's own widgets may still be going).
    void clearView();

    // Walks the queue once (the page starts it when it is made).
    QCoro::Task<void> batchBouncer();

    // One entry per selected print of the session's data, from the start.
    void initPrintsBatch(std::shared_ptr<ExportDataModel> data);
    // Bounces the prints from nextPrintIndex on.
    QCoro::Task<BounceOutcome> bounce(std::shared_ptr<ExportDataModel> data);

    // The footer's controls.
    void stopPrinting();
    // Bounces the rest of the session last prepared, with that session's
    // own data. While a print loop still runs (a stop not yet taken), the
    // resume waits for it to end and then goes on.
    void resumePrinting();
    // Takes the completed sessions out of the queue (only once the walk
    // has finished).
    void removeCompletedSessions();
    void startNew();

    // For the page.
    const PrintStateList &printStates() const { return m_printStates; }
    int nextPrintIndex() const { return m_nextPrintIndex; }
    bool stopped() const { return m_stopped; }
    bool finished() const { return m_finished; }
    bool loopRunning() const { return m_loopRunning; }
    std::optional<int> openingSessionIndex() const { return m_openingSessionIndex; }
    const QSet<int> &doneSessions() const { return m_doneSessions; }
    const QSet<int> &failedSessions() const { return m_failedSessions; }
    QSet<int> &expandedSessions() { return m_expandedSessions; }
    QSet<QString> uploadFailures(int sessionIndex) const { return m_uploadFailures.value(sessionIndex); }
    const BounceServices &services() const { return m_services; }
    // "Bounce completed", "Bounce stopped" or "Bouncing".
    QString statusText() const;
    bool allDone() const;
    bool showsSpinner() const;

private:
    bool shown() const { return m_view.shown && m_view.shown(); }
    void redraw() const;
    void snack(const QString &text) const;
    QCoro::Task<BounceOutcome> printLoop(std::shared_ptr<ExportDataModel> data);
    QCoro::Task<void> resumeAlone(std::shared_ptr<ExportDataModel> data);
    QCoro::Task<void> uploadPrint(qsizetype stateIndex, std::shared_ptr<ExportDataModel> data, QString projectId,
                                  QString token);
    QCoro::Task<void> telemetry(std::shared_ptr<ExportDataModel> data);
    // The queue as the walk sees it: the entries it started with plus those
    // appended since; a replaced queue is not followed.
    void followQueue();
    void releaseBusyWhenIdle();

    StateContainer &m_state;
    ExportViewModel &m_viewModel;
    BounceServices m_services;
    View m_view;

    QList<VeltoSessionExport> m_queue;
    PrintStateList m_printStates;
    std::shared_ptr<ExportDataModel> m_sessionData;
    int m_sessionIndex = -1;
    int m_nextPrintIndex = 0;
    bool m_stopped = false;
    std::optional<int> m_openingSessionIndex;
    QSet<int> m_doneSessions;
    QSet<int> m_failedSessions;
    QList<int> m_doneOrder;
    QSet<int> m_expandedSessions;
    QHash<int, QSet<QString>> m_uploadFailures;
    bool m_finished = false;
    bool m_walking = false;
    bool m_loopRunning = false;
    bool m_resumePending = false;
    StopSource m_stop;
    QMetaObject::Connection m_cancelWatch;
};

} // namespace velto
