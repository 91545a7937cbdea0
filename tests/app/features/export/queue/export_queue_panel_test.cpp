#include "features/export/queue/export_queue_panel.h"

#include "core/utils/delay.h"
#include "fakes/recording_export_queue_steps.h"
#include "features/export/queue/export_queue_recall.h"
#include "state/export_session_state_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/drawable_texts.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

RouteOutput route(const QString &name) { return RouteOutput{name, QStringLiteral("bus")}; }

class ExportQueuePanelTest : public ::testing::Test {
protected:
    ExportQueuePanelTest() { setDelayPace(0.001); }
    ~ExportQueuePanelTest() override
    {
        // A recall clears its flag a moment after it ended, on this state:
        // that happens before the state goes.
        waitUntil([this] { return !state.sessionInfoProvider().isBatchRecalling(); });
        setDelayPace(1.0);
    }

    void queueExport(const QString &name, const QString &path, ExportDataModel data, RouteOutputList routes = {},
                     Daw daw = Daw::logicpro)
    {
        state.exportSessionStateProvider().addSession(VeltoSessionExport::queue(daw, name, path, data, routes));
    }

    TempPreferenceStore prefs;
    StateContainer state;
    RecordingExportQueuePanelSteps steps;
};

TEST_F(ExportQueuePanelTest, TheChips)
{
    struct Case {
        std::optional<LocationModel> location;
        QString folder;
    };
    const std::vector<Case> cases = {{LocationModel(false, "/Users/x/Bounces"), "Bounces"},
                                     {LocationModel(false, "/Users/x/Bounces/"), ""},
                                     {LocationModel(true), "Session Folder"},
                                     {std::nullopt, "N/A"}};
    BatchSessions panel(state, steps);
    for (qsizetype i = 0; i < qsizetype(cases.size()); ++i) {
        ExportDataModel data;
        data.location = cases[i].location;
        PrintModel a;
        a.name = QStringLiteral("a");
        a.selected = true;
        PrintModel b;
        b.name = QStringLiteral("b");
        data.setPrints({a, b, b});
        if (i == 0)
            data.routeOutput = route("Active. Mix Bus");
        queueExport(QStringLiteral("S%1").arg(i), QStringLiteral("/s/%1").arg(i), data);
        EXPECT_EQ(panel.chipTexts(int(i)),
                  (QStringList{"1 prints", cases[i].folder, i == 0 ? QStringLiteral("Mix Bus") : QStringLiteral("N/A")}));
    }
    // What the rows show can be drawn with the fonts at hand (no emoji glyphs).
    panel.setExpanded(true);
    ASSERT_EQ(panel.rowCount(), int(cases.size()));
    const QStringList undrawable = velto::test::undrawableTexts(&panel);
    EXPECT_TRUE(undrawable.isEmpty()) << undrawable.join(u'|').toStdString();
}

TEST_F(ExportQueuePanelTest, TheRecallHandsCopiesToANewExportScreen)
{
    ExportDataModel data;
    PrintModel print;
    print.name = QStringLiteral("Mix");
    data.setPrints({print});
    data.routeOutput = route("Fallback");
    queueExport("P", "/p/P.ptx", data, {route("Bus 9")}, Daw::protools);
    state.routeOutputProvider().addRouteExport(route("Live export"));

    runTask(recallExportSession(state, steps, 0));
    EXPECT_EQ(steps.log.calls, (QStringList{"openSession /p/P.ptx Pro Tools", "openExportSession"}));
    EXPECT_TRUE(state.routeOutputProvider().exportOutputs().isEmpty());
    ASSERT_TRUE(steps.exportData);
    EXPECT_EQ(steps.exportData->prints().size(), 1);
    ASSERT_EQ(steps.exportRoutes.size(), 1);
    EXPECT_EQ(steps.exportRoutes[0].name, QStringLiteral("Bus 9"));
    EXPECT_TRUE(waitUntil([&] { return !state.sessionInfoProvider().isBatchRecalling(); }));

    // Without stored destinations the export data's own is handed over.
    state.exportSessionStateProvider().clearSessions();
    queueExport("P", "/p/P.ptx", data);
    runTask(recallExportSession(state, steps, 0));
    ASSERT_EQ(steps.exportRoutes.size(), 1);
    EXPECT_EQ(steps.exportRoutes[0].name, QStringLiteral("Fallback"));
}

TEST_F(ExportQueuePanelTest, PrintQueueKeepsTheBusyFlagWhileTheBouncePageIsUp)
{
    BatchSessions panel(state, steps);
    bool busyDuring = false;
    steps.onPrintQueue = [&] { busyDuring = state.utilityStatesProvider().busy(); };
    steps.log.failing = {{"printQueue", "bounce page failed"}};
    // The failure is swallowed and the flag cleared all the same.
    runTask(panel.runAll());
    EXPECT_TRUE(busyDuring);
    EXPECT_FALSE(state.utilityStatesProvider().busy());
    EXPECT_EQ(steps.log.calls, (QStringList{"printQueue"}));
}

} // namespace
} // namespace velto::test
