/*
 * Switches the current module and closes or restarts the pages that go with it. showModule and the
 * two open methods call switchTo before they touch a navigator, and they test each navigator for
 * null, since the QPointers clear themselves when a shell is destroyed.
 */
#include "features/shell/module_navigation.h"

#include "shared/navigation/navigator.h"
#include "state/state_container.h"

namespace velto {

ModuleNavigation::ModuleNavigation(StateContainer &state, ModuleScreens &screens, QObject *parent)
    : QObject(parent), m_state(state), m_screens(screens)
{
}

Navigator *ModuleNavigation::currentModuleNavigator() const
{
    return m_state.appModuleProvider().module() == AppModule::Export ? exportNavigator() : importNavigator();
}

void ModuleNavigation::setModuleNavigator(AppModule module, Navigator *navigator)
{
    (module == AppModule::Export ? m_export : m_import) = navigator;
}

void ModuleNavigation::switchTo(AppModule module)
{
    if (m_switch)
        m_switch(module);
    else
        switchModule(m_state, module);
}

void ModuleNavigation::showModule(AppModule module)
{
    switchTo(module);
    if (m_root)
        m_root->popUntil(&Navigator::isFirstOrPopup);
}

void ModuleNavigation::openImportSession(bool needImportDialog)
{
    // The switch comes first because AppShell answers a module change by building a missing
    // navigator; importNavigator() is read only after that.
    switchTo(AppModule::Import);
    if (m_root)
        m_root->popUntil(&Navigator::isFirst);
    if (Navigator *nav = importNavigator())
        nav->replaceAll(m_screens.makeHome(needImportDialog), QStringLiteral("Home"));
}

void ModuleNavigation::openExportSession(const ExportSessionArgs &args)
{
    switchTo(AppModule::Export);
    if (m_root)
        m_root->popUntil(&Navigator::isFirst);
    // On a first visit the shell may have just pushed an export screen with empty arguments;
    // replaceAll puts the one made from `args` in its place.
    if (Navigator *nav = exportNavigator())
        nav->replaceAll(m_screens.makeExportMain(args), QStringLiteral("ExportMain"));
}

} // namespace velto
