#include "features/shell/module_navigation.h"

#include "features/shell/module_pages.h"
#include "shared/navigation/navigator.h"
#include "state/state_container.h"

#include <QPointer>

namespace velto {

namespace {
QPointer<StateContainer> &stateRef()
{
    static QPointer<StateContainer> s;
    return s;
}
QPointer<Navigator> &navRef(AppModule module)
{
    static QPointer<Navigator> import;
    static QPointer<Navigator> exportNav;
    return module == AppModule::Export ? exportNav : import;
}
std::function<void(AppModule)> &customSwitch()
{
    static std::function<void(AppModule)> s;
    return s;
}
void switchTo(AppModule module)
{
    if (customSwitch())
        customSwitch()(module);
    else if (StateContainer *state = stateRef())
        switchModule(*state, module);
}
} // namespace

void setNavigationState(StateContainer *state) { stateRef() = state; }
void setModuleSwitch(std::function<void(AppModule)> moduleSwitch) { customSwitch() = std::move(moduleSwitch); }

Navigator *importNavigator() { return navRef(AppModule::Import); }
Navigator *exportNavigator() { return navRef(AppModule::Export); }
void setModuleNavigator(AppModule module, Navigator *navigator) { navRef(module) = navigator; }

void showModule(AppModule module, Navigator *root)
{
    switchTo(module);
    if (root)
        root->popUntil(&Navigator::isFirstOrPopup);
}

void showImportModule() { showModule(AppModule::Import, rootNavigator()); }
void showExportModule() { showModule(AppModule::Export, rootNavigator()); }

namespace {
// Switches to the module, closes everything over the shell (dialogs too) and
// puts a new first screen in place of the module's pages.
void restartModule(AppModule module, Navigator *nav, const std::function<QWidget *(StateContainer &)> &make,
                   const QString &name)
{
    switchTo(module);
    if (Navigator *root = rootNavigator())
        root->popUntil(&Navigator::isFirst);
    StateContainer *state = stateRef();
    if (nav && state)
        nav->replaceAll(make(*state), name);
}
} // namespace

void openImportSession(bool needImportDialog)
{
    restartModule(AppModule::Import, importNavigator(),
                  [needImportDialog](StateContainer &state) { return makeHome(state, needImportDialog); },
                  QStringLiteral("Home"));
}

void openExportSession(ExportSessionArgs args)
{
    restartModule(AppModule::Export, exportNavigator(),
                  [&args](StateContainer &state) { return makeExportMain(state, args); }, QStringLiteral("ExportMain"));
}

} // namespace velto
