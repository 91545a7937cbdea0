// The settings page of the Import module.

#include "root/program_screens.h"

#include "core/services/backend_reports.h"
#include "features/settings/settings_page.h"
#include "features/shell/module_navigation.h"
#include "platform/file_dialogs.h"
#include "shared/navigation/navigator.h"

namespace velto {

// Bundles the program's services for the settings page. readOutputs captures this and report
// captures a bare backend pointer, so neither may be called once its target is gone.
SettingsPageContext ProgramScreens::settingsPageContext()
{
    SettingsPageContext context;
    context.fileDialogs = m_platform.fileDialogs.get();
    BackendClient *backend = m_platform.backend.get();
    context.report = [backend](InstrumentClassList categories) {
        return sendInstrumentClassesToSupa(*backend, std::move(categories));
    };
    context.readOutputs = [this] { return getOutputs(nullptr); };
    context.preferences = m_platform.preferences;
    return context;
}

QCoro::Task<bool> ProgramScreens::showSettings()
{
    SettingsPageContext context = settingsPageContext();
    // Both navigators are held weakly, because either may be destroyed while the settings are
    // awaited.
    QPointer<Navigator> imports = navigation().importNavigator();
    QPointer<Navigator> exports = navigation().exportNavigator();
    // The velto:: prefix is needed: inside this member the plain name would find
    // ProgramScreens::showSettings and not the free function.
    const bool shown = co_await velto::showSettings(m_state, imports, exports, std::move(context));
    co_return shown;
}

} // namespace velto
