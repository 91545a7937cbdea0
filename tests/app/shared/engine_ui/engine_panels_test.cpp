/*
 * Calls the presenter and reads what it put on the navigator's top route. The fixture supplies the
 * presenter and a navigator whose first page is "home", so a depth of 1 means that nothing is
 * shown over it. The language warning and the error panel are coroutines that a button click ends,
 * while the loading panel is shown and hidden by plain calls. Without a navigator, both coroutines
 * answer false.
 */
#include "platform/process_runner.h"
#include "shared/engine_ui/engine_panels.h"
#include "shared/engine_ui/navigator_engine_presenter.h"
#include "shared/engine_ui/pro_tools_language_dialog.h"
#include "shared/navigation/navigator.h"

#include "support/navigator_fixture.h"
#include "support/run_task.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

using EnginePanelsTest = NavigatorFixture;

TEST_F(EnginePanelsTest, LanguageWarningWaitsForItsOk)
{
    bool closed = false;
    bool shown = false;
    // The lambda keeps a name because the coroutine reads its captures from the lambda object,
    // which must live until the coroutine has ended.
    auto run = [&]() -> QCoro::Task<void> {
        shown = co_await presenter.showProToolsLanguageWarning();
        closed = true;
    };
    // The coroutine runs at once up to its wait, so the dialog is already on top in the next
    // statement.
    auto task = run();
    auto *dialog = qobject_cast<ProToolsLanguageDialog *>(navigator->top().widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Pro Tools to English"));
    EXPECT_TRUE(dialog->body().startsWith(QStringLiteral("Velto automates Pro Tools through its English menu names")));
    EXPECT_TRUE(dialog->body().contains(QStringLiteral("\n\nSet Pro Tools to English (System Settings \u2192 General")));
    EXPECT_TRUE(dialog->body().contains(QStringLiteral("\u201CApplications\u201D and choose English \u2014 or")));
    EXPECT_FALSE(closed);
    dialog->okButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(navigator->top().name, QStringLiteral("home"));
}

TEST_F(EnginePanelsTest, LoadingPanelComesAndGoesOnce)
{
    presenter.showLoadingPanel(QStringLiteral("Reading your DAW settings..hold on."));
    // A second call neither stacks a panel nor changes the text: the depth stays at 2, home and
    // one panel.
    presenter.showLoadingPanel(QStringLiteral("again"));
    EXPECT_EQ(navigator->depth(), 2);
    auto *panel = qobject_cast<LoadingPanel *>(navigator->top().widget);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), QStringLiteral("Reading your DAW settings..hold on."));
    EXPECT_EQ(panel->size(), QSize(400, 130));
    presenter.hideLoadingPanel();
    // Hiding again with no panel shown must do nothing.
    presenter.hideLoadingPanel();
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(EnginePanelsTest, ErrorPanelAnswersRetryOrCancel)
{
    // The retry button has to answer true and the cancel button false; either way the panel leaves
    // the navigator.
    for (const bool retry : {true, false}) {
        std::optional<bool> answer;
        auto run = [&]() -> QCoro::Task<void> {
            answer = co_await presenter.showErrorPanel(QStringLiteral("Failed"), QStringLiteral("line"));
        };
        auto task = run();
        auto *panel = qobject_cast<ErrorPanel *>(navigator->top().widget);
        ASSERT_NE(panel, nullptr);
        (retry ? panel->retryButton() : panel->cancelButton())->click();
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, retry);
        EXPECT_EQ(navigator->depth(), 1);
    }
}

TEST(EnginePanelsNoViewTest, WithoutANavigatorNothingIsShown)
{
    NavigatorEnginePresenter presenter{[] { return static_cast<Navigator *>(nullptr); },
                                       std::make_shared<QtProcessRunner>()};
    presenter.showLoadingPanel(QStringLiteral("x"));
    presenter.hideLoadingPanel();
    // False tells the caller that the warning was not shown, unlike the true after an OK.
    EXPECT_FALSE(runTask(presenter.showProToolsLanguageWarning()));
    EXPECT_FALSE(runTask(presenter.showErrorPanel(QStringLiteral("t"), QStringLiteral("l"))));
}

} // namespace
} // namespace velto::test
