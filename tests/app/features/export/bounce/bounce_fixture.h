/*
 * Drives a bounce page against fakes, with no DAW and no network. A test fills the queue with
 * queue(), scripts the result of a print by name in script, sets switches such as token or
 * failUploads, and then calls open(), which pushes the page and gets the walk going. The callbacks
 * from services() note what they were asked in the recording members, which the test reads after
 * waitFinished(). Those callbacks capture the fixture, so it has to outlive the run.
 */
#pragma once

// What the bounce page's tests share: a state container with a queue, a
// scripted DAW engine, recording services, fast pauses and a shown
// navigator.

#include "core/utils/delay.h"
#include "fakes/recording_analytics_client.h"
#include "fakes/recording_import_steps.h"
#include "fakes/scripted_automations.h"
#include "features/export/bounce/batch_session_card.h"
#include "features/export/bounce/exported_prints.h"
#include "features/export/screen/export_view_model.h"
#include "shared/navigation/navigator.h"
#include "state/export_session_state_notifier.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/daw_work.h"
#include "state/utility_states.h"
#include "support/console_capture.h"
#include "support/navigator_fixture.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"
#include "support/test_screens.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::test {

// GoogleTest builds a new instance for each test, so recordings and switches start from their
// defaults. A test that loops over cases shares one instance and has to clear them between rounds.
class BounceFixture : public ::testing::Test {
protected:
    BounceFixture()
    {
        // The pace is set by a free function and outlives this object, so it must be put back when
        // the test ends.
        setDelayPace(0.001);
        navigator.resize(1100, 800);
        navigator.push(new QWidget, QStringLiteral("home"));
        navigator.show();
        state.utilityStatesProvider().setCurrentDaw(Daw::protools);
        // One export source is there from the start, so the run has no need to read them. A test
        // of that reading empties the list first.
        state.routeOutputProvider().setRouteOutputsExport({RouteOutput(QStringLiteral("Mix Bus"), "bus")});
    }
    ~BounceFixture() override
    {
        // Back to the normal pace, or later tests in the same process would run with shortened
        // pauses.
        setDelayPace(1.0);
    }

    static PrintModel print(const QString &name, bool selected = true)
    {
        PrintModel::Init init;
        init.name = name;
        init.selected = selected;
        return PrintModel(init);
    }

    // A queued session with these prints.
    // By default the session's file is "/sessions/<name>/<name>.ptx".
    void queue(const QString &name, const QList<PrintModel> &prints, const QString &baseFileName = {},
               const QString &path = {})
    {
        ExportDataModel data;
        data.baseFileName = baseFileName;
        for (const PrintModel &p : prints)
            data.addPrint(p);
        const QString file =
            path.isEmpty() ? QStringLiteral("/sessions/") + name + QStringLiteral("/") + name + QStringLiteral(".ptx")
                           : path;
        state.exportSessionStateProvider().addSession(VeltoSessionExport(Daw::protools, data, name, file));
    }

    // The written file of a print, in the test's folder.
    QString file(const QString &name) const { return dir.filePath(name + QStringLiteral(".wav")); }

    BounceServices services()
    {
        BounceServices s;
        s.analytics = analytics;
        // The DAW shows the session asked for unless shownAfterOpen says
        // otherwise; the open then fails as the program's does.
        s.openSession = [this](BatchZivaro::QueuedSession entry) -> QCoro::Task<BatchZivaro::OpenedSession> {
            // Noted before the outcome is known, so an open that fails is counted too.
            opened << entry.path;
            co_return recordedOpen(entry, shownAfterOpen);
        };
        s.focusApp = [this]() -> QCoro::Task<void> {
            ++focused;
            co_return;
        };
        s.readExportOutputs = [this]() -> QCoro::Task<void> {
            // Counts the attempt before it can fail. A success puts its source into the shared
            // state rather than returning it.
            ++exportOutputReads;
            if (!exportOutputsFailure.isEmpty())
                throw VeltoError(exportOutputsFailure);
            state.routeOutputProvider().setRouteOutputsExport({RouteOutput(QStringLiteral("Out 1-2"), "out")});
            co_return;
        };
        s.uploadToken = [this]() -> QCoro::Task<QString> {
            // Checked first, so an unreadable token fails even when token is set. An empty token
            // is returned as it is.
            if (tokenUnreadable)
                throw VeltoError(QStringLiteral("The keyring is locked"));
            co_return token;
        };
        s.upload = [this](QString projectId, QString tok, QString path, StopToken stop) -> QCoro::Task<void> {
            // Recorded before anything can fail, with the last path section alone: project p-1,
            // token tok and a path ending in /Mix.wav give "p-1|tok|Mix.wav".
            uploads << projectId + u'|' + tok + u'|' + path.section(u'/', -1);
            // Runs before the stop check, so a stop of the transfer requested by the hook aborts
            // this same upload.
            if (duringUpload)
                duringUpload();
            // A transfer told to stop is aborted, as the real one is.
            if (stop.stop_requested())
                throw VeltoError(QStringLiteral("Upload aborted"));
            if (failUploads)
                throw VeltoError(QStringLiteral("Upload of x refused: HTTP 403"));
            co_return;
        };
        s.macSerial = [this]() -> QCoro::Task<QString> {
            if (serialFails)
                throw VeltoError(QStringLiteral("Failed to get Mac serial number: ioreg"));
            co_return QStringLiteral("C02XYZ");
        };
        s.marketingEvent = [this](QString e) { events << e; };
        s.screenEvent = [this](QString e) { events << e; };
        s.openFolder = [this](QString folder) { folders << folder; };
        s.startNew = [this] { ++startNewCalls; };
        return s;
    }

    // Uses the plain services(); a test that needs a different callback builds the page itself
    // with printRunToShow.
    ExportedPrints *open()
    {
        page = pushExportedPrints(navigator, keptRun, state, screens.navigation, screens, viewModel, services(),
                                  *screens.backend, *screens.preferences, *screens.urlOpener);
        return page;
    }

    // Gives up after ten seconds. A page deleted meanwhile makes the QPointer null, which ends in
    // a false result instead of a bad access.
    bool waitFinished() { return waitUntil([this] { return page && page->run().finished() && !page->run().running(); }, 10000); }

    // Reads the looks as last built, so call rebuildNow() first. A widget of another type adds an
    // empty text, which keeps list positions equal to card positions.
    QStringList cardChips() const
    {
        QStringList out;
        for (QWidget *card : page->cards()) {
            const auto *c = qobject_cast<BatchSessionCard *>(card);
            out << (c ? c->look().chip : QString());
        }
        return out;
    }

    QTemporaryDir dir;
    TempPreferenceStore prefs;
    ConsoleCapture console;
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    // Must stay above screens, which is initialised from it; members are built in declaration
    // order and destroyed in reverse.
    StateContainer state;
    TestScreens screens{state};
    std::shared_ptr<BounceScript> script = std::make_shared<BounceScript>();
    ExportViewModel viewModel{[this] {
        return std::make_unique<ScriptedAutomations>(script, dawName(state.utilityStatesProvider().currentDaw()));
    }};
    Navigator navigator;
    // The print run, kept across pages as the composition keeps it.
    std::shared_ptr<BounceRun> keptRun;
    QPointer<ExportedPrints> page;

    QStringList opened;
    ShownAfterOpen shownAfterOpen{};
    int focused = 0;
    int exportOutputReads = 0;
    // The reading of the export sources fails with this, when set.
    QString exportOutputsFailure;
    QString token;
    bool tokenUnreadable = false;
    bool failUploads = false;
    // Runs while an upload is under way.
    std::function<void()> duringUpload{};
    bool serialFails = false;
    QStringList uploads;
    QStringList events;
    QStringList folders;
    int startNewCalls = 0;
};

} // namespace velto::test
