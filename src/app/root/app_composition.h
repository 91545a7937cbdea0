#pragma once

#include "platform/platform_services.h"

#include <QObject>
#include <memory>

namespace velto {

class CompanionProcesses;
class DeepLinkDispatcher;
class EngineServices;
class LinkRequests;
class ExportViewModel;
class ModuleNavigation;
class ProgramScreens;
class StateContainer;
class ZaridoProjects;

// The composition root: every long-lived service of the program, built once
// at start-up and alive for the process. It makes the engine services, the
// state container over them, the program's screens and the module
// navigation, and the deep-link dispatcher over the platform services the
// host built; each screen is handed what it
// needs in its constructor from here (see ProgramScreens and its wiring
// files). Tests build the same composition to check what each screen gets.
class AppComposition : public QObject {
    Q_OBJECT
public:
    explicit AppComposition(PlatformServices platform, QObject *parent = nullptr);
    ~AppComposition() override;

    EngineServices &engine() const { return *m_engine; }
    StateContainer &state() const { return *m_state; }
    ProgramScreens &screens() const { return *m_screens; }
    ModuleNavigation &navigation() const { return *m_navigation; }
    DeepLinkDispatcher &deepLinks() const { return *m_deepLinks; }
    const PlatformServices &platform() const { return m_platform; }
    // The companion application and the local server beside the program.
    CompanionProcesses &companions() const { return *m_companions; }
    // The upload service's project lists, kept between openings of its
    // library.
    ZaridoProjects &zaridoProjects() const { return *m_zaridoProjects; }
    // The one bounce runner of the export screen's prints.
    ExportViewModel &exportViewModel() const { return *m_exportViewModel; }
    // The links with a token that the pages sent the user for.
    LinkRequests &linkRequests() const { return *m_linkRequests; }

private:
    PlatformServices m_platform;
    // The links the pages asked for; kept until every screen is gone.
    std::unique_ptr<LinkRequests> m_linkRequests;
    EngineServices *m_engine;
    StateContainer *m_state;
    std::unique_ptr<ProgramScreens> m_screens;
    ModuleNavigation *m_navigation = nullptr;
    DeepLinkDispatcher *m_deepLinks;
    CompanionProcesses *m_companions;
    ZaridoProjects *m_zaridoProjects = nullptr;
    ExportViewModel *m_exportViewModel = nullptr;
};

} // namespace velto
