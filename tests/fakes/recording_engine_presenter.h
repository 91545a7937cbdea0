#pragma once

#include "core/daw/engine_presenter.h"

#include <QList>
#include <functional>
#include <QString>
#include <QStringList>

namespace velto::test {

// The engine's presenter in tests: records every dialog and panel the
// engine asks for, in order, and answers as the test scripted it. A method
// added to EnginePresenter gets its entry here: the call recorded under the
// dialog's name, its answer a fixed default or taken from a scripted list
// (the default when the list is empty).
class RecordingEnginePresenter : public EnginePresenter {
public:
    struct Call {
        QString dialog; // "logicAutomation", ...
        QString text;   // what the dialog says
    };

    QCoro::Task<void> showLogicAutomationDialog(QString explanation, std::function<void()> openSettings) override
    {
        calls.append({QStringLiteral("logicAutomation"), explanation});
        for (int i = 0; i < openSettingsPresses; ++i)
            if (openSettings)
                openSettings();
        co_return;
    }

    QCoro::Task<bool> showProToolsLanguageWarning() override
    {
        calls.append({QStringLiteral("proToolsLanguage"), QStringLiteral("Set Pro Tools to English")});
        co_return true;
    }
    void showLoadingPanel(QString text) override
    {
        calls.append({QStringLiteral("loading"), text});
        loadingShown = true;
        if (onPanel)
            onPanel(calls.last());
    }
    void hideLoadingPanel() override
    {
        if (loadingShown)
            calls.append({QStringLiteral("loadingRemoved"), QString()});
        loadingShown = false;
    }
    QCoro::Task<bool> showErrorPanel(QString title, QString line) override
    {
        calls.append({QStringLiteral("error"), title + u'\n' + line});
        if (onPanel)
            onPanel(calls.last());
        if (errorAnswers.isEmpty())
            co_return false;
        co_return errorAnswers.takeFirst();
    }

    QStringList dialogs() const
    {
        QStringList names;
        for (const Call &c : calls)
            names << c.dialog;
        return names;
    }

    QCoro::Task<void> showNotice(QString title, QString message) override
    {
        calls.append({QStringLiteral("notice"), title + QStringLiteral(": ") + message});
        co_return;
    }

    QCoro::Task<PrintNameAnswer> askPrintName() override
    {
        calls.append({QStringLiteral("printName"), {}});
        co_return printNameAnswer;
    }

    QList<Call> calls;
    // What the print-name dialog answers.
    PrintNameAnswer printNameAnswer;
    // Called as the loading or the error panel is shown, so a test can see
    // what the engine had done by then.
    std::function<void(const Call &)> onPanel{};
    bool loadingShown = false;
    // The error panel's answers in turn: true "Retry", false "Cancel"
    // (also when the list is empty).
    QList<bool> errorAnswers;
    // The logic automation dialog: how often "Open Settings" is pressed
    // before "OK".
    int openSettingsPresses = 0;
};

} // namespace velto::test
