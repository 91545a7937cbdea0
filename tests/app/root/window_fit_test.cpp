// Every page and dialog of the program, opened in the program's own window
// at the size it opens with (also the smallest it allows), fits that
// window: no control lies past its edge or is cut off by the dialog or card
// that holds it.

#include "root/app_composition.h"

#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/daw/session/daw_detection.h"
#include "core/daw/ptsl/ptsl_client.h"
#include "core/models/export_data_model.h"
#include "core/models/export_local_data.h"
#include "core/models/instrument.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "features/export/categories/export_categories_page.h"
#include "features/export/prints/print_editor_dialog.h"
#include "features/export/prints/print_preparation_dialog.h"
#include "features/export/prints/print_settings_seams.h"
#include "features/export/prints/prints_seams.h"
#include "features/export/prints/track_category_picker.h"
#include "features/export/screen/export_main.h"
#include "core/daw/engine_presenter.h"
#include "core/daw/engine_services.h"
#include "features/import/screen/batch_rename_dialog.h"
#include "features/login/login_page.h"
#include "features/routing/routing_page.h"
#include "features/sessions/daw_timeout_dialog.h"
#include "features/sessions/session_chooser_dialog.h"
#include "features/settings/custom_instruments_dialog.h"
#include "features/settings/settings_page.h"
#include "features/settings/stereo_mono_dialog.h"
#include "features/settings/strip_silence_dialog.h"
#include "features/shell/module_navigation.h"
#include "platform/main_window.h"
#include "root/program_screens.h"
#include "shared/navigation/navigator.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "support/app_environment.h"
#include "support/run_task.h"
#include "support/window_fit.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Starts the whole composition in its real window over fake tools and a fake Pro Tools, and fills
// the state with enough long entries to strain the layouts. The tests then open one screen at a
// time and hand it to expectFits or expectPopupFits, which measure the entire window, so whatever
// was opened before has to be closed first.
class WindowFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pace is global to the process: delays run at a thousandth of their length here, and
        // TearDown has to put 1.0 back for the tests that follow.
        setDelayPace(0.001);
        // `pgrep` prints a process id when it finds a match and exits with 1 when it finds none,
        // so Pro Tools counts as running and Logic Pro does not.
        tools.answerExact(QStringLiteral("pgrep"), {QStringLiteral("Pro Tools")}, QStringLiteral("501\n"));
        tools.answerExact(QStringLiteral("pgrep"), {QStringLiteral("Logic Pro")}, QString(), {}, 1);
        tools.answer(QStringLiteral("defaults"), {QStringLiteral("ProToolsPreferredLanguage")}, QStringLiteral("0\n"));

        rootNavigator = new Navigator;
        window.setContent(rootNavigator);
        composition.navigation().setRoot(rootNavigator);
        rootNavigator->push(composition.screens().shell(), QStringLiteral("AppShell"));
        window.show();
        // The size the window opens with is also the smallest it allows.
        ASSERT_EQ(window.size(), QSize(MainWindow::kWidth, MainWindow::kHeight));

        // A session with long names and many entries, as real ones have.
        ExportDataModel &data = state.exportProvider().value();
        // For i = 5 this gives id "6", the name "Lead Vocal Double Take 6" and the output "Vocal
        // Bus 1". The remainder keeps the outputs within the four buses, 0 to 3, that are set as
        // route outputs below.
        for (int i = 0; i < 24; ++i)
            data.sessionTracks.append(TrackModel({.id = QString::number(i + 1),
                                                  .name = QStringLiteral("Lead Vocal Double Take %1").arg(i + 1),
                                                  .output = QStringLiteral("Vocal Bus %1").arg(i % 4),
                                                  .color = 0xFF30A46C}));
        std::vector<ExportCategory> categories;
        // Each name serves as the id too, so the names have to differ. All of them go to "Vocal
        // Bus 1", which is among the outputs set below.
        for (const char *name : {"All drums", "Vocals and backing vocals", "Music", "Instrumental", "A cappella"})
            categories.push_back(ExportCategory({.id = QString::fromLatin1(name),
                                                 .categoryName = QString::fromLatin1(name),
                                                 .routeOutput = RouteOutput(QStringLiteral("Vocal Bus 1"),
                                                                            QStringLiteral("bus"))}));
        state.exportCategoriesProvider()->setAllCategories(categories);
        RouteOutputList outputs;
        for (int i = 0; i < 4; ++i)
            outputs << RouteOutput(QStringLiteral("Vocal Bus %1").arg(i), QStringLiteral("bus"));
        state.routeOutputProvider().setRouteOutputsExport(outputs);
        state.utilityStatesProvider().setCurrentDaw(Daw::protools);
        state.utilityStatesProvider().setDaw(RunningDaw::protools);
        state.utilityStatesProvider().setProtoolsSet(true);
    }
    void TearDown() override
    {
        // The dialogs' reads of Pro Tools end before the composition goes.
        EXPECT_TRUE(test::waitUntil([&] { return composition.engine().ptslCallsInFlight() == 0; }));
        // The window is destroyed before the composition, being declared after it, so the
        // navigation must let go of the navigator while it still exists.
        composition.navigation().setRoot(nullptr);
        setDelayPace(1.0);
    }

    // Lets layouts and pending rebuilds settle, then lists what does not fit.
    QStringList offenders()
    {
        // One round is not enough: handling a posted event can post another, such as a layout
        // request after a rebuild, which the next round then delivers.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        return test::controlsOutside(&window);
    }
    // A misfit is recorded without ending the test, so one run reports every screen that does not
    // fit, with one line for each control.
    void expectFits(const char *what)
    {
        const QStringList found = offenders();
        EXPECT_TRUE(found.isEmpty()) << what << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
    }
    // Waits for a pop-up of the navigator and checks the window with it.
    void expectPopupFits(Navigator *navigator, const char *what)
    {
        // An ASSERT in a helper leaves only the helper: when no pop-up comes within 10 seconds,
        // the test itself goes on with its next dialog.
        ASSERT_TRUE(test::waitUntil([&] { return navigator->top().popup; }, 10000)) << what;
        expectFits(what);
        // Escape closes every dialog (its "Cancel", or as a click beside it).
        QWidget *dialog = navigator->top().widget;
        QTest::keyClick(dialog, Qt::Key_Escape);
        // A dialog that Escape left open is popped here. The pointer is only compared, not
        // followed, because the dialog may already be deleted by now.
        if (navigator->top().widget == dialog)
            navigator->pop();
        // This holds only if no other pop-up lies beneath the closed one, so the tests open them
        // one at a time.
        ASSERT_TRUE(test::waitUntil([&] { return !navigator->top().popup; })) << what;
    }
    // Has a side effect: it opens the export session before it returns that session's navigator,
    // which the callers check for null.
    Navigator *exportNavigator()
    {
        composition.navigation().openExportSession();
        return composition.navigation().exportNavigator();
    }
    // Unlike exportNavigator(), this does not switch the session; a test that has been in the
    // export session calls openImportSession() first.
    Navigator *importNavigator() { return composition.navigation().importNavigator(); }

    // The test's platform, with the fake Pro Tools started as the PTSL peer
    // and the test's own file-system root (no Pro Tools bundle).
    PlatformServices platformWithProTools()
    {
        // Runs while the members are still being initialised. The peer is started before its
        // address is read, since the composition gets that address when it is built.
        proTools.start();
        return env.platform(proTools.address(), root.path());
    }

    // The order of these members matters. The composition's initialiser calls
    // platformWithProTools(), which uses env, root and proTools, so they stand before it; state
    // refers into the composition and stands after it. Destruction runs the other way round, which
    // keeps the fakes alive until the composition is gone.
    test::AppEnvironment env;
    QTemporaryDir root;
    test::FakeTools tools{{QStringLiteral("osascript"), QStringLiteral("pgrep"), QStringLiteral("defaults"),
                           QStringLiteral("open"), QStringLiteral("sh")}};
    test::FakeProTools proTools;
    AppComposition composition{platformWithProTools()};
    StateContainer &state = composition.state();
    MainWindow window;
    Navigator *rootNavigator = nullptr;
};

// Walks the pages in one run of the program, import session first, then export, then import again.
// Each page is popped or closed before the next is opened.
TEST_F(WindowFitTest, ThePagesFitTheWindow)
{
    expectFits("the import screen");

    Navigator *exports = exportNavigator();
    ASSERT_NE(exports, nullptr);
    auto *screen = qobject_cast<ExportMain *>(exports->currentPage());
    ASSERT_NE(screen, nullptr);
    // Measured any earlier, the export screen would still be starting; it gets up to 20 seconds to
    // become ready.
    ASSERT_TRUE(test::waitUntil([&] { return screen->isReady(); }, 20000));
    // Prints of every kind: a favourite with a category, one of individual
    // mono files in mute mode, one with a long name.
    ExportDataModel &data = state.exportProvider().value();
    // Round 0 gives the favourite "Print 1", round 1 the mono "Print 2" with isSetSoloExport
    // false, and round 2 the stereo print with the long name.
    for (int i = 0; i < 3; ++i) {
        PrintModel print({.format = FormatModel(i == 1 ? Channel::mono : Channel::stereo, i == 1),
                          .name = i == 2 ? QStringLiteral("Instrumental without lead and backing vocals")
                                         : QStringLiteral("Print %1").arg(i + 1),
                          .selected = true,
                          .tracks = data.sessionTracks,
                          .favorite = i == 0,
                          .isSetSoloExport = i != 1});
        // Print i ticks track i, which is in range because SetUp made 24 tracks. The category is a
        // copy of the first one, and it has to be set before category(0) can be ticked.
        print.tracks[i].selected = true;
        print.setCategories(std::vector<ExportCategory>{state.exportCategoriesProvider()->categories().at(0).copyWith()});
        print.category(0).selected = true;
        data.addPrint(print);
    }
    expectFits("the export screen with prints");

    composition.screens().showExportSettings();
    // The page is waited for by its type, as the export screen stays current until the new page is
    // on top.
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<ExportCategoriesPage *>(exports->currentPage()); }));
    expectFits("the export categories page");
    exports->pop();

    composition.navigation().openImportSession();
    // The task starts at once and runs until the settings page closes, so the page can be taken
    // from the top of the navigator right after the call.
    auto settings = composition.screens().showSettings();
    auto *page = qobject_cast<SettingsPage *>(importNavigator()->top().widget);
    ASSERT_NE(page, nullptr);
    expectFits("the settings page, import tab");
    page->selectTab(1);
    expectFits("the settings page, module tab");
    page->close();
    // Closing the page is what lets the task finish; running it to its end here shows that nothing
    // still waits for the settings.
    EXPECT_TRUE(test::runTask(std::move(settings)));

    // Fifteen long-named tracks are added before the routing page is built, so that it opens with
    // a full list.
    for (int i = 0; i < 15; ++i) {
        Instrument track({.name = QStringLiteral("Overheads Left Room %1").arg(i), .type = QStringLiteral("others")});
        track.info = Json{{"channels", 2}, {"sample_rate", 44100}, {"bit_depth", 16}};
        state.instrumentNotifierProvider().addInstrument(track);
    }
    importNavigator()->push(composition.screens().makeRoutingPage(), QStringLiteral("Routing"));
    expectFits("the routing page");
    importNavigator()->pop();
}

// Covers the pop-ups of the export navigator: the print editor once, then the print settings once
// for each DAW.
TEST_F(WindowFitTest, TheExportDialogsFitTheWindow)
{
    Navigator *exports = exportNavigator();
    ASSERT_NE(exports, nullptr);

    // The print editor as the export screen opens it, with everything ticked.
    spawnGuarded(addOrEditPrintDialog(state, std::nullopt, PrintsSeams{}, exports), QStringLiteral("test"));
    // The editor has to be on top before it can be cast and ticked; expectPopupFits then finds it
    // already open.
    ASSERT_TRUE(test::waitUntil([&] { return exports->top().popup; }));
    auto *editor = qobject_cast<PrintEditorDialog *>(exports->top().widget);
    ASSERT_NE(editor, nullptr);
    editor->picker()->tapAllCategories();
    editor->picker()->tapTrack(0, false);
    expectPopupFits(exports, "the print editor");

    // "Print settings" on Pro Tools and on Logic Pro (with its time range).
    for (const Daw daw : {Daw::protools, Daw::logicpro}) {
        // Set before the seams and the dialog are made, so that both are made with this DAW as the
        // current one.
        state.utilityStatesProvider().setCurrentDaw(daw);
        const PrintSettingsSeams seams =
            enginePrintSettingsSeams(state, composition.engine(), composition.zaridoProjects(),
                                     ZaridoTokenStores{env.secrets, env.prefs.shared()}, composition.linkRequests(),
                                     *composition.platform().urlOpener);
        spawnGuarded(showPrintPreparationDialog(state, seams, exports), QStringLiteral("test"));
        expectPopupFits(exports, daw == Daw::protools ? "print settings, Pro Tools" : "print settings, Logic Pro");
    }
}

// The dialogs appear on two navigators. Those given `imports` open there, while the chooser, batch
// rename and the engine's panels open on the root navigator, even where they are handed a page of
// the import session. Waiting on the wrong navigator would run into the time limit.
TEST_F(WindowFitTest, TheImportAndSettingsDialogsFitTheWindow)
{
    Navigator *imports = importNavigator();
    ASSERT_NE(imports, nullptr);
    InstrumentNotifier &settings = state.instrumentNotifierProvider();

    spawnGuarded(showCustomInstrumentsDialog(imports, state, 0), QStringLiteral("test"));
    expectPopupFits(imports, "the custom instruments dialog");
    spawnGuarded(showStripSilenceOverlay(imports, settings, env.prefs.shared()), QStringLiteral("test"));
    expectPopupFits(imports, "strip silence, Pro Tools");
    spawnGuarded(showStripSilenceLogicOverlay(imports, settings, env.prefs.shared()), QStringLiteral("test"));
    expectPopupFits(imports, "strip silence, Logic Pro");
    spawnGuarded(showStereoMonoConversionOverlay(imports, settings, env.prefs.shared()), QStringLiteral("test"));
    expectPopupFits(imports, "stereo-to-mono settings");
    spawnGuarded(showDawTimeoutDialog(rootNavigator, QStringLiteral("Pro Tools")), QStringLiteral("test"));
    expectPopupFits(rootNavigator, "the time-out message");

    // The chooser's task is kept and run to its end once the pop-up is closed, so it is over
    // before the next dialog opens.
    auto chooser = composition.screens().sessionDialogProTools(imports->currentPage());
    expectPopupFits(rootNavigator, "the session chooser");
    test::runTask(std::move(chooser));

    // Gives batch rename the rows "Track 0" to "Track 5" to list.
    for (int i = 0; i < 6; ++i)
        settings.addInstrument(Instrument({.name = QStringLiteral("Track %1").arg(i), .type = QStringLiteral("others")}));
    spawnGuarded(batchRename(imports->currentPage(), state), QStringLiteral("test"));
    expectPopupFits(rootNavigator, "batch rename");

    // What the DAW engine shows over the program.
    EnginePresenter &engine = composition.engine().presenter();
    // This task and those of the next three pop-ups are only held, not awaited: awaiting one here
    // would block before expectPopupFits could close its pop-up.
    auto error = engine.showErrorPanel(QStringLiteral("Failed to read Pro Tools I/O Setup"),
                                       QStringLiteral("Make sure Pro Tools is open and accessible"));
    expectPopupFits(rootNavigator, "the error panel");
    auto language = engine.showProToolsLanguageWarning();
    expectPopupFits(rootNavigator, "the language warning");
    auto automation = engine.showLogicAutomationDialog(QStringLiteral("Velto needs to control Logic Pro."), [] {});
    expectPopupFits(rootNavigator, "the automation permission dialog");
    auto notice = engine.showNotice(QStringLiteral("Bounce finished"), QStringLiteral("Every print was bounced."));
    expectPopupFits(rootNavigator, "an engine notice");
    // This panel is taken down by hideLoadingPanel() and not by a key, so it is measured with
    // expectFits alone.
    engine.showLoadingPanel(QStringLiteral("Reading your DAW settings..hold on."));
    expectFits("the loading panel");
    engine.hideLoadingPanel();
}

// Both pages go onto the root navigator, over the shell, and are popped again so that the second
// is not measured with the first.
TEST_F(WindowFitTest, TheAccountPagesFitTheWindow)
{
    rootNavigator->push(composition.screens().login(), QStringLiteral("Login"));
    auto *login = qobject_cast<Login *>(rootNavigator->currentPage());
    ASSERT_NE(login, nullptr);
    // The login page does not count as showing its form until body() says so, and only the form is
    // to be measured.
    ASSERT_TRUE(test::waitUntil([&] { return login->body() == LoginBody::form; }, 20000));
    expectFits("the sign-in form");
    rootNavigator->pop();

    rootNavigator->push(composition.screens().makeImportQueue(), QStringLiteral("MultiImport"));
    expectFits("the import queue");
    rootNavigator->pop();
}

} // namespace
