/*
 * Exercises the navigator as a stack of named routes, pages and pop-ups alike, where a pushed
 * route can be awaited and completes with the value given to pop(). Waiting is started through
 * keep(), which writes the result and a flag into the test's locals. The tests then change the
 * stack and check its names from the bottom up, its depth and what each waiting route received.
 * One test drives the stack through the module navigation, and the last follows the keyboard
 * focus.
 */
#include "features/shell/module_navigation.h"
#include "support/test_screens.h"
#include "shared/navigation/navigator.h"
#include "state/state_container.h"

#include "support/keyboard_walk.h"
#include "support/run_task.h"

#include <QApplication>
#include <QPushButton>

#include <QLabel>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Starts at once and runs up to the first wait, so a route is on the stack when this returns.
// Callers drop the returned task and the coroutine goes on by itself; `out` and `done` must
// therefore outlive the route.
QCoro::Task<void> keep(QCoro::Task<QVariant> task, QVariant *out, bool *done)
{
    *out = co_await std::move(task);
    *done = true;
}

// Lists the routes from the first page to the top one, pop-ups included.
QStringList names(const Navigator &nav)
{
    QStringList out;
    for (const RouteInfo &r : nav.routes())
        out.append(r.name);
    return out;
}

// A second page of a name already held is refused: a double press on what
// opens a page opens it once. Dialogs are not pages.
TEST(NavigatorTest, ASecondPageOfANameAlreadyHeldIsRefused)
{
    Navigator nav;
    nav.push(new QLabel(QStringLiteral("first")), QStringLiteral("Import"));
    QVariant result;
    bool done = false;
    keep(nav.pushAndWait(new QLabel(QStringLiteral("queue")), QStringLiteral("MultiImport")), &result, &done);
    EXPECT_FALSE(done);

    // A guarded pointer, since the navigator deletes a page it refuses.
    QPointer<QLabel> second = new QLabel(QStringLiteral("queue again"));
    // Starts as a valid value, so that finding it invalid later proves the refusal wrote a result.
    QVariant refused = QStringLiteral("untouched");
    bool refusedDone = false;
    keep(nav.pushAndWait(second, QStringLiteral("MultiImport")), &refused, &refusedDone);
    EXPECT_TRUE(refusedDone) << "a refused page completes at once";
    EXPECT_FALSE(refused.isValid());
    // "Import" lies beneath "MultiImport" at this point: the refusal looks at the whole stack, not
    // just at its top.
    nav.push(new QLabel(QStringLiteral("import again")), QStringLiteral("Import"));
    EXPECT_EQ(names(nav), (QStringList{"Import", "MultiImport"}));
    EXPECT_TRUE(nav.holds(QStringLiteral("MultiImport")));
    EXPECT_TRUE(second.isNull()) << "the refused page is deleted";

    // Shares its name with a page and is accepted all the same, which makes the depth 3.
    nav.showDialogNoWait(new QLabel(QStringLiteral("a dialog")), QStringLiteral("MultiImport"));
    EXPECT_EQ(nav.depth(), 3);
    nav.pop();
    // The first pop takes the dialog; only this one takes the page that keep() is waiting for.
    nav.pop();
    EXPECT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_FALSE(nav.holds(QStringLiteral("MultiImport")));
}

TEST(NavigatorTest, PushedPageCompletesWithThePopResult)
{
    Navigator nav;
    QStringList pushed;
    // Connected before the first push, so that "Login" is reported as well.
    QObject::connect(&nav, &Navigator::routePushed, [&](const QString &n, bool) { pushed.append(n); });
    nav.push(new QLabel(QStringLiteral("first")), QStringLiteral("Login"));
    // With one page left, pop() changes nothing and returns false, so the navigator is not
    // emptied.
    EXPECT_FALSE(nav.pop()) << "the first page stays";

    QVariant result;
    bool done = false;
    auto *page = new QLabel(QStringLiteral("second"));
    keep(nav.pushAndWait(page, QStringLiteral("Settings")), &result, &done);
    EXPECT_EQ(nav.currentPage(), page);
    EXPECT_FALSE(done);
    // The value travels from here through the awaited route into `result`.
    EXPECT_TRUE(nav.pop(42));
    EXPECT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_EQ(result.toInt(), 42);
    EXPECT_EQ(names(nav), QStringList{QStringLiteral("Login")});
    EXPECT_EQ(pushed, (QStringList{QStringLiteral("Login"), QStringLiteral("Settings")}));
}

TEST(NavigatorTest, DialogsAreOverThePageAndPopFirst)
{
    Navigator nav;
    // A size is needed for the check below that the dialog's centre lies inside the navigator.
    nav.resize(400, 300);
    auto *first = new QLabel(QStringLiteral("first"));
    nav.push(first, QStringLiteral("Login"));
    QVariant answer;
    bool done = false;
    auto *dialog = new QLabel(QStringLiteral("Are you sure?"));
    keep(nav.showDialog(dialog, QStringLiteral("confirm")), &answer, &done);
    EXPECT_TRUE(nav.top().popup);
    EXPECT_EQ(nav.currentPage(), first) << "the page stays visible under the dialog";
    // The dialog's geometry is relative to its parent, so the parent's position is added before
    // comparing with the navigator's rectangle.
    EXPECT_TRUE(nav.rect().contains(dialog->geometry().center() + dialog->parentWidget()->pos()));
    nav.pop(true);
    EXPECT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_TRUE(answer.toBool());
}

TEST(NavigatorTest, PopUntilStopsAtAPopupOrTheFirstPage)
{
    Navigator nav;
    nav.push(new QLabel, QStringLiteral("Login"));
    nav.push(new QLabel, QStringLiteral("AppShell"));
    nav.showDialogNoWait(new QLabel, QStringLiteral("dialog"));
    nav.push(new QLabel, QStringLiteral("Settings"));
    nav.push(new QLabel, QStringLiteral("Export categories"));

    // From the top, "Export categories" and "Settings" go and the dialog stops it. The second call
    // ignores pop-ups, so it takes the dialog and "AppShell" and stops at "Login".
    nav.popUntil(&Navigator::isFirstOrPopup);
    EXPECT_EQ(names(nav), (QStringList{QStringLiteral("Login"), QStringLiteral("AppShell"), QStringLiteral("dialog")}));
    nav.popUntil(&Navigator::isFirst);
    EXPECT_EQ(names(nav), QStringList{QStringLiteral("Login")});
}

TEST(NavigatorTest, ReplaceAllEndsEveryWaitingRoute)
{
    Navigator nav;
    nav.push(new QLabel, QStringLiteral("Login"));
    // Begins as 7 so that the invalid value of a route ended without an answer can be told from
    // one never written.
    QVariant result = 7;
    bool done = false;
    keep(nav.pushAndWait(new QLabel, QStringLiteral("Onboarding")), &result, &done);
    auto *shell = new QLabel;
    nav.replaceAll(shell, QStringLiteral("AppShell"));
    EXPECT_TRUE(test::waitUntil([&] { return done; }));
    EXPECT_FALSE(result.isValid());
    EXPECT_EQ(names(nav), QStringList{QStringLiteral("AppShell")});
    EXPECT_TRUE(nav.top().first);
    EXPECT_EQ(nav.currentPage(), shell);
}

TEST(NavigatorTest, ShowModuleSwitchesAndReturnsToTheFirstPage)
{
    StateContainer state;
    Navigator nav;
    nav.push(new QLabel, QStringLiteral("AppShell"));
    nav.push(new QLabel, QStringLiteral("Onboarding"));
    test::TestScreens screens(state);
    screens.navigation.setRoot(&nav);
    // Switches the module and also takes "Onboarding" off, which leaves the shell as the only
    // route.
    screens.navigation.showModule(AppModule::Export);
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Export);
    EXPECT_EQ(nav.depth(), 1);
    screens.navigation.showModule(AppModule::Import);
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Import);
    // Detaches the navigator, so that the next switch runs without one.
    screens.navigation.setRoot(nullptr);
    screens.navigation.showModule(AppModule::Export); // without a root navigator: only the switch
    EXPECT_EQ(state.appModuleProvider().module(), AppModule::Export);
}

} // namespace

// A closed pop-up gives the keyboard back to the control that had it; when
// that control went, hid or was disabled meanwhile, the control of the page
// nearest to where it stood takes it: never nothing.
TEST(NavigatorTest, AClosedPopupGivesTheKeyboardBackOrToTheNearestControl)
{
    enum class Meanwhile { stays, deleted, hidden, disabled };
    for (const Meanwhile meanwhile : {Meanwhile::stays, Meanwhile::deleted, Meanwhile::hidden, Meanwhile::disabled}) {
        SCOPED_TRACE(int(meanwhile));
        QWidget window;
        window.resize(400, 400);
        // The window owns the navigator, so each round ends with the two destroyed together.
        auto *nav = new Navigator(&window);
        nav->setGeometry(window.rect());
        auto *page = new QWidget;
        auto *top = new QPushButton(QStringLiteral("top"), page);
        auto *middle = new QPushButton(QStringLiteral("middle"), page);
        auto *bottom = new QPushButton(QStringLiteral("bottom"), page);
        // The distances decide the result: from the middle button at y = 200, the bottom one at
        // 260 is 60 away and the top one at 10 is 190 away, so the bottom one is the nearest.
        top->setGeometry(10, 10, 100, 30);
        middle->setGeometry(10, 200, 100, 30);
        bottom->setGeometry(10, 260, 100, 30);
        nav->push(page, QStringLiteral("Page"));
        // Keyboard focus needs an active window; without one, focusWidget() would not follow
        // setFocus().
        ASSERT_TRUE(test::showActive(&window));
        QPointer<QPushButton> before = middle;
        before->setFocus(Qt::OtherFocusReason);
        auto *dialog = new QPushButton(QStringLiteral("in the dialog"));
        nav->showDialogNoWait(dialog, QStringLiteral("Dialog"));
        // The focus must have moved into the dialog before the button is changed, or the change
        // would act on the control that still holds it.
        ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == dialog; }));

        switch (meanwhile) {
        case Meanwhile::stays:
            break;
        case Meanwhile::deleted:
            delete before.data();
            break;
        case Meanwhile::hidden:
            before->hide();
            break;
        case Meanwhile::disabled:
            before->setEnabled(false);
            break;
        }
        nav->pop();
        // `middle` is read only in the case where it stays, so the deleted button's pointer is not
        // touched.
        QWidget *expected = meanwhile == Meanwhile::stays ? static_cast<QWidget *>(middle) : bottom;
        // Checked without waiting: the focus has to be back by the time pop() returns.
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + " " +
                                                  QApplication::focusWidget()->metaObject()->className()
                                            : std::string("nothing"));
    }
}
