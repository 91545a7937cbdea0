#pragma once

#include "core/daw/print/print_name_answer.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto {

// What the DAW engine shows the user: its dialogs and panels, asked for by
// what they say, never by widget. The UI implements it with the navigator's
// pop-up routes (NavigatorEnginePresenter); tests use a recording presenter
// that answers from a script. Every method completes when the user is done
// with what it showed, at once when the program shows no window.
class EnginePresenter {
public:
    virtual ~EnginePresenter() = default;

    // "Can't control Logic Pro": the explanation, "Open Settings", which
    // runs `openSettings` and leaves the dialog open, and "OK", which closes
    // it.
    virtual QCoro::Task<void> showLogicAutomationDialog(QString explanation, std::function<void()> openSettings) = 0;

    // "Set Pro Tools to English", closed only by its "OK". False when there
    // was no view to show it on.
    virtual QCoro::Task<bool> showProToolsLanguageWarning() = 0;

    // The loading panel ("Reading your DAW settings..hold on." over a
    // progress indicator) while the engine reads the DAW; showing it again
    // while it is up changes nothing.
    virtual void showLoadingPanel(QString text) = 0;
    virtual void hideLoadingPanel() = 0;

    // The error panel: an error icon, the title, the line, "Retry" and
    // "Cancel". True for "Retry"; false for "Cancel" or when there is no
    // view to show it on.
    virtual QCoro::Task<bool> showErrorPanel(QString title, QString line) = 0;

    // A notice with a title, a message and "OK" (a refused preset file, ...).
    virtual QCoro::Task<void> showNotice(QString title, QString message) = 0;

    // The name prefix of a print, asked in the system dialog over the
    // application in front.
    virtual QCoro::Task<PrintNameAnswer> askPrintName() = 0;
};

// Shows nothing; what the engine uses until the UI installs its presenter.
class SilentEnginePresenter : public EnginePresenter {
public:
    QCoro::Task<void> showLogicAutomationDialog(QString, std::function<void()>) override { co_return; }
    QCoro::Task<bool> showProToolsLanguageWarning() override { co_return false; }
    void showLoadingPanel(QString) override {}
    void hideLoadingPanel() override {}
    QCoro::Task<bool> showErrorPanel(QString, QString) override { co_return false; }
    QCoro::Task<void> showNotice(QString, QString) override { co_return; }
    QCoro::Task<PrintNameAnswer> askPrintName() override { co_return PrintNameAnswer::nothingTyped(); }
};

} // namespace velto
