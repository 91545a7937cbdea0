#pragma once

#include "core/models/export_data_model.h"
#include "core/models/route_output.h"
#include "state/app_module_controller.h"

#include <QString>
#include <functional>
#include <optional>

namespace velto {

class Navigator;
class StateContainer;

// The state container the module switches work on; the root view sets it.
void setNavigationState(StateContainer *state);
// Replaces how the module is switched (switchModule on that state by
// default; nullptr gives the default back).
void setModuleSwitch(std::function<void(AppModule)> moduleSwitch);

// The nested navigators of the shell's two modules (null until the shell has
// built them, and again once that shell is gone).
Navigator *importNavigator();
Navigator *exportNavigator();
void setModuleNavigator(AppModule module, Navigator *navigator);

// Switches the module, then pops the root navigator until its first page or
// a pop-up is on top: pages over the shell close, an open dialog stays.
void showModule(AppModule module, Navigator *root);
void showImportModule();
void showExportModule();

// What a new export screen starts from.
struct ExportSessionArgs {
    bool openCreateCustomPrint = false;
    std::optional<ExportDataModel> data;
    std::optional<RouteOutputList> routes;
};

// Switches to the module, closes everything over the shell (dialogs too) and
// restarts the module on a new first screen. Without the module's navigator
// only the switch happens.
void openImportSession(bool needImportDialog = false);
void openExportSession(ExportSessionArgs args = {});

} // namespace velto
