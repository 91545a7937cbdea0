#pragma once

#include "features/shell/module_navigation.h"

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto {

class StateContainer;

// The screens and operations that the shell, the top bar and the side bar
// open but that live in other modules. Each module installs its own at
// start-up; until then the shell uses plain pages of the same names.
struct ShellHooks {
    // The Import module's first screen.
    std::function<QWidget *(StateContainer &state, bool needImportDialog)> home;
    // The Export module's first screen.
    std::function<QWidget *(StateContainer &state, const ExportSessionArgs &args)> exportMain;
    // The settings pages of the two modules (pushed onto the module's
    // navigator).
    std::function<void(StateContainer &state)> showSettings;
    std::function<void(StateContainer &state)> showExportSettings;
    // The session choosers by detected DAW.
    std::function<void(StateContainer &state)> sessionDialogProTools;
    std::function<void(StateContainer &state)> sessionDialogLogicPro;
    std::function<void(StateContainer &state)> sessionDialogNone;
    std::function<void(StateContainer &state)> sessionDialogAll;
    // Reads the DAW's outputs and buses into the routing holder.
    std::function<QCoro::Task<void>(StateContainer &state)> getOutputs;
    // The process-wide DAW and session watcher (started once).
    std::function<void(StateContainer &state)> perpetualCheckProtools;
};

// The process-wide hooks; fields left empty use the defaults below.
ShellHooks &shellHooks();

QWidget *makeHome(StateContainer &state, bool needImportDialog);
QWidget *makeExportMain(StateContainer &state, const ExportSessionArgs &args);
void showSettings(StateContainer &state);
void showExportSettings(StateContainer &state);

// Opens the address in the browser without waiting; where no browser takes
// it, a notice on the root navigator offers the address to copy.
void openInBrowser(const QString &address, const QString &where = QStringLiteral("launchUrl"));

} // namespace velto
