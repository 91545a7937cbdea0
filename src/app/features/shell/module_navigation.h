#pragma once

#include "features/shell/module_screens.h"
#include "shared/navigation/navigator.h"
#include "state/app_module_controller.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace velto {

class StateContainer;

// The module switches of the program: the root navigator, the nested
// navigators of the shell's two modules, and the screens of other modules.
// One exists for the program's life (the composition root makes it); every
// screen that switches or restarts a module takes it in its constructor.
class ModuleNavigation : public QObject {
    Q_OBJECT
public:
    ModuleNavigation(StateContainer &state, ModuleScreens &screens, QObject *parent = nullptr);

    StateContainer &state() const { return m_state; }
    ModuleScreens &screens() const { return m_screens; }

    // The root navigator (the window's), once the root view exists.
    Navigator *root() const { return m_root; }
    void setRoot(Navigator *root) { m_root = root; }

    // Replaces how the module is switched (switchModule on the state by
    // default; an empty function gives the default back).
    void setModuleSwitch(std::function<void(AppModule)> moduleSwitch) { m_switch = std::move(moduleSwitch); }

    // The nested navigators of the shell's two modules (null until the shell
    // has built them, and again once that shell is gone).
    Navigator *importNavigator() const { return m_import; }
    Navigator *exportNavigator() const { return m_export; }
    // The navigator of the module that is shown.
    Navigator *currentModuleNavigator() const;
    void setModuleNavigator(AppModule module, Navigator *navigator);

    // Switches the module, then pops the root navigator until its first page
    // or a pop-up is on top: pages over the shell close, an open dialog stays.
    void showModule(AppModule module);

    // Switches to the module, closes everything over the shell (dialogs too)
    // and restarts the module on a new first screen. Without the module's
    // navigator only the switch happens.
    void openImportSession(bool needImportDialog = false);
    void openExportSession(const ExportSessionArgs &args = {});

private:
    void switchTo(AppModule module);

    StateContainer &m_state;
    ModuleScreens &m_screens;
    QPointer<Navigator> m_root;
    QPointer<Navigator> m_import;
    QPointer<Navigator> m_export;
    std::function<void(AppModule)> m_switch{};
};

} // namespace velto
