#pragma once

#include "features/shell/app_routes.h"
#include "features/settings/settings_page.h"
#include "features/shell/module_screens.h"
#include "platform/platform_services.h"

#include <QString>
#include <memory>

namespace velto {

class EngineServices;
class ExportQueuePanelSteps;
class ExportViewModel;
class ImportHandOverSteps;
class ImportQueueRun;
class ImportQueueSteps;
class LinkRequests;
class QueuePanelSteps;
class BounceRun;
class ModuleNavigation;
class Navigator;
class StateContainer;
struct HomeServices;
class SessionModule;
class ZaridoProjects;

// The program's screens: what one screen opens of another, built from the
// services the composition root made once. The methods are split by module
// over the root's wiring files (import_wiring.cpp, export_wiring.cpp,
// settings_wiring.cpp, session_wiring.cpp, routes_wiring.cpp), so a module
// installs itself in its own file.
class ProgramScreens : public AppRoutes, public ModuleScreens {
public:
    ProgramScreens(StateContainer &state, EngineServices &engine, const PlatformServices &platform,
                   ZaridoProjects &zaridoProjects, ExportViewModel &exportViewModel, LinkRequests &linkRequests);
    ~ProgramScreens() override;

    // Set once by the composition root, right after both exist.
    void setNavigation(ModuleNavigation &navigation) { m_navigation = &navigation; }
    ModuleNavigation &navigation() const;

    // AppRoutes (routes_wiring.cpp).
    QWidget *login(const QString &token = {}) override;
    QWidget *shell() override;
    QWidget *onboarding() override;
    QString companionAddress() const override;

    // The Import module (import_wiring.cpp).
    QWidget *makeHome(bool needImportDialog) override;
    QCoro::Task<void> getOutputs(QWidget *context) override;
    // The queue page over the one run; the run starts with it (or goes on
    // when one is under way).
    QWidget *makeImportQueue() override;
    // The run over the import queue, made at first use.
    ImportQueueRun &importQueueRun();
    // What the import queue panel does, and where the import screen's
    // bottom bar leads.
    std::shared_ptr<QueuePanelSteps> queuePanelSteps();
    std::shared_ptr<ImportHandOverSteps> importHandOver();
    // What the import screen is given.
    HomeServices homeServices();

    // The Export module (export_wiring.cpp).
    QWidget *makeExportMain(const ExportSessionArgs &args) override;
    void showExportSettings() override;
    // What the export queue panel does.
    std::shared_ptr<ExportQueuePanelSteps> exportQueuePanelSteps();
    // The bounce page over the print run: the one under way, else a new
    // run over the export queue, started now. Null, with nothing started,
    // while other DAW work runs.
    QWidget *makeBouncePage();

    // Settings (settings_wiring.cpp).
    QCoro::Task<bool> showSettings() override;
    // What the settings page is given.
    SettingsPageContext settingsPageContext();

    // Sessions (session_wiring.cpp).
    QCoro::Task<void> sessionDialogProTools(QWidget *context) override;
    QCoro::Task<void> sessionDialogLogicPro(QWidget *context) override;
    QCoro::Task<void> sessionDialogNone(QWidget *context) override;
    QCoro::Task<void> sessionDialogAll(QWidget *context) override;
    QCoro::Task<void> sessionDialogProToolsBatchImport(QWidget *context) override;
    void perpetualCheckProtools() override;
    // The export side's chooser (the print preparation's "Add to queue").
    QCoro::Task<void> sessionDialogProToolsBatch(QWidget *context);
    // The routing page of the Import module.
    QWidget *makeRoutingPage();
    // The one sessions module (set-up, choosers, watcher), made at first use.
    SessionModule &sessions();

private:
    StateContainer &m_state;
    EngineServices &m_engine;
    ModuleNavigation *m_navigation = nullptr;
    // The import road's steps, made on first use (import_wiring.cpp).
    std::shared_ptr<ImportHandOverSteps> m_importHandOver;
    std::shared_ptr<QueuePanelSteps> m_queuePanel;
    std::shared_ptr<ImportQueueSteps> m_importQueue;
    std::unique_ptr<ImportQueueRun> m_importQueueRun;
    std::shared_ptr<ExportQueuePanelSteps> m_exportQueuePanel;
    // The print run, kept across bounce pages (export_wiring.cpp).
    std::shared_ptr<BounceRun> m_printRun;
    std::unique_ptr<SessionModule> m_sessions;
    PlatformServices m_platform;
    ZaridoProjects &m_zaridoProjects;
    ExportViewModel &m_exportViewModel;
    LinkRequests &m_linkRequests;
};

} // namespace velto
