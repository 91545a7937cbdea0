/*
 * Exercises the queue of session exports as the panel draws it and as a recall reads it, on a
 * state container of the test's own and on recorded steps that only log what they are asked to
 * open. Each test fills the queue through `queueExport`, acts on the panel or on
 * `recallExportSession`, and then looks at the sessions left in the state and the calls in
 * `steps.log`. Delays run at a thousandth of their length. The batch-recalling flag is cleared
 * only some time after a recall, so it has to be awaited before the state goes.
 */
#include "features/export/queue/export_queue_panel.h"

#include "core/utils/delay.h"
#include "fakes/recording_export_queue_steps.h"
#include "features/export/queue/export_queue_recall.h"
#include "shared/widgets/hover_icon_button.h"
#include "state/export_session_state_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "shared/widgets/snack_bar.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/drawable_texts.h"
#include "support/mouse_gestures.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

RouteOutput route(const QString &name) { return RouteOutput{name, QStringLiteral("bus")}; }

class ExportQueuePanelTest : public ::testing::Test {
protected:
    // The pace is not part of the fixture and would outlast it, so the destructor puts it back to
    // 1.0 for whatever test runs next.
    ExportQueuePanelTest() { setDelayPace(0.001); }
    ~ExportQueuePanelTest() override
    {
        // A recall clears its flag a moment after it ended, on this state:
        // that happens before the state goes.
        waitUntil([this] { return !state.sessionInfoProvider().isBatchRecalling(); });
        setDelayPace(1.0);
    }

    // Goes straight to the session notifier, in call order, so the first call is row 0. Without
    // further arguments an entry has no stored destinations and belongs to Logic Pro, which is why
    // the double click test expects "Logic Pro" in the log.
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
    // The chip shows what follows the last slash: "/Users/x/Bounces" gives "Bounces", and the same
    // path with a closing slash gives an empty text, not "N/A". "N/A" is for a missing location.
    const std::vector<Case> cases = {{LocationModel(false, "/Users/x/Bounces"), "Bounces"},
                                     {LocationModel(false, "/Users/x/Bounces/"), ""},
                                     {LocationModel(true), "Session Folder"},
                                     {std::nullopt, "N/A"}};
    // Built before anything is queued, so `chipTexts` has to reflect entries added later.
    BatchSessions panel(state, steps);
    for (qsizetype i = 0; i < qsizetype(cases.size()); ++i) {
        ExportDataModel data;
        data.location = cases[i].location;
        PrintModel a;
        a.name = QStringLiteral("a");
        a.selected = true;
        PrintModel b;
        b.name = QStringLiteral("b");
        // The first chip counts selected prints only: `a` is selected, the two equal `b` are not,
        // so three prints give "1 prints".
        data.setPrints({a, b, b});
        // Only the first entry has a destination. Its "Active. " prefix is expected to be dropped,
        // leaving "Mix Bus"; the other rows show "N/A".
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

// A double click on a row's icon acts once: the delete icon removes that
// one entry, not also the one that moved up under the pointer; the recall
// icon opens the session once. The second click meets either the icon it
// began on (no event loop between the clicks) or, once the rows are
// rebuilt, the icon that now sits there.
TEST_F(ExportQueuePanelTest, ADoubleClickOnARowIconActsOnce)
{
    // `icon` is the button's object name, used to find it and to recognise it under the second
    // click. `left` lists the sessions expected afterwards; a recall keeps its entry in the queue.
    const struct {
        const char *icon;
        bool loopBetweenClicks;
        QStringList left;
    } cases[] = {{"delete", false, {"B", "C"}},
                 {"delete", true, {"B", "C"}},
                 {"recall", false, {"A", "B", "C"}},
                 {"recall", true, {"A", "B", "C"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.icon) + (c.loopBetweenClicks ? ", event loop between the clicks" : ""));
        // State and steps are shared by the four rounds, so each round begins with an empty queue
        // and an empty log.
        state.exportSessionStateProvider().clearSessions();
        steps.log.calls.clear();
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *panel = new BatchSessions(state, steps);
        column->addWidget(panel);
        // The stretch takes the spare height and keeps the rows at the top, so that after a delete
        // row B moves up to where A was.
        column->addStretch(1);
        for (const char *name : {"A", "B", "C"})
            queueExport(name, QStringLiteral("/s/%1.ptx").arg(name), ExportDataModel());
        panel->setExpanded(true);
        window.resize(640, 420);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settleWidgets();
        auto *icon = panel->row(0)->findChild<HoverIconButton *>(c.icon);
        ASSERT_NE(icon, nullptr);
        // Taken in window coordinates before the first click, so the second click hits the same
        // spot even when the row under it has been rebuilt.
        const QPoint at = icon->mapTo(&window, icon->rect().center());

        // Clicking may rebuild the rows and delete the widget; a QPointer then turns null instead
        // of dangling.
        QPointer<QWidget> metBySecond;
        // The callback runs between the two clicks: it optionally lets the rows rebuild, then
        // notes what lies under the pointer.
        windowDoubleClick(&window, at, [&] {
            if (c.loopBetweenClicks)
                settleWidgets();
            metBySecond = window.childAt(at);
        });

        QStringList left;
        for (const auto &s : state.exportSessionStateProvider().sessions())
            left << s.sessionName;
        EXPECT_EQ(left, c.left);
        // A recall opens its session at once: a second one would have too.
        EXPECT_EQ(steps.log.only({QStringLiteral("openSession")}),
                  QString(c.icon) == "recall" ? QStringList{QStringLiteral("openSession /s/A.ptx Logic Pro")}
                                              : QStringList{});
        ASSERT_TRUE(metBySecond);
        EXPECT_EQ(metBySecond->objectName(), QString::fromLatin1(c.icon));
        // Here the rows were rebuilt and the second click met B's own delete icon, yet B had to
        // stay in the queue.
        if (c.loopBetweenClicks && QString(c.icon) == "delete") {
            EXPECT_EQ(metBySecond->accessibleName(), QStringLiteral("Remove from the queue: B"));
        }
        // The next round uses the same state, and the panel goes with the window at the end of
        // this one.
        EXPECT_TRUE(waitUntil([&] { return !state.sessionInfoProvider().isBatchRecalling(); }));
    }
}

TEST_F(ExportQueuePanelTest, TheRecallHandsCopiesToANewExportScreen)
{
    ExportDataModel data;
    PrintModel print;
    print.name = QStringLiteral("Mix");
    data.setPrints({print});
    data.routeOutput = route("Fallback");
    // The entry has both a stored destination, "Bus 9", and one inside its data, "Fallback"; the
    // stored one must win.
    queueExport("P", "/p/P.ptx", data, {route("Bus 9")}, Daw::protools);
    // A live export destination to be cleared: the recall must leave none of it behind for the new
    // screen.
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
    // Clearing the queue made the new entry index 0 again. Nothing awaits the flag here because
    // the fixture's destructor does.
    runTask(recallExportSession(state, steps, 0));
    ASSERT_EQ(steps.exportRoutes.size(), 1);
    EXPECT_EQ(steps.exportRoutes[0].name, QStringLiteral("Fallback"));
}

TEST_F(ExportQueuePanelTest, WhileThePrintRunWalksTheQueueItsEntriesStay)
{
    queueExport(QStringLiteral("Alpha"), QStringLiteral("/s/Alpha.ptx"), ExportDataModel());
    queueExport(QStringLiteral("Beta"), QStringLiteral("/s/Beta.ptx"), ExportDataModel());
    BatchSessions panel(state, steps);
    {
        // The claim lasts until the closing brace. While it is held, both deletes leave the two
        // entries in place and the panel shows the claim's refusal text.
        const DawWork::Claim printing = state.dawWorkProvider().claim(DawWork::printRunName());
        panel.deleteSession(0);
        panel.deleteAll();
        EXPECT_EQ(state.exportSessionStateProvider().sessions().size(), 2);
        ASSERT_NE(SnackBar::current(&panel), nullptr);
        EXPECT_EQ(SnackBar::current(&panel)->text(), state.dawWorkProvider().refusal());
        // A recall opens a session: refused as well, and said.
        EXPECT_THROW(runTask(panel.recallSession(0)), VeltoError);
        EXPECT_FALSE(steps.log.calls.contains("openSession"));
    }
    // The same call as inside the block, now with the claim released: Alpha goes and Beta remains.
    panel.deleteSession(0);
    ASSERT_EQ(state.exportSessionStateProvider().sessions().size(), 1);
    EXPECT_EQ(state.exportSessionStateProvider().sessions()[0].sessionName, "Beta");
}

} // namespace
} // namespace velto::test
