/*
 * Names a module by its text id and changes the shown one through the state container's single
 * holder, which notifies on a change.
 */
#include "state/app_module_controller.h"

#include "state/state_container.h"

namespace velto {

QString appModuleText(AppModule module)
{
    return module == AppModule::Import ? QStringLiteral("AppModule.import") : QStringLiteral("AppModule.export");
}

void AppModuleController::set(AppModule module)
{
    storeIfChanged(m_module, module);
}

void switchModule(StateContainer &state, AppModule module)
{
    state.appModuleProvider().set(module);
}

} // namespace velto
