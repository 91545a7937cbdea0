#include "features/shell/module_navigation.h"

#include "shared/navigation/navigator.h"

namespace velto {

namespace {
std::function<void(ShellModule)> &moduleSwitch()
{
    static std::function<void(ShellModule)> s;
    return s;
}
} // namespace

void setModuleSwitch(std::function<void(ShellModule)> s) { moduleSwitch() = std::move(s); }

void showModule(ShellModule module, Navigator *root)
{
    if (moduleSwitch())
        moduleSwitch()(module);
    if (root)
        root->popUntil(&Navigator::isFirstOrPopup);
}

void showImportModule() { showModule(ShellModule::import, rootNavigator()); }
void showExportModule() { showModule(ShellModule::exportModule, rootNavigator()); }

} // namespace velto
