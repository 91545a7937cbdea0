/*
 * Follows the presenter's dialogs as routes of the navigator: each call pushes a pop-up and
 * suspends its coroutine until that route ends. A route ends by the OK button or by the navigator
 * being destroyed, and the tests see it through a flag set after the co_await. With no navigator
 * to show on, the call completes at once.
 */
#include "platform/process_runner.h"
#include "shared/engine_ui/engine_notice_dialog.h"
#include "shared/engine_ui/logic_automation_dialog.h"
#include "shared/engine_ui/navigator_engine_presenter.h"
#include "shared/navigation/navigator.h"

#include "support/navigator_fixture.h"
#include "support/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

const QString kExplanation = QStringLiteral("macOS is blocking Velto from controlling Logic Pro.");

class NavigatorEnginePresenterTest : public NavigatorFixture {
protected:
    // Gives null both when a plain page is on top and when the pop-up is another kind of dialog,
    // so one check covers either failure.
    LogicAutomationDialog *shownDialog() const
    {
        const RouteInfo top = navigator->top();
        return top.popup ? qobject_cast<LogicAutomationDialog *>(top.widget) : nullptr;
    }
};

TEST_F(NavigatorEnginePresenterTest, LogicDialogIsAPopupRouteThatSettingsDoNotClose)
{
    int settingsOpened = 0;
    bool closed = false;
    // Named and kept for the whole test: the coroutine reaches the captured locals through this
    // object.
    auto run = [&]() -> QCoro::Task<void> {
        co_await presenter.showLogicAutomationDialog(kExplanation, [&] { ++settingsOpened; });
        closed = true;
    };
    auto task = run();

    LogicAutomationDialog *dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(navigator->top().name, QStringLiteral("logicAutomationDialog"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Can't control Logic Pro"));
    EXPECT_EQ(dialog->explanation(), kExplanation);
    bool bodyFound = false;
    // The text is looked for among all labels of the dialog, and the width limit applies only to
    // the label that shows it.
    for (auto *label : dialog->findChildren<QLabel *>())
        if (label->text() == kExplanation) {
            bodyFound = true;
            EXPECT_LE(label->maximumWidth(), 460);
        }
    EXPECT_TRUE(bodyFound);
    EXPECT_FALSE(dialog->isWindow()) << "shown inside the navigator, not as a window of its own";

    dialog->openSettingsButton()->click();
    // Gives a close that the click might have queued the chance to happen; without it, the checks
    // that the dialog is still open would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_FALSE(closed);
    EXPECT_EQ(shownDialog(), dialog);

    QPointer<LogicAutomationDialog> guard(dialog);
    dialog->okButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(navigator->depth(), 1);
    // Objects passed to deleteLater() are destroyed by a DeferredDelete event. Sending those
    // events now lets the guard show that the closed dialog is really deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(NavigatorEnginePresenterTest, NoticeIsAPopupRouteThatOkCloses)
{
    bool closed = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await presenter.showNotice(QStringLiteral("Export preset not opened"),
                                      QStringLiteral("This file is not an export preset."));
        closed = true;
    };
    auto task = run();
    // Taken while the coroutine is suspended, so it describes the notice and not the page beneath
    // it.
    const RouteInfo top = navigator->top();
    auto *notice = top.popup ? qobject_cast<EngineNoticeDialog *>(top.widget) : nullptr;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(top.name, QStringLiteral("engineNotice"));
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("Export preset not opened"));
    EXPECT_EQ(notice->message(), QStringLiteral("This file is not an export preset."));
    EXPECT_FALSE(closed);
    notice->okButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(NavigatorEnginePresenterTest, NavigatorGoingAwayEndsTheWait)
{
    bool closed = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await presenter.showLogicAutomationDialog(kExplanation, {});
        closed = true;
    };
    auto task = run();
    ASSERT_NE(shownDialog(), nullptr);
    // Destroys the navigator with the dialog still open. The waiting coroutine must be resumed, or
    // its caller would hang for good.
    navigator.reset();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
}

TEST(NavigatorEnginePresenterNoWindowTest, WithoutANavigatorNothingIsShown)
{
    // Completes at once (a dialog would keep the task waiting), with no
    // window left behind.
    NavigatorEnginePresenter presenter([] { return static_cast<Navigator *>(nullptr); },
                                       std::make_shared<QtProcessRunner>());
    // The limit of 1000 ms turns a dialog waiting for an answer into a prompt end of the wait.
    runTask(presenter.showLogicAutomationDialog(kExplanation, {}), 1000);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

} // namespace
} // namespace velto::test
