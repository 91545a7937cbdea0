#pragma once

#include "features/shell/app_routes.h"
#include "features/shell/module_screens.h"

#include <QString>

namespace velto {

class EngineServices;
class ModuleNavigation;
class Navigator;
class StateContainer;
struct HomeServices;

// The program's screens: what one screen opens of another, built from the
// services the composition root made once. The methods are split by module
// over the root's wiring files (import_wiring.cpp, export_wiring.cpp,
// settings_wiring.cpp, session_wiring.cpp, routes_wiring.cpp), so a module
// installs itself in its own file.
class ProgramScreens : public AppRoutes, public ModuleScreens {
public:
    ProgramScreens(StateContainer &state, EngineServices &engine);

    // Set once by the composition root, right after both exist.
    void setNavigation(ModuleNavigation &navigation) { m_navigation = &navigation; }
    ModuleNavigation &navigation() const;

    // AppRoutes (routes_wiring.cpp).
    QWidget *login(const QString &token = {}) override;
    QWidget *shell() override;
    QWidget *onboarding() override;

    // The Import module (import_wiring.cpp).
    QWidget *makeHome(bool needImportDialog) override;
    QCoro::Task<void> getOutputs(QWidget *context) override;
    // What the import screen is given.
    HomeServices homeServices();

    // The Export module (export_wiring.cpp).
    QWidget *makeExportMain(const ExportSessionArgs &args) override;
    void showExportSettings() override;

    // Settings (settings_wiring.cpp).
    QCoro::Task<bool> showSettings() override;

    // Sessions (session_wiring.cpp).
    QCoro::Task<void> sessionDialogProTools(QWidget *context) override;
    QCoro::Task<void> sessionDialogLogicPro(QWidget *context) override;
    QCoro::Task<void> sessionDialogNone(QWidget *context) override;
    QCoro::Task<void> sessionDialogAll(QWidget *context) override;
    QCoro::Task<void> sessionDialogProToolsBatchImport(QWidget *context) override;
    void perpetualCheckProtools() override;

private:
    StateContainer &m_state;
    EngineServices &m_engine;
    ModuleNavigation *m_navigation = nullptr;
    bool m_watcherStarted = false;
};

// A module screen that is not part of this build yet: the top bar over a
// line that says so. Logs one line naming it.
QWidget *plainModulePage(ModuleNavigation &navigation, const QString &name, bool exportModule);
// A settings page that is not part of this build yet, pushed onto the
// navigator with its title and a way back. Logs one line naming it.
void pushPlainSettingsPage(Navigator *navigator, const QString &title);
// The one log line of an operation that is not part of this build yet.
void logNotAvailable(const QString &what);

} // namespace velto
