#pragma once

#include "core/daw/engine_presenter.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace velto {

class Navigator;
class ProcessRunner;

// The engine's dialogs and panels as pop-up routes of the navigator that
// `navigator` gives (the root navigator in the program). Without a navigator
// nothing is shown and every call completes at once. The print name's
// system dialog runs on `runner`.
class NavigatorEnginePresenter : public EnginePresenter {
public:
    NavigatorEnginePresenter(std::function<Navigator *()> navigator, std::shared_ptr<ProcessRunner> runner);

    QCoro::Task<void> showLogicAutomationDialog(QString explanation, std::function<void()> openSettings) override;
    QCoro::Task<bool> showProToolsLanguageWarning() override;
    void showLoadingPanel(QString text) override;
    void hideLoadingPanel() override;
    QCoro::Task<bool> showErrorPanel(QString title, QString line) override;

    QCoro::Task<void> showNotice(QString title, QString message) override;
    // The system dialog of the print name (it shows over the DAW, where the
    // hot key was pressed, not in this program's window).
    QCoro::Task<PrintNameAnswer> askPrintName() override;

private:
    std::function<Navigator *()> m_navigator{};
    QPointer<QWidget> m_loading;
    std::shared_ptr<ProcessRunner> m_runner;
};

} // namespace velto
