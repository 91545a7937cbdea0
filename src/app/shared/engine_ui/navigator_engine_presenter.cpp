/*
 * Shows the engine's messages on whichever navigator the stored function returns at the time of
 * the call. The awaited dialogs follow one pattern: hold the navigator weakly, connect the
 * dialog's signals to popIfTop, then wait for showDialog to complete. The loading panel is shown
 * without waiting and is remembered in m_loading until hideLoadingPanel. The print name question
 * bypasses the navigator and uses the process runner.
 */
#include "shared/engine_ui/navigator_engine_presenter.h"

#include "shared/engine_ui/engine_panels.h"

#include "core/daw/print/print_name_dialog.h"
#include "shared/engine_ui/engine_notice_dialog.h"
#include "shared/engine_ui/logic_automation_dialog.h"
#include "shared/engine_ui/pro_tools_language_dialog.h"
#include "shared/navigation/navigator.h"

#include <QPointer>

namespace velto {

// An empty function is replaced by one that returns null, so m_navigator can be called without a
// test and the methods handle one case only.
NavigatorEnginePresenter::NavigatorEnginePresenter(std::function<Navigator *()> navigator,
                                                   std::shared_ptr<ProcessRunner> runner)
    : m_navigator(navigator ? std::move(navigator) : [] { return static_cast<Navigator *>(nullptr); }),
      m_runner(std::move(runner))
{
}

QCoro::Task<void> NavigatorEnginePresenter::showLogicAutomationDialog(QString explanation,
                                                                     std::function<void()> openSettings)
{
    // Held weakly, as the navigator may go away while the dialog is open; the copy in the lambda
    // then reads as null.
    QPointer<Navigator> navigator = m_navigator();
    if (!navigator)
        co_return;
    auto *dialog = new LogicAutomationDialog(explanation, std::move(openSettings));
    QObject::connect(dialog, &LogicAutomationDialog::closeRequested, dialog,
                     [navigator, dialog] { popIfTop(navigator, dialog); });
    co_await navigator->showDialog(dialog, QStringLiteral("logicAutomationDialog"));
}

// True means that the warning was shown and has closed, false that there was no navigator to show
// it on.
QCoro::Task<bool> NavigatorEnginePresenter::showProToolsLanguageWarning()
{
    QPointer<Navigator> navigator = m_navigator();
    if (!navigator)
        co_return false;
    auto *dialog = new ProToolsLanguageDialog;
    QObject::connect(dialog, &ProToolsLanguageDialog::closeRequested, dialog,
                     [navigator, dialog] { popIfTop(navigator, dialog); });
    co_await navigator->showDialog(dialog, QStringLiteral("proToolsLanguageDialog"));
    co_return true;
}

void NavigatorEnginePresenter::showLoadingPanel(QString text)
{
    Navigator *navigator = m_navigator();
    // A call while a panel is up is ignored along with its text, so the first text stays until
    // hideLoadingPanel.
    if (!navigator || m_loading)
        return;
    auto *panel = new LoadingPanel(text);
    m_loading = panel;
    navigator->showDialogNoWait(panel, QStringLiteral("loadingPanel"));
}

void NavigatorEnginePresenter::hideLoadingPanel()
{
    QPointer<Navigator> navigator = m_navigator();
    if (m_loading)
        popIfTop(navigator, m_loading);
    // Cleared whatever the pop did, so the next showLoadingPanel builds a new panel.
    m_loading.clear();
}

QCoro::Task<bool> NavigatorEnginePresenter::showErrorPanel(QString title, QString line)
{
    QPointer<Navigator> navigator = m_navigator();
    if (!navigator)
        co_return false;
    auto *panel = new ErrorPanel(title, line);
    QObject::connect(panel, &ErrorPanel::retryRequested, panel,
                     [navigator, panel] { popIfTop(navigator, panel, true); });
    QObject::connect(panel, &ErrorPanel::cancelRequested, panel,
                     [navigator, panel] { popIfTop(navigator, panel, false); });
    const QVariant answer = co_await navigator->showDialog(panel, QStringLiteral("errorPanel"));
    // A panel that went without an answer gives an empty QVariant, which toBool reads as false, so
    // it counts as Cancel.
    co_return answer.toBool();
}

QCoro::Task<void> NavigatorEnginePresenter::showNotice(QString title, QString message)
{
    QPointer<Navigator> navigator = m_navigator();
    if (!navigator)
        co_return;
    auto *dialog = new EngineNoticeDialog(title, message);
    QObject::connect(dialog, &EngineNoticeDialog::closeRequested, dialog,
                     [navigator, dialog] { popIfTop(navigator, dialog); });
    co_await navigator->showDialog(dialog, QStringLiteral("engineNotice"));
}

QCoro::Task<PrintNameAnswer> NavigatorEnginePresenter::askPrintName()
{
    // The runner is dereferenced here, so the constructor must have been given one. No navigator
    // is needed for this question.
    const PrintNameAnswer answer = co_await setTrackNameExport(*m_runner);
    co_return answer;
}

} // namespace velto
