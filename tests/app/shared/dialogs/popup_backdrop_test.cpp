#include "core/utils/task_spawner.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"

#include "support/mouse_gestures.h"
#include "support/navigator_fixture.h"
#include "support/run_task.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

QCoro::Task<void> showDismissible(Navigator *navigator, QWidget *dialog)
{
    co_await showPopup(navigator, dialog, QStringLiteral("popup"), true);
}

// A dismissible pop-up closes on a press of its backdrop, and only on one:
// a release on the backdrop whose press went elsewhere (into the dialog, or
// the click that opened the pop-up), or the second press of a double click,
// leaves it open.
TEST(PopupBackdropTest, APressOnTheBackdropClosesThePopup)
{
    const struct {
        Gesture gesture;
        bool closes;
    } cases[] = {{Gesture::releaseOnly, false},
                 {Gesture::pressOutReleaseIn, false}, // pressed in the dialog, let go on the backdrop
                 {Gesture::pressInReleaseOut, false}, // pressed on the backdrop, let go in the dialog
                 {Gesture::click, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(gestureName(c.gesture));
        Navigator navigator;
        showWithHome(navigator);
        auto *dialog = new QWidget;
        dialog->setFixedSize(200, 120);
        spawnGuarded(showDismissible(&navigator, dialog), QStringLiteral("test"));
        ASSERT_TRUE(waitUntil([&] { return navigator.top().popup && dialog->isVisible(); }));
        QWidget *backdrop = dialog->parentWidget();
        ASSERT_NE(backdrop, nullptr);
        QPointer<QWidget> shown(dialog);
        perform(backdrop, c.gesture, QPoint(5, 5), dialog->geometry().center());
        // The route goes at once.
        EXPECT_EQ(!shown || !shown->isVisible(), c.closes);
        EXPECT_EQ(navigator.top().popup, !c.closes);
    }
}

// The second press of the double click whose first click opened a pop-up
// lands on its backdrop: the pop-up stays.
TEST(PopupBackdropTest, TheSecondPressOfTheOpeningDoubleClickLeavesItOpen)
{
    Navigator navigator;
    showWithHome(navigator);
    auto *dialog = new QWidget;
    dialog->setFixedSize(200, 120);
    spawnGuarded(showDismissible(&navigator, dialog), QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([&] { return navigator.top().popup && dialog->isVisible(); }));
    QWidget *backdrop = dialog->parentWidget();
    sendMouse(backdrop, QEvent::MouseButtonDblClick, QPoint(5, 5));
    sendMouse(backdrop, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(navigator.top().popup);
    // A click there closes it.
    QPointer<QWidget> shown(dialog);
    perform(backdrop, Gesture::click, QPoint(5, 5), {});
    EXPECT_TRUE(!shown || !shown->isVisible());
    EXPECT_FALSE(navigator.top().popup);
}

} // namespace
} // namespace velto::test
