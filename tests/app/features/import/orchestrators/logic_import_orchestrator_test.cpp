/*
 * Runs the Logic Pro import against recording fakes and checks the steps, notices and console
 * lines it leaves behind. The fixture puts one track into the state container. Its tests then
 * adjust a switch, a stop hook or a result, build the request from that state and run the task to
 * its end. The checks rest on the order of the step log and on the ids of the closed notices,
 * which have to be closed on a stop and on a failure too.
 */
#include "features/import/orchestrators/logic_import_orchestrator.h"

#include "features/import/orchestrators/pro_tools_import_orchestrator.h"
#include "fakes/recording_import_steps.h"
#include "fakes/recording_notifications.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/process_stopped.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(LogicImportCategoriesTest, OthersIsAddedOnce)
{
    // An empty list still yields "others". In the last case it is already there, so it keeps its
    // first place and is not appended again.
    EXPECT_EQ(logicImportCategoryNames({}), (QStringList{"others"}));
    EXPECT_EQ(logicImportCategoryNames({"drums", "bass"}), (QStringList{"drums", "bass", "others"}));
    EXPECT_EQ(logicImportCategoryNames({"others", "drums"}), (QStringList{"others", "drums"}));
}

class LogicOrchestratorTest : public ::testing::Test {
protected:
    LogicOrchestratorTest()
    {
        state.instrumentNotifierProvider().addInstrument(Instrument({.name = QStringLiteral("Kick")}));
    }
    ~LogicOrchestratorTest() override
    {
    }
    QStringList shown() const
    {
        QStringList out;
        for (const auto &s : notes->shown)
            out << s.body;
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the capture is in place before
    // the state and the steps exist.
    ConsoleCapture console;
    std::shared_ptr<RecordingNotifications> notes = std::make_shared<RecordingNotifications>();
    StateContainer state;
    RecordingLogicImportSteps steps;
};

TEST_F(LogicOrchestratorTest, AnImportWithRouting)
{
    state.routeOutputProvider().setRoutingActive(true);
    runTask(sessionDialogImportLogic(state, steps, currentImportRequest(state), *notes));
    EXPECT_EQ(steps.log.calls.size(), 4);
    EXPECT_EQ(steps.log.calls[0], QStringLiteral("focusVelto"));
    // The categories are not pinned here, only the end of the list: "others" comes last, or stands
    // alone.
    EXPECT_TRUE(steps.log.calls[1].startsWith(QStringLiteral("importBatch ")));
    EXPECT_TRUE(steps.log.calls[1].endsWith(QStringLiteral(",others")) ||
                steps.log.calls[1] == QStringLiteral("importBatch others"));
    EXPECT_EQ(steps.log.calls.mid(2), (QStringList{"focusVelto", "focusVelto"}));
    EXPECT_EQ(steps.lastTrackCount, 1);
    EXPECT_EQ(shown(), (QStringList{"Importing your audio files into Logic Pro",
                                    "Importing your audio files into Logic Pro", "Routing your tracks in Logic Pro"}));
    // The routing notice is closed before the main one.
    EXPECT_EQ(notes->closed, (QList<int>{kImportRoutingNotificationId, kImportMainNotificationId}));
    EXPECT_TRUE(console.contains(QStringLiteral("Instruments to import: 1")));
    EXPECT_TRUE(console.contains(QStringLiteral("Tracks added")));
}

TEST_F(LogicOrchestratorTest, RoutingOffShowsNoRoutingNotice)
{
    state.routeOutputProvider().setRoutingActive(false);
    runTask(sessionDialogImportLogic(state, steps, currentImportRequest(state), *notes));
    EXPECT_FALSE(shown().contains(QStringLiteral("Routing your tracks in Logic Pro")));
}

TEST_F(LogicOrchestratorTest, AStopEndsRightAfterTheBatch)
{
    // The fake gets the address of the container's own stop state, the same one the import reads.
    steps.stopDuringImport = &state.processStoppedProvider();
    runTask(sessionDialogImportLogic(state, steps, currentImportRequest(state), *notes));
    EXPECT_EQ(steps.log.calls.size(), 2); // no focus after the batch
    // Routing is never reached, so only the main notice is closed.
    EXPECT_EQ(notes->closed, (QList<int>{kImportMainNotificationId}));
}

TEST_F(LogicOrchestratorTest, AnImportThatLogicRefusedFailsWithItsMessage)
{
    steps.result.status = LogicImportResult::Status::automationRefused;
    try {
        runTask(sessionDialogImportLogic(state, steps, currentImportRequest(state), *notes));
        // FAIL returns from the test, so the check on the closed notice runs only once the error
        // has been caught.
        FAIL() << "the refused import reported success";
    } catch (const VeltoError &e) {
        EXPECT_EQ(errorText(e), steps.refusalMessage);
    }
    EXPECT_EQ(notes->closed, (QList<int>{kImportMainNotificationId}));
}

} // namespace
} // namespace velto::test
