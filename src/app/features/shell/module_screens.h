#pragma once

#include "core/models/export_data_model.h"
#include "core/models/route_output.h"

#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

// What a new export screen starts from.
struct ExportSessionArgs {
    bool openCreateCustomPrint = false;
    std::optional<ExportDataModel> data;
    std::optional<RouteOutputList> routes;
};

// The screens and operations that the shell, the top bar and the module
// screens open but that live in other modules. The composition root
// implements it; a screen that opens one of these takes it in its
// constructor (usually through ModuleNavigation::screens()).
class ModuleScreens {
public:
    virtual ~ModuleScreens() = default;

    // The modules' first screens.
    virtual QWidget *makeHome(bool needImportDialog) = 0;
    virtual QWidget *makeExportMain(const ExportSessionArgs &args) = 0;

    // The settings pages, pushed onto the navigator of the shown module.
    // showSettings completes when the page is closed, with true once a
    // settings page was shown (false when none could be).
    virtual QCoro::Task<bool> showSettings() = 0;
    virtual void showExportSettings() = 0;

    // The session choosers by detected DAW, and the chooser of the next
    // session to queue for import. Each completes when the chooser closes.
    virtual QCoro::Task<void> sessionDialogProTools(QWidget *context) = 0;
    virtual QCoro::Task<void> sessionDialogLogicPro(QWidget *context) = 0;
    virtual QCoro::Task<void> sessionDialogNone(QWidget *context) = 0;
    virtual QCoro::Task<void> sessionDialogAll(QWidget *context) = 0;
    virtual QCoro::Task<void> sessionDialogProToolsBatchImport(QWidget *context) = 0;

    // Reads the DAW's outputs and buses into the routing holder (with its
    // progress overlay over the window).
    virtual QCoro::Task<void> getOutputs(QWidget *context) = 0;

    // The process-wide DAW and session watcher; a second call returns at once.
    virtual void perpetualCheckProtools() = 0;
};

} // namespace velto
