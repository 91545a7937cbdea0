#pragma once

// The print run: the walk over the export queue, session after session and
// print after print, with its flags. The composition keeps it, not the
// bounce page: a run goes on when its page is closed and is shown again by
// the next one; the page draws it while it is shown.

#include "core/daw/session/batch_zivaro.h"
#include "core/models/daw.h"
#include "core/models/export_data_model.h"
#include "core/models/velto_session.h"
#include "core/utils/stop_token.h"
#include "features/export/bounce/print_states.h"
#include "state/daw_work.h"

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

// The walk over the export queue. It holds the program's claim on the DAW
// from its start to its end, whether or not a page shows it; what became of
// each queued session is kept by the entry's key.
class BounceRun : public std::enable_shared_from_this<BounceRun> {
public:
    BounceRun(StateContainer &state, ExportViewModel &viewModel, BounceServices services);
    ~BounceRun();

    // The name the run holds the DAW under.
    static QString workName() { return DawWork::printRunName(); }

    // The page that shows the run: a redraw, a snack bar. A run shown by no
    // page goes on; its snack bars go to the log only.
    struct View {
        const void *page = nullptr;
        std::function<void()> redraw{};
        std::function<void(QString text)> snack{};
    };
    // The new page is shown the snack bars no page could show meanwhile.
    void setView(View view);
    // `page` has gone (a later page may have taken the view already).
    void clearView(const void *page);

    // Starts a walk over the export queue with the claim it was given (the
    // sessions already printed are passed over). False, with nothing
    // started, when the claim is empty or a walk runs.
    bool start(DawWork::Claim claim);
    // Walks the queue once; `start` spawns it.
    QCoro::Task<void> batchBouncer();

    // One entry per selected print of the session's data, from the start.
    void initPrintsBatch(std::shared_ptr<ExportDataModel> data);
    // Bounces the prints from nextPrintIndex on.
    QCoro::Task<BounceOutcome> bounce(std::shared_ptr<ExportDataModel> data);

    // The footer's controls. A stop is honoured at every step, the
    // preparation of a session included.
    void stopPrinting();
    // Walks the queue again over the sessions not printed yet: a stopped
    // session goes on with its next print, a failed one is tried again.
    // Only while nothing runs; false (and a snack bar naming the running
    // work) otherwise.
    bool resumePrinting();
    // Takes the completed sessions out of the queue (only once the walk
    // has finished).
    void removeCompletedSessions();
    void startNew();

    // For the page. Sessions are named by their place in the queue as it is
    // now.
    const PrintStateList &printStates() const { return m_printStates; }
    int nextPrintIndex() const { return m_nextPrintIndex; }
    bool stopped() const { return m_stopped; }
    bool finished() const { return m_finished; }
    // A walk is under way (it holds the DAW).
    bool running() const { return m_walking; }
    bool loopRunning() const { return m_loopRunning; }
    std::optional<int> openingSessionIndex() const;
    QSet<int> doneSessions() const;
    QSet<int> failedSessions() const;
    // Why the session at `index` failed; empty for other sessions.
    QString sessionFailure(int index) const;
    QSet<int> expandedSessions() const;
    void toggleExpanded(int index);
    // The prints of the session whose upload was asked for and not done,
    // each with why ("no upload token", a missing file, a refused
    // transfer).
    QHash<QString, QString> uploadFailures(int sessionIndex) const;
    // The folders the session's bounced files went to, and the files that
    // reached the upload project; empty before anything was bounced.
    QStringList bounceFolders(int sessionIndex) const;
    QStringList uploadedFiles(int sessionIndex) const;
    const BounceServices &services() const { return m_services; }
    // "Bounce completed", "Bounce stopped", "Bouncing", or "Nothing to
    // print" for an empty queue.
    QString statusText() const;
    // Every queued session has been printed.
    bool allDone() const;
    // "Resume printing" has something to do and nothing runs.
    bool resumable() const;
    bool showsSpinner() const;

private:
    void redraw() const;
    void snack(const QString &text);
    bool stopRequested() const;
    QCoro::Task<BounceOutcome> printLoop(std::shared_ptr<ExportDataModel> data);
    QCoro::Task<void> uploadPrint(qsizetype stateIndex, std::shared_ptr<ExportDataModel> data, QString projectId,
                                  QString token);
    // Notes that the print's upload was asked for and not done.
    void failUpload(const QString &sessionKey, qsizetype stateIndex, const QString &printName, const QString &why);
    QCoro::Task<void> telemetry(std::shared_ptr<ExportDataModel> data);
    // The queue as the walk sees it: the entries it started with plus those
    // appended since; a replaced queue is not followed.
    void followQueue();
    const QList<VeltoSessionExport> &liveQueue() const;
    QString keyAt(int index) const;
    int indexOfKey(const QString &key) const;
    // The places in the queue, as it is now, of the entries whose key holds.
    QSet<int> placesOf(const std::function<bool(const QString &key)> &holds) const;

    StateContainer &m_state;
    ExportViewModel &m_viewModel;
    BounceServices m_services;
    View m_view;
    // What no page was there to show (the latest few), for the next page.
    QStringList m_unshownSnacks;
    DawWork::Claim m_claim;

    QList<VeltoSessionExport> m_queue;
    PrintStateList m_printStates;
    std::shared_ptr<ExportDataModel> m_sessionData;
    // The key of the session whose prints m_printStates holds.
    QString m_sessionKey;
    int m_nextPrintIndex = 0;
    bool m_stopped = false;
    QString m_openingKey;
    QSet<QString> m_doneKeys;
    QHash<QString, QString> m_failures;
    QList<QString> m_doneOrder;
    QSet<QString> m_expanded;
    QHash<QString, QHash<QString, QString>> m_uploadFailures;
    QHash<QString, QStringList> m_bounceFolders;
    QHash<QString, QStringList> m_uploaded;
    // Prints already bounced of a session the walk left (stopped or
    // failed): a later walk goes on from there.
    QHash<QString, int> m_printsDone;
    bool m_finished = false;
    bool m_walking = false;
    bool m_loopRunning = false;
    StopSource m_stop;
    QMetaObject::Connection m_cancelWatch;
};

} // namespace velto
