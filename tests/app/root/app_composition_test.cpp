// The program's own composition: the screens it builds get the program's
// services, run here against the fake macOS tools and the fake Pro Tools.

#include "root/app_composition.h"

#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/daw/ptsl/ptsl_client.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/utils/delay.h"
#include "core/daw/session/daw_detection.h"
#include "features/import/home_services.h"
#include "features/import/screen/home.h"
#include "features/import/screen/wave_forms.h"
#include "features/shell/module_navigation.h"
#include "root/program_screens.h"
#include "shared/navigation/navigator.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "support/app_environment.h"
#include "support/route_names.h"
#include "support/run_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

const QString kOsascript = QStringLiteral("osascript");
const QString kPgrep = QStringLiteral("pgrep");

// One list as the I/O Setup scripts log it: the count, then the items.
QString counted(const QStringList &items)
{
    return QString::number(items.size()) + u'\n' + items.join(scripts::kIoItemSeparator) + u'\n';
}

class AppCompositionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDelayPace(0.001);
        setFileSystemRoot(root.path()); // no Pro Tools bundle
        resetProToolsEnglishWarning();
        proTools.start();
        setPtslAddress(proTools.address());
        // Pro Tools runs, in French; Logic Pro runs too.
        tools.answerExact(kPgrep, {QStringLiteral("Pro Tools")}, QStringLiteral("501\n"));
        tools.answerExact(kPgrep, {QStringLiteral("Logic Pro")}, QStringLiteral("777\n"));
        tools.answer(QStringLiteral("defaults"), {QStringLiteral("ProToolsPreferredLanguage")}, QStringLiteral("3\n"));
        tools.answer(kOsascript, {QStringLiteral("table \"Output Setup\"")}, {},
                     counted({QStringLiteral("Out 1-2 Active. ")}));
        tools.answer(kOsascript, {QStringLiteral("rows of table 1 of window")}, {},
                     counted({QStringLiteral("Checked."), QStringLiteral("Active. Drums"), QStringLiteral("x")}));
    }
    void TearDown() override
    {
        setPtslAddress(QStringLiteral("127.0.0.1:31416"));
        setFileSystemRoot({});
        resetProToolsEnglishWarning();
        setDelayPace(1.0);
    }

    test::AppEnvironment env;
    QTemporaryDir root;
    test::FakeTools tools{{kOsascript, kPgrep, QStringLiteral("defaults"), QStringLiteral("open"),
                           QStringLiteral("sh")}};
    test::FakeProTools proTools;
    AppComposition composition;
    StateContainer &state = composition.state();
};

TEST_F(AppCompositionTest, TheImportScreenIsGivenTheProgramsDetectionLanguageCheckAndOutputsRead)
{
    const HomeServices services = composition.screens().homeServices();
    const bool filled[] = {bool(services.macSerial),
                           bool(services.insertNamingRow),
                           bool(services.sendInstrumentsReport),
                           bool(services.showSettings),
                           bool(services.getDawInstalled),
                           bool(services.getRunningDaw),
                           bool(services.sessionChooserBatchImport),
                           bool(services.sessionChooserAll),
                           bool(services.startSessionWatcher),
                           bool(services.refreshOutputs),
                           bool(services.shouldWarnProToolsNotEnglish)};
    for (bool f : filled)
        EXPECT_TRUE(f);

    // The running DAW, as detection finds it through pgrep.
    test::runTask(services.getRunningDaw());
    EXPECT_EQ(state.utilityStatesProvider().daw(), RunningDaw::logic);

    // Pro Tools runs in another language than English.
    EXPECT_TRUE(test::runTask(services.shouldWarnProToolsNotEnglish()));

    // "Refresh routing" reads Pro Tools' I/O Setup into the routing state.
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    test::runTask(services.refreshOutputs(nullptr));
    EXPECT_EQ(test::names(state.routeOutputProvider().outputs()), QStringList{QStringLiteral("Active. Drums")});
}

TEST_F(AppCompositionTest, TheShellHoldsTheImportScreenAndTheWatcherFollowsTheOpenProToolsSession)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    window.resize(771, 823);
    window.show();

    Navigator *imports = composition.navigation().importNavigator();
    ASSERT_NE(imports, nullptr);
    EXPECT_NE(imports->currentPage()->findChild<Home *>(), nullptr);

    // The shell and the import screen both start the watcher: one loop
    // follows the fake Pro Tools' session.
    EXPECT_TRUE(test::waitUntil(
        [&] { return state.sessionInfoProvider().sessionName() == QStringLiteral("Fake Session"); }, 10000));
    EXPECT_EQ(state.sessionInfoProvider().sampleRate(), 48000);
    proTools.editSession([](test::FakeSessionState &s) {
        s.name = "Second";
        s.path = "/tmp/Second/Second.ptx";
    });
    EXPECT_TRUE(test::waitUntil([&] { return state.sessionInfoProvider().changedSession(); }, 10000));
    EXPECT_EQ(state.sessionInfoProvider().sessionName(), QStringLiteral("Second"));
    composition.navigation().setRoot(nullptr);
}

TEST_F(AppCompositionTest, ModuleSwitchesRestartTheModulesOnTheProgramsScreens)
{
    Navigator window;
    composition.navigation().setRoot(&window);
    window.push(composition.screens().shell(), QStringLiteral("AppShell"));
    composition.navigation().openExportSession();
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Export);
    ASSERT_NE(composition.navigation().exportNavigator(), nullptr);
    EXPECT_EQ(composition.navigation().exportNavigator()->top().name, QStringLiteral("ExportMain"));
    composition.navigation().openImportSession();
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Import);
    EXPECT_NE(composition.navigation().importNavigator()->currentPage()->findChild<Home *>(), nullptr);
    composition.navigation().setRoot(nullptr);
}

} // namespace
