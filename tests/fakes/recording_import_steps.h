/*
 * Plays the import code's collaborators without touching a DAW. Each recorder owns a StepLog; a
 * step that logs does so before it runs its callback or answers, so a step set to fail throws
 * there and nothing after it happens. Both queue recorders pass their opens through recordedOpen,
 * which either hands back a session or throws. Callbacks let a test change state in the middle of
 * a step, and the hold flags keep a task pending, polled with short delays, so the event loop must
 * keep running until the test clears the flag.
 */
#pragma once

// The import road's steps in tests: every call is recorded in order as one
// line ("setTrackHeight 3", "closeWindow Edit:"), answers come from fields
// the test sets, and a step can be made to fail.

#include "core/utils/errors.h"
#include "features/import/orchestrators/logic_import_orchestrator.h"
#include "features/import/orchestrators/pro_tools_import_steps.h"
#include "fakes/recording_analytics_client.h"
#include "features/import/queue/import_queue_steps.h"
#include "features/import/queue/queue_panel_steps.h"
#include "features/import/screen/import_hand_over.h"
#include "core/utils/delay.h"
#include "state/instrument_notifier.h"
#include "state/process_stopped.h"
#include "state/state_container.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

namespace velto::test {

// Shared by the recorders: the call log and the failing steps.
struct StepLog {
    QStringList calls;
    // Step name -> the error text it fails with.
    QHash<QString, QString> failing;

    // Throws VeltoError when the step is listed in `failing`. In a coroutine step the error
    // reaches the caller through the task; in a plain void step such as openImportSession it
    // leaves the call directly.
    void record(const QString &line)
    {
        // Appended before the check, so a failed step still shows in `calls`.
        calls.append(line);
        // The step is the text before the first space: "closeWindow Edit:" gives "closeWindow", so
        // a failure set for that key hits every title. A key that contains a space would never
        // match.
        const QString step = line.section(u' ', 0, 0);
        if (failing.contains(step))
            throw VeltoError(failing.value(step));
    }
    // The calls whose step is one of `steps`, in order.
    QStringList only(const QStringList &steps) const
    {
        // Compares whole step names, not prefixes: asking for "closeWindow" keeps "closeWindow
        // Edit:" but leaves out "closeStripSilence". The kept lines retain their arguments.
        QStringList out;
        for (const QString &c : calls)
            if (steps.contains(c.section(u' ', 0, 0)))
                out << c;
        return out;
    }
};

// What the DAW shows after a recorded open, by the path asked for; unset:
// the entry's own session.
using ShownAfterOpen = std::function<BatchZivaro::OpenedSession(const QString &path)>;

// A recorded open: the session the DAW shows, checked against the entry as
// the program's open checks it (another session fails the open).
inline BatchZivaro::OpenedSession recordedOpen(const BatchZivaro::QueuedSession &entry, const ShownAfterOpen &shownAfterOpen)
{
    // Starts from the entry's own name and path, so without a callback the open is checked against
    // itself.
    BatchZivaro::OpenedSession shown{entry.name, entry.path};
    if (shownAfterOpen)
        shown = shownAfterOpen(entry.path);
    // The error carries both the text for the user and the session that was shown, so the catching
    // code can tell what is open instead.
    if (!BatchZivaro::isQueuedSession(entry, shown))
        throw BatchZivaro::SessionNotOpenedError(BatchZivaro::notOpenedText(entry.daw, shown), shown);
    return shown;
}

// Pro Tools steps whose answers come from the fields below. The settings of the last import and of
// the last strip silence are kept apart from the log, which holds only names and small values.
class RecordingProToolsImportSteps : public ProToolsImportSteps {
public:
    QCoro::Task<bool> ensureEnglish(RunningDaw) override
    {
        log.record(QStringLiteral("ensureEnglish"));
        co_return english;
    }
    QCoro::Task<Json> sessionInfo() override
    {
        log.record(QStringLiteral("sessionInfo"));
        co_return info;
    }
    QCoro::Task<QString> proToolsProcesses() override
    {
        // Logged as "pgrep", not under the method's name, so that is the key to use in `failing`
        // and in StepLog::only.
        log.record(QStringLiteral("pgrep"));
        co_return QStringLiteral("123\n");
    }
    QCoro::Task<void> focusVelto() override
    {
        log.record(QStringLiteral("focusVelto"));
        co_return;
    }
    QCoro::Task<bool> hasWindowOpen(QString title) override
    {
        log.record(QStringLiteral("hasWindowOpen ") + title);
        // Matches the full title exactly.
        co_return openWindows.contains(title);
    }
    // Leaves `openWindows` as it is: a window listed there still counts as open after it was
    // closed, unless the test removes it.
    QCoro::Task<void> closeWindow(QString title) override
    {
        log.record(QStringLiteral("closeWindow ") + title);
        co_return;
    }
    // Returning the void call through co_return makes this one-liner a coroutine, so a scripted
    // failure is stored in the task and rethrown when it is awaited. The same holds for the other
    // steps written this way.
    QCoro::Task<void> setEditView() override { co_return log.record(QStringLiteral("setEditView")); }
    QCoro::Task<void> setMixView() override { co_return log.record(QStringLiteral("setMixView")); }
    QCoro::Task<void> closeScrollToView() override { co_return log.record(QStringLiteral("closeScrollToView")); }
    QCoro::Task<void> openColorPalette() override { co_return log.record(QStringLiteral("openColorPalette")); }
    QCoro::Task<void> createMemoryLocation() override { co_return log.record(QStringLiteral("createMemoryLocation")); }
    QCoro::Task<void> selectMemoryLocation() override { co_return log.record(QStringLiteral("selectMemoryLocation")); }
    QCoro::Task<void> clearMemoryLocation() override { co_return log.record(QStringLiteral("clearMemoryLocation")); }
    QCoro::Task<ImportBatchResult> importBatch(InstrumentClassList, ImportBatchSettings settings, InstrumentList tracks,
                                               StopToken) override
    {
        QStringList names;
        for (const auto &t : tracks)
            names << t.name;
        // Stored before the log line, so the settings are there to check even if "importBatch" is
        // set to fail.
        lastSettings = settings;
        // Tracks Kick and Snare are logged as "importBatch Kick,Snare".
        log.record(QStringLiteral("importBatch ") + names.join(u','));
        if (duringImport)
            duringImport();
        co_return batchResult;
    }
    QCoro::Task<QList<RouteOutcome>> routeTracks(QList<RoutingTrack> tracks, RouteOutputList, StopToken) override
    {
        QStringList names;
        for (const auto &t : tracks)
            names << t.name;
        log.record(QStringLiteral("routeTracks ") + names.join(u','));
        if (duringRouting)
            duringRouting();
        // Read only after duringRouting has run, so outcomes set by that callback are the ones
        // returned.
        const QList<RouteOutcome> outcomes = routeOutcomes;
        co_return outcomes;
    }
    QCoro::Task<void> setTrackHeight(int steps) override
    {
        co_return log.record(QStringLiteral("setTrackHeight ") + QString::number(steps));
    }
    QCoro::Task<void> tracksToWindow() override { co_return log.record(QStringLiteral("tracksToWindow")); }
    QCoro::Task<QString> stripSilence(QStringList trackNames, StripSilenceSettings settings) override
    {
        lastStrip = settings;
        log.record(QStringLiteral("stripSilence ") + trackNames.join(u','));
        // A copy: the member itself would be moved out by co_return.
        const QString skipped = stripSkipped;
        co_return skipped;
    }
    QCoro::Task<void> closeStripSilence() override { co_return log.record(QStringLiteral("closeStripSilence")); }
    QCoro::Task<void> closeRoutingFolders() override { co_return log.record(QStringLiteral("closeRoutingFolders")); }

    StepLog log;
    bool english = true;
    Json info = Json::object();
    QSet<QString> openWindows;
    ImportBatchResult batchResult;
    // What the strip silence step answers it skipped (empty: nothing).
    QString stripSkipped;
    ImportBatchSettings lastSettings;
    StripSilenceSettings lastStrip;
    // Runs while the import batch is under way (a Stop pressed then).
    std::function<void()> duringImport{};
    std::function<void()> duringRouting{};
    QList<RouteOutcome> routeOutcomes;
};

// Logic Pro steps. Unlike the Pro Tools recorder, importBatch logs the category names, and of the
// tracks only their number is kept.
class RecordingLogicImportSteps : public LogicImportSteps {
public:
    QCoro::Task<void> focusVelto() override { co_return log.record(QStringLiteral("focusVelto")); }
    QCoro::Task<LogicImportResult> importBatch(QStringList categoryNames, LogicImportSettings, InstrumentList tracks,
                                               LogicImportProgress &progress, StopToken) override
    {
        log.record(QStringLiteral("importBatch ") + categoryNames.join(u','));
        lastTrackCount = int(tracks.size());
        // A refusal is reported through `progress` before the result is returned, so the message
        // comes from refusalMessage and the status from `result`.
        if (result.status == LogicImportResult::Status::automationRefused)
            progress.reportMessage(refusalMessage);
        // Flips the stop switch while the step is still running; the result stays whatever the
        // test set, so the caller has to notice the stop itself.
        if (stopDuringImport)
            stopDuringImport->setStopped(true);
        co_return result;
    }

    StepLog log;
    LogicImportResult result;
    QString refusalMessage = QStringLiteral("Import cancelled — Velto can't control Logic Pro.");
    // The stop switch pressed while the batch imports; none: no stop.
    ProcessStopped *stopDuringImport = nullptr;
    int lastTrackCount = 0;
};

// The steps around handing an import over to the program. Steps that take a parent widget ignore
// it, so tests may pass a null pointer.
class RecordingHandOverSteps : public ImportHandOverSteps {
public:
    QCoro::Task<void> clearSession(QPointer<QWidget>) override { co_return log.record(QStringLiteral("clearSession")); }
    void openImportSession(bool needImportDialog) override
    {
        log.record(QStringLiteral("openImportSession ") + (needImportDialog ? "true" : "false"));
    }
    QCoro::Task<void> refreshRunningDaw() override { co_return log.record(QStringLiteral("refreshRunningDaw")); }
    QCoro::Task<void> getOutputs(QPointer<QWidget>) override { co_return log.record(QStringLiteral("getOutputs")); }
    QCoro::Task<void> readLogicProjectPath() override
    {
        log.record(QStringLiteral("readLogicProjectPath"));
        if (onLogicPath)
            onLogicPath();
        co_return;
    }
    QCoro::Task<void> sendMarketingEvent(QString eventName) override
    {
        co_return log.record(QStringLiteral("marketing ") + eventName);
    }
    void openRoutingPage(QPointer<QWidget>) override { log.record(QStringLiteral("openRoutingPage")); }
    QCoro::Task<void> openImportQueue(QPointer<QWidget>) override
    {
        // Logged once, before the wait, so a test can see that the page opened while the task is
        // still pending.
        log.record(QStringLiteral("openImportQueue"));
        // The queue page stays up while this holds.
        while (holdQueuePage)
            co_await delay(5);
    }
    QCoro::Task<void> openSessionChooser(QPointer<QWidget>, SessionChooser chooser) override
    {
        // Indexed by the enumerator's value, so value 1 logs "chooser logicPro". The order must
        // match SessionChooser, and a new enumerator needs an entry here or the index runs past
        // the array.
        static const char *names[] = {"proTools", "logicPro", "none", "all"};
        co_return log.record(QStringLiteral("chooser ") + QLatin1String(names[int(chooser)]));
    }

    StepLog log;
    std::function<void()> onLogicPath{};
    bool holdQueuePage = false;
};

class RecordingQueuePanelSteps : public QueuePanelSteps {
public:
    QCoro::Task<BatchZivaro::OpenedSession> openSession(BatchZivaro::QueuedSession entry) override
    {
        log.record(QStringLiteral("openSession ") + entry.path + u' ' + dawName(entry.daw));
        // Runs before shownAfterOpen is consulted, so the callback can still change which session
        // will be shown.
        if (onOpen)
            onOpen();
        co_return recordedOpen(entry, shownAfterOpen);
    }
    void openImportSession(bool needImportDialog) override
    {
        log.record(QStringLiteral("openImportSession ") + (needImportDialog ? "true" : "false"));
    }
    QCoro::Task<void> openImportQueue(QPointer<QWidget>) override { co_return log.record(QStringLiteral("openImportQueue")); }

    StepLog log;
    std::function<void()> onOpen{};
    ShownAfterOpen shownAfterOpen{};
};

// Steps of the import queue run. Imports into either DAW go through importing(), so they share the
// hold flag and the counters: one held import of each kind gives mostAtOnce 2.
class RecordingImportQueueSteps : public ImportQueueSteps {
public:
    QCoro::Task<BatchZivaro::OpenedSession> openSession(BatchZivaro::QueuedSession entry) override
    {
        log.record(QStringLiteral("openSession ") + entry.path);
        // Reached only if the logged step did not fail; an open that recordedOpen then rejects is
        // still listed here.
        openedDaws << entry.daw;
        co_return recordedOpen(entry, shownAfterOpen);
    }
    QCoro::Task<void> focusVelto() override { co_return log.record(QStringLiteral("focusVelto")); }
    QCoro::Task<QString> macSerial() override
    {
        log.record(QStringLiteral("macSerial"));
        co_return QStringLiteral("SERIAL");
    }
    void reportImportStarted(QString screenName) override { log.record(QStringLiteral("report ") + screenName); }
    // Goes to the analytics recorder instead of the log, so `failing` has no effect on it and its
    // order relative to the steps is not kept.
    void captureEvent(QString name, Json properties) override { analytics->capture(name, properties); }
    QCoro::Task<ImportOutcome> importIntoProTools(QPointer<QWidget>, ImportRequest request) override
    {
        const ImportOutcome outcome = co_await importing(QStringLiteral("importIntoProTools"), std::move(request));
        co_return outcome;
    }
    QCoro::Task<ImportOutcome> importIntoLogic(ImportRequest request) override
    {
        const ImportOutcome outcome = co_await importing(QStringLiteral("importIntoLogic"), std::move(request));
        co_return outcome;
    }
    QCoro::Task<void> startNew(QPointer<QWidget>) override { co_return log.record(QStringLiteral("startNew")); }

    // The track names of each import's request, one entry per import.
    QStringList imports;
    // What the last import was asked to do.
    ImportRequest lastRequest;
    // The analytics events.
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    StepLog log;
    // Held imports wait until this turns false.
    bool hold = false;
    // Called as an import starts, with the tracks it found.
    std::function<void(const QString &tracks)> onImport{};
    // Imports under way now; mostAtOnce is the highest value this reached and is not lowered when
    // imports end.
    int running = 0;
    int mostAtOnce = 0;
    // What the DAW shows after an open; unset: the entry's session.
    ShownAfterOpen shownAfterOpen{};
    QList<Daw> openedDaws;
    // What an import comes to, by the tracks it found; unset: everything
    // went in.
    std::function<ImportOutcome(const QString &tracks)> outcomeFor{};

private:
    QCoro::Task<ImportOutcome> importing(QString step, ImportRequest request)
    {
        // Gathered before the request is moved into lastRequest, after which its tracks can no
        // longer be relied on.
        QStringList names;
        for (const auto &t : std::as_const(request.tracks))
            names << t.name;
        lastRequest = std::move(request);
        const QString tracks = names.join(u',');
        imports << tracks;
        // Counts this import first, then compares: with one already running, `running` becomes 2
        // and so does mostAtOnce.
        mostAtOnce = std::max(mostAtOnce, ++running);
        // Lowers the count however the import ends, including a throw from the log or a callback.
        // It refers to the member, so this recorder must outlive its pending imports.
        struct Leave {
            int &n;
            ~Leave() { --n; }
        } leave{running};
        log.record(step + u' ' + tracks);
        if (onImport)
            onImport(tracks);
        while (hold)
            co_await delay(5);
        ImportOutcome outcome;
        // Asked only after the hold is released, so a test can choose the outcome while the import
        // waits.
        if (outcomeFor)
            outcome = outcomeFor(tracks);
        co_return outcome;
    }
};

} // namespace velto::test
