/*
 * Drives the app shell with a signed-in account: two module navigators sit inside it, and an outer
 * navigator holds the shell itself with pages and dialogs above it. The tests switch modules
 * through the navigation object, the side bar, the keyboard and the accessibility interface, then
 * read the shared state, the preference store and the page stacks. Log out has to undo all of that
 * setup, and the top bar tests check which chooser or output read a press asks for. Many actions
 * finish later through the event loop, so their results are waited for and not read at once.
 */
#include "core/config/app_globals.h"
#include "core/models/deployment.h"
#include "features/shell/app_shell.h"
#include "features/shell/module_navigation.h"
#include "features/shell/sidebar.h"
#include "features/shell/velto_app_bar.h"
#include "platform/preference_store.h"
#include "state/file_notifier.h"
#include "state/route_output_notifier.h"
#include "state/instrument_notifier.h"
#include "state/session_info_notifier.h"
#include "state/utility_states.h"

#include "fakes/http_fake_server.h"
#include "support/accessibility_audit.h"
#include "support/account_fixture.h"
#include "support/keyboard_walk.h"
#include "support/link_notice_probe.h"
#include "support/mouse_gestures.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// A signed-in program on the shell.
class ShellTest : public ::testing::Test {
protected:
    // The session is stored before the shell is built, so the shell starts out signed in. The
    // shell then becomes the single page of the outer navigator, which is why the tests below
    // expect a depth of 1 there.
    void SetUp() override
    {
        f.storeSession();
        shell = new AppShell(f.state, f.screens.navigation, f.screens, f.client(), f.env.prefs.store(), *f.opener);
        f.nav.replaceAll(shell, QStringLiteral("AppShell"));
    }
    // Asked anew on each call and not kept in a field, since the export navigator is null until
    // Export is first shown.
    Navigator *importNavigator() const { return f.screens.navigation.importNavigator(); }
    Navigator *exportNavigator() const { return f.screens.navigation.exportNavigator(); }
    // Puts a plain label on the given stack and returns it, so a test can later compare the
    // current page by address.
    QLabel *pushPage(Navigator *nav, const QString &name)
    {
        auto *page = new QLabel(name);
        nav->push(page, name);
        return page;
    }

    AccountFixture f;
    // A plain pointer to a page in the outer navigator. It must be assigned again when that page
    // has been replaced, as the log out test does.
    AppShell *shell = nullptr;
};

TEST_F(ShellTest, ModuleNavigatorsAreBuiltOnFirstVisitAndKeptAcrossSwitches)
{
    ASSERT_NE(importNavigator(), nullptr);
    // The shell starts on Import, so this null also proves that starting it builds one module and
    // not both.
    EXPECT_EQ(exportNavigator(), nullptr); // Export never shown yet
    EXPECT_EQ(importNavigator()->top().name, QStringLiteral("Home"));
    QLabel *settings = pushPage(importNavigator(), QStringLiteral("Settings"));

    switchModule(f.state, AppModule::Export);
    ASSERT_NE(exportNavigator(), nullptr);
    EXPECT_EQ(exportNavigator()->top().name, QStringLiteral("ExportMain"));
    EXPECT_EQ(shell->visited(), (QSet<AppModule>{AppModule::Import, AppModule::Export}));
    switchModule(f.state, AppModule::Import);
    // The import page stack is exactly as it was.
    EXPECT_EQ(importNavigator()->depth(), 2);
    // Comparing the address shows that the page itself was kept; a rebuilt page with the same name
    // would pass a check by name alone.
    EXPECT_EQ(importNavigator()->currentPage(), settings);
    EXPECT_TRUE(settings->isVisible());
}

TEST_F(ShellTest, ModuleSwitchesOfThreeStrengths)
{
    // Export is visited first so that its navigator exists and holds two pages. The steps below
    // can then tell a stack left alone (depth 2) from a restarted one (depth 1).
    switchModule(f.state, AppModule::Export);
    Navigator *exportNav = exportNavigator();
    pushPage(exportNav, QStringLiteral("ExportSettings"));
    switchModule(f.state, AppModule::Import);

    // showExportModule: the page over the shell goes, a dialog stays.
    pushPage(&f.nav, QStringLiteral("Onboarding"));
    auto *dialog = new QLabel(QStringLiteral("dialog"));
    // Shown without waiting, so the test goes on while the dialog is still open on top of
    // "Onboarding".
    f.nav.showDialogNoWait(dialog, QStringLiteral("SessionDialog"));
    f.screens.navigation.showModule(AppModule::Export);
    EXPECT_EQ(f.state.appModuleProvider().module(), AppModule::Export);
    EXPECT_EQ(f.topName(), QStringLiteral("SessionDialog"));
    EXPECT_EQ(exportNav->depth(), 2); // module pages untouched

    // openExportSession: dialogs close too, and Export restarts on a new
    // first screen.
    QWidget *firstExport = exportNav->routes().first().widget;
    f.screens.navigation.openExportSession();
    EXPECT_EQ(f.nav.depth(), 1);
    EXPECT_EQ(f.topName(), QStringLiteral("AppShell"));
    EXPECT_EQ(exportNav->depth(), 1);
    EXPECT_EQ(exportNav->top().name, QStringLiteral("ExportMain"));
    EXPECT_NE(exportNav->top().widget, firstExport);

    // openImportSession twice: only the last new import screen remains.
    int homes = 0;
    // Replaces the factory of the import start screen. The counter shows how often a screen was
    // built, and the label's text tells which call built the one that stays.
    f.screens.home = [&](bool needDialog) -> QWidget * {
        ++homes;
        auto *w = new QLabel(needDialog ? QStringLiteral("with dialog") : QStringLiteral("plain"));
        w->setObjectName(QStringLiteral("Home"));
        return w;
    };
    f.screens.navigation.openImportSession(true);
    f.screens.navigation.openImportSession();
    // Both calls built a screen, yet the stack holds one: the first, "with dialog", was replaced
    // by the second, "plain", made without the argument.
    EXPECT_EQ(homes, 2);
    EXPECT_EQ(f.state.appModuleProvider().module(), AppModule::Import);
    EXPECT_EQ(importNavigator()->depth(), 1);
    EXPECT_EQ(qobject_cast<QLabel *>(importNavigator()->currentPage())->text(), QStringLiteral("plain"));
}

TEST_F(ShellTest, InShellAndTheSecondSideBar)
{
    // The same kind of page is placed twice: once on a module's stack inside the shell and once on
    // the outer navigator over it. Only the place differs, so it alone decides whether the second
    // side bar hides.
    auto *inside = new QWidget;
    auto *insideBar = new Sidebar(f.state, f.screens, f.client(), f.env.prefs.store(), *f.opener, inside);
    importNavigator()->push(inside, QStringLiteral("Routing"));
    auto *over = new QWidget;
    auto *overBar = new Sidebar(f.state, f.screens, f.client(), f.env.prefs.store(), *f.opener, over);
    f.nav.push(over, QStringLiteral("Routing"));
    EXPECT_TRUE(InShell::of(insideBar));
    EXPECT_FALSE(InShell::of(overBar));
    // The shell is the container and does not count as lying inside one.
    EXPECT_FALSE(InShell::of(shell));
    EXPECT_TRUE(insideBar->hiddenInShell());
    // Hidden here means no width, so the page gets the full space next to the shell's own side
    // bar.
    EXPECT_EQ(insideBar->width(), 0);
    EXPECT_FALSE(overBar->hiddenInShell());
    EXPECT_TRUE(overBar->moduleButton(AppModule::Import)->isCurrent());
    EXPECT_FALSE(overBar->moduleButton(AppModule::Export)->isCurrent());
}

TEST_F(ShellTest, SideBarModuleButtons)
{
    auto *bar = shell->findChild<Sidebar *>();
    ASSERT_NE(bar, nullptr);
    pushPage(&f.nav, QStringLiteral("Onboarding"));
    // The current module: no store, but the page over the shell closes.
    runTask(bar->chooseModule(AppModule::Import));
    EXPECT_FALSE(f.env.prefs.store().getString(QStringLiteral("currentModule")).has_value());
    EXPECT_EQ(f.nav.depth(), 1);

    // A real click this time. The switch finishes after the click returns, so the module is waited
    // for before the store and the button are read.
    QTest::mouseClick(bar->moduleButton(AppModule::Export), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return f.state.appModuleProvider().module() == AppModule::Export; }));
    EXPECT_EQ(f.env.prefs.store().getString(QStringLiteral("currentModule")), QStringLiteral("Export"));
    EXPECT_TRUE(bar->moduleButton(AppModule::Export)->isCurrent());
}

// Both module entries of the side bar are reached with Tab, and Return on
// one switches to its module.
TEST_F(ShellTest, TheSideBarEntriesAreReachedWithTabAndReturnSwitchesModule)
{
    auto *bar = shell->findChild<Sidebar *>();
    ASSERT_NE(bar, nullptr);
    // Key events and focus need a shown, active window, so this has to succeed before the first
    // Tab.
    ASSERT_TRUE(showActive(&f.nav));
    SidebarModuleButton *importEntry = bar->moduleButton(AppModule::Import);
    SidebarModuleButton *exportEntry = bar->moduleButton(AppModule::Export);
    // Gives the Tab walk a known starting point, whatever had the focus when the window was shown.
    shell->setFocus(Qt::OtherFocusReason);
    ASSERT_NE(tabUntil([&](QWidget *w) { return w == importEntry; }), nullptr) << "\"Import\" is never reached";
    // "Export" follows "Import" at once.
    EXPECT_EQ(tab(), exportEntry);
    // Queried once and read again after the switch, so it must report the button's present state
    // and not a copy from the time of the query.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(exportEntry);
    EXPECT_TRUE(face->state().focused);
    typeKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return f.state.appModuleProvider().module() == AppModule::Export; }));
    EXPECT_TRUE(exportEntry->isCurrent());
    EXPECT_TRUE(face->state().checked);
    // Shift+Tab goes back to "Import"; Space switches back.
    EXPECT_EQ(tab(true), importEntry);
    typeKey(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return f.state.appModuleProvider().module() == AppModule::Import; }));
}

TEST_F(ShellTest, AccountMenuEntries)
{
    auto *bar = shell->findChild<Sidebar *>();
    QStringList texts;
    for (QAction *a : bar->menu()->actions())
        texts << a->text();
    // Compares the whole list, so a new, missing or moved entry fails here, not only a changed
    // text.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Account"), QStringLiteral("Manual"), QStringLiteral("Feature request"),
                                  QStringLiteral("Report issue"), QStringLiteral("Onboarding"),
                                  QStringLiteral("Log out")}));
    Deployment deployment;
    deployment.domainName = QStringLiteral("https://app.example");
    // The account page's address is built from the deployment, so this has to be set before the
    // entry is triggered: the domain followed by "/account".
    f.state.deploymentProvider().set(deployment);
    bar->menuEntry(QStringLiteral("Account"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return !f.opener->opened.isEmpty(); }));
    EXPECT_EQ(f.opener->opened[0], QUrl(QStringLiteral("https://app.example/account")));

    bar->menuEntry(QStringLiteral("Onboarding"))->trigger();
    EXPECT_EQ(f.topName(), QStringLiteral("Onboarding"));
    // Opened on the outer navigator, so a side bar on that page would not be hidden.
    EXPECT_FALSE(InShell::of(f.nav.top().widget));
}

// Where no browser opens, each web page of the account menu shows its
// address to copy.
TEST_F(ShellTest, AccountMenuPagesNoBrowserTakesShowTheirAddress)
{
    auto *bar = shell->findChild<Sidebar *>();
    // Makes the opener refuse each address, which leads the menu entries to the notice.
    f.opener->accept = false;
    Deployment deployment;
    deployment.domainName = QStringLiteral("https://app.example");
    f.state.deploymentProvider().set(deployment);
    // The first address depends on the deployment set above; the other three are the defaults of
    // AppGlobals.
    const QList<std::pair<QString, QString>> entries = {
        {QStringLiteral("Account"), QStringLiteral("https://app.example/account")},
        {QStringLiteral("Manual"), AppGlobals{}.manualUrl},
        {QStringLiteral("Feature request"), AppGlobals{}.featureRequestUrl},
        {QStringLiteral("Report issue"), AppGlobals{}.reportIssueUrl}};
    for (const auto &[entry, address] : entries) {
        bar->menuEntry(entry)->trigger();
        ASSERT_TRUE(waitUntil([&] { return shownLinkNotice(f.nav).dialog != nullptr; })) << entry.toStdString();
        EXPECT_EQ(shownLinkNotice(f.nav).address, address) << entry.toStdString();
        // The notice is closed and the shell is on top again before the next entry, so the next
        // wait cannot be met by the old notice.
        shownLinkNotice(f.nav).dialog->button(QStringLiteral("Close"))->click();
        ASSERT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
    }
}

// Log out with the backend and the companion app reachable or not: the
// local session always goes and the sign-in screen comes back.
TEST_F(ShellTest, LogOutAlwaysReturnsToSignIn)
{
    // Both passes share one fixture, so the second begins where the first log out ended: on
    // "Login" and without a session.
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "reachable" : "unreachable");
        if (!f.client().currentSession())
            f.storeSession();
        if (f.topName() != QStringLiteral("AppShell")) {
            // The shell of the previous pass has left the navigator, so a new one is built and the
            // pointer renewed. On the first pass the one from SetUp serves.
            shell = new AppShell(f.state, f.screens.navigation, f.screens, f.client(), f.env.prefs.store(), *f.opener);
            f.nav.replaceAll(shell, QStringLiteral("AppShell"));
        }
        // Created anew for each pass and started only in the reachable one.
        HttpFakeServer companion;
        if (reachable) {
            companion.respond(QStringLiteral("GET"), QStringLiteral("/logout"), FakeResponse::text("ok"));
            companion.start();
            f.screens.companion = companion.baseUrl();
        } else {
            // No server of this test listens here, so the companion call fails, while the backend
            // does answer, but with a 503. The two failures are of different kinds and neither may
            // stop the log out.
            f.screens.companion = QStringLiteral("http://127.0.0.1:9");
            f.backend.respond(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout"),
                              FakeResponse::json(Json{{"message", "unavailable"}}, 503));
        }
        // A workspace with a listed track, its file and an undo step.
        const AudioFile kick = ExtendedFile{QStringLiteral("kick.wav"), QStringLiteral("/s/kick.wav")};
        Instrument track({0xFF000000, kick, Json::object(), QStringLiteral("Kick"), QStringLiteral("kick.wav"),
                          QStringLiteral("drums")});
        f.state.instrumentNotifierProvider().setInstruments({track});
        f.state.instrumentNotifierProvider().setUndoJournal(Json::array({Json{{"step", 1}}}));
        f.state.fileProvider().addFiles({kick});
        // Proves that there is something to clear; without it the empty lists after the log out
        // would say nothing.
        ASSERT_EQ(f.state.instrumentNotifierProvider().tracks().size(), 1);
        // Leaves the start module on purpose, so that finding Import afterwards shows a reset and
        // not the initial value.
        switchModule(f.state, AppModule::Export);
        // Looked up inside the loop because the shell, and its side bar with it, may have been
        // rebuilt for this pass.
        auto *bar = shell->findChild<Sidebar *>();
        runTask(bar->logOut());
        EXPECT_FALSE(f.client().currentSession().has_value());
        EXPECT_TRUE(f.state.instrumentNotifierProvider().tracks().isEmpty());
        EXPECT_TRUE(f.state.instrumentNotifierProvider().undoJournal().empty());
        EXPECT_TRUE(f.state.fileProvider().files().isEmpty());
        EXPECT_EQ(f.state.appModuleProvider().module(), AppModule::Import);
        EXPECT_EQ(f.topName(), QStringLiteral("Login"));
        EXPECT_EQ(f.nav.depth(), 1);
        if (reachable) {
            // Exactly one call: the companion is told to log out, and not told twice.
            EXPECT_EQ(companion.requestsTo(QStringLiteral("/logout")).size(), 1);
        }
    }
}

TEST(SessionLineTest, TheFourCases)
{
    const Daw pt = Daw::protools;
    const Daw lp = Daw::logicpro;
    const RunningDaw ptRunning = RunningDaw::protools;
    const QString closedPt = QStringLiteral("@@@PROTOOLSCLOSED@@@");
    using K = SessionLineKind;
    // The first seven fields are the arguments in call order, the last three the expected line. A
    // name that starts with "@@@" is a marker in place of a session name.
    struct Case {
        QString name;
        bool opening;
        bool ready;
        Daw currentDaw;
        RunningDaw daw;
        double khz;
        QString bits;
        K kind;
        QString text;
        QString prefix;
    };
    // The rows pin the rules at their edges. With Pro Tools a name of 14 characters stays whole
    // and one of 15 is cut to 14 plus "...", followed by rate and bits. With Logic Pro 19
    // characters stay, 21 are cut to 20, and no rate is shown. The last row has no running DAW, so
    // the prefix follows currentDaw. An empty name or a marker gives text only when opening or
    // ready is set.
    const Case cases[] = {
        {QString(), true, false, pt, ptRunning, 0, {}, K::opening, QStringLiteral("Opening your session"), {}},
        {closedPt, true, true, pt, ptRunning, 0, {}, K::opening, QStringLiteral("Opening your session"), {}},
        {QStringLiteral("@@@LOGICCLOSED@@@"), false, false, lp, RunningDaw::logic, 0, {}, K::empty, {}, {}},
        {QString(), false, true, lp, RunningDaw::logic, 0, {}, K::noSession, QStringLiteral("No session currently open"), {}},
        {QStringLiteral("@@@MULTI@@@"), false, false, lp, RunningDaw::all, 0, {}, K::empty, {}, {}},
        {QStringLiteral("@@@MULTI@@@"), true, true, lp, RunningDaw::all, 0, {}, K::multiple, QStringLiteral("Multiple sessions detected"), {}},
        // A real name shows even while a chooser still opens one, ready or not.
        {QStringLiteral("My Mix"), true, false, pt, ptRunning, 48.0, QStringLiteral("24"), K::session,
         QStringLiteral("My Mix (48.0kHz - 24bit)"), QStringLiteral("Current Pro Tools session: ")},
        {QStringLiteral("ExactlyFourtee"), false, true, pt, ptRunning, 44.1, QStringLiteral("16"), K::session,
         QStringLiteral("ExactlyFourtee (44.1kHz - 16bit)"), QStringLiteral("Current Pro Tools session: ")},
        {QStringLiteral("FifteenCharName"), false, true, pt, ptRunning, 96.0, QStringLiteral("32"), K::session,
         QStringLiteral("FifteenCharNam... (96.0kHz - 32bit)"), QStringLiteral("Current Pro Tools session: ")},
        {QStringLiteral("Twenty characters!!"), false, true, lp, RunningDaw::logic, 48.0, QStringLiteral("24"), K::session,
         QStringLiteral("Twenty characters!!"), QStringLiteral("Current Logic Pro project: ")},
        {QStringLiteral("Twenty-one characters"), false, true, lp, RunningDaw::none, 48.0, QStringLiteral("24"), K::session,
         QStringLiteral("Twenty-one character..."), QStringLiteral("Current Logic Pro project: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A free function of its arguments, so this test needs no shell and no fixture.
        const SessionLine l = sessionLineFor(c.name, c.opening, c.ready, c.currentDaw, c.daw, c.khz, c.bits);
        EXPECT_EQ(l.kind, c.kind);
        EXPECT_EQ(l.text, c.text);
        EXPECT_EQ(l.prefix, c.prefix);
    }
}

TEST_F(ShellTest, TopBarTapsAndSwitches)
{
    QStringList &opened = f.screens.opened;
    opened.clear();
    // Counts anew on each call, so the same lambda serves before and after each click.
    const auto reads = [&] { return opened.count(QStringLiteral("outputs")); };
    // The bar stands alone and outside the shell. It shares the fixture's navigation and store, so
    // its effects can be read from there.
    VeltoAppBar bar(f.screens.navigation, {true, false, false}, f.env.prefs.store());
    // Three taps in three states: no DAW and no name asks for "none", no DAW with the name "Mix"
    // for "all", and Pro Tools for "protools". The order of the list below proves which tap gave
    // which chooser.
    f.state.utilityStatesProvider().setDaw(RunningDaw::none);
    bar.tapSessionLine();
    f.state.sessionInfoProvider().setSessionName(QStringLiteral("Mix"));
    bar.tapSessionLine(); // a real session with "none": the any-DAW chooser
    f.state.utilityStatesProvider().setDaw(RunningDaw::protools);
    bar.tapSessionLine();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 3; }));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("none"), QStringLiteral("all"), QStringLiteral("protools")}));

    // Routing on: stored and one read, not waited for; off: no read.
    auto *routing = bar.findChild<QAbstractButton *>(QStringLiteral("routingSwitch"));
    ASSERT_NE(routing, nullptr);
    // The read starts inside the click: once the click returned and the
    // events it posted ran, whatever the switch does has been done.
    routing->click();
    EXPECT_TRUE(f.state.routeOutputProvider().routing());
    EXPECT_EQ(f.env.prefs.store().getBool(QStringLiteral("isRoutingActive")), true);
    EXPECT_EQ(reads(), 1);
    bar.findChild<QAbstractButton *>(QStringLiteral("routingSwitch"))->click();
    // Lets posted events run, so a read that switching off wrongly queued would be counted before
    // the check below.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(f.state.routeOutputProvider().routing());
    EXPECT_EQ(f.env.prefs.store().getBool(QStringLiteral("isRoutingActive")), false);
    EXPECT_EQ(reads(), 1);

    // "Move tracks": only with Pro Tools; on Logic Pro it stays off.
    VeltoAppBar routingPage(f.screens.navigation, {true, true, false}, f.env.prefs.store());
    f.state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    auto *move = routingPage.findChild<QAbstractButton *>(QStringLiteral("moveTracksSwitch"));
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->isEnabled());
    EXPECT_FALSE(move->isChecked());
    f.state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    // Looked up again after the DAW changed, so the test does not rely on the bar keeping the same
    // switch object.
    move = routingPage.findChild<QAbstractButton *>(QStringLiteral("moveTracksSwitch"));
    ASSERT_TRUE(move->isEnabled());
    move->click();
    EXPECT_TRUE(f.state.routeOutputProvider().moveTracks());
    EXPECT_EQ(f.env.prefs.store().getBool(QStringLiteral("moveTracks")), true);
}

// The session line opens one chooser per press: a double click is one, a
// release whose press went elsewhere or a press let go outside is none.
TEST_F(ShellTest, TheSessionLineOpensOneChooserPerPress)
{
    f.state.utilityStatesProvider().setDaw(RunningDaw::protools);
    f.state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    f.state.sessionInfoProvider().setSessionName(QStringLiteral("Mix"));
    // Each gesture with the number of choosers it may open; both a click and a double click give
    // 1.
    const struct {
        Gesture gesture;
        int choosers;
    } cases[] = {{Gesture::releaseOnly, 0},
                 {Gesture::pressInReleaseOut, 0},
                 {Gesture::click, 1},
                 {Gesture::doubleClick, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(gestureName(c.gesture));
        // A new bar for each gesture, so a press left unfinished by one row cannot count in the
        // next.
        VeltoAppBar bar(f.screens.navigation, {true, false, false}, f.env.prefs.store());
        // Size and visibility come first, because the points for the gesture are taken from the
        // line's laid-out rectangle.
        bar.resize(900, 80);
        bar.show();
        auto *line = bar.findChild<QWidget *>(QStringLiteral("sessionLine"));
        ASSERT_NE(line, nullptr);
        f.screens.opened.clear();
        // The chooser is asked for at once.
        perform(line, c.gesture, line->rect().center(), QPoint(line->width() + 20, line->height() / 2));
        EXPECT_EQ(f.screens.opened.count(QStringLiteral("protools")), c.choosers);
    }
}

TEST_F(ShellTest, EveryControlOfTheShellHasANameAndTheSideBarEntriesArePressed)
{
    // A running DAW and a named session give the top bar a session line, so the audit covers that
    // control too.
    f.state.utilityStatesProvider().setDaw(RunningDaw::protools);
    f.state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    f.state.sessionInfoProvider().setSessionName(QStringLiteral("Mix"));
    // The findings are joined into one string, so a failure prints the controls concerned and not
    // just their number.
    EXPECT_EQ(inaccessibleControls(&f.nav).join(u'\n').toStdString(), "");
    ASSERT_TRUE(findAccessible(&f.nav, QAccessible::Button, "Account menu"));

    QAccessibleInterface *exportEntry = findAccessible(&f.nav, QAccessible::PageTab, "Export");
    ASSERT_TRUE(exportEntry);
    ASSERT_TRUE(pressAccessible(exportEntry));
    ASSERT_TRUE(waitUntil([&] { return f.state.appModuleProvider().module() == AppModule::Export; }));
    EXPECT_TRUE(exportEntry->state().checked);
    // Audited a second time because the first visit to Export has built a page that the first
    // audit could not see.
    EXPECT_EQ(inaccessibleControls(&f.nav).join(u'\n').toStdString(), "");
    QAccessibleInterface *importEntry = findAccessible(&f.nav, QAccessible::PageTab, "Import");
    ASSERT_TRUE(importEntry);
    // Pressing through the accessibility interface has to switch modules as a click does, and in
    // both directions.
    ASSERT_TRUE(pressAccessible(importEntry));
    ASSERT_TRUE(waitUntil([&] { return f.state.appModuleProvider().module() == AppModule::Import; }));
}


} // namespace
