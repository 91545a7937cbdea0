#include "state/app_module_controller.h"

#include "state/state_container.h"

namespace velto {

QString appModuleText(AppModule module)
{
    return module == AppModule::Import ? QStringLiteral("AppModule.import") : QStringLiteral("AppModule.export");
}

void AppModuleController::set(AppModule module)
{
    if (m_module == module)
        return;
    m_module = module;
    notify();
}

void switchModule(StateContainer &state, AppModule module)
{
    state.appModuleProvider().set(module);
}

} // namespace velto
