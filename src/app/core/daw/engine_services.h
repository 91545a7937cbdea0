#pragma once

#include "core/daw/logic/logic_process.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/daw/session/daw_detection.h"
#include "core/models/daw.h"
#include "platform/machine_paths.h"
#include "platform/peer_addresses.h"

#include <QObject>
#include <memory>

namespace velto {

class Automations;
class DawDetectionService;
class EnginePresenter;
class LocalServerApi;
class Notifications;
class PTSLApi;
class PtslClient;
class PTSLRepository;
class ProcessRunner;
class PtslWorker;
class SessionInfoRepository;

// The DAW engine's long-lived objects, made once at start-up and alive for
// the process: the PTSL client with its channel and the repository over it,
// the local-server client, and the presenter through which the engine shows
// its dialogs. The state container's providers hand these out; nothing else
// creates them. The repository announces its bounces on `notifications`
// (none: not announced). The PTSL clients and the local server's client talk
// to `peers`; the DAW detection and the Pro Tools language check look below
// `paths`. The engine's scripts and tools run on `processRunner` (a
// QtProcessRunner of its own when none is given); its Logic scripts run
// through one LogicProcess over that runner, which remembers the name Logic
// Pro runs under; what receives it keeps a copy of the handle, so a task
// still running when the engine goes keeps the runner and the name.
class EngineServices : public QObject {
    Q_OBJECT
public:
    // `ptslWorker` runs the gRPC start and wind-down of every PTSL client the
    // engine makes (one of its own when none is given).
    explicit EngineServices(QObject *parent = nullptr, std::shared_ptr<PtslWorker> ptslWorker = {},
                            std::shared_ptr<Notifications> notifications = {}, PeerAddresses peers = {},
                            MachinePaths paths = {}, std::shared_ptr<ProcessRunner> processRunner = {});
    ~EngineServices() override;

    // Pro Tools over PTSL: one repository over one client, so one channel,
    // for every reader.
    PTSLApi &ptsl();
    // The same repository, for an object that keeps it (routing).
    std::shared_ptr<PTSLApi> sharedPtsl();
    // PTSL commands sent and not yet answered (or timed out).
    int ptslCallsInFlight() const;
    // The local server's client, a LocalServerRepository unless replaced.
    LocalServerApi &localServer();
    // The same client, for an object that keeps it (the import screen).
    std::shared_ptr<LocalServerApi> sharedLocalServer();
    void setLocalServer(std::shared_ptr<LocalServerApi> api);
    // A new implementation of the print and selection operations for the
    // DAW (see AutomationsFactory); the caller keeps it for one use.
    std::unique_ptr<Automations> automations(Daw daw);
    // The presenter the UI installed; one that shows nothing before that.
    EnginePresenter &presenter();
    void setPresenter(std::shared_ptr<EnginePresenter> presenter);
    // The open Pro Tools session, read over a client of its own each time.
    const SessionInfoRepository &sessionInfo() const { return *m_sessionInfo; }
    std::shared_ptr<PtslWorker> ptslWorker() const { return m_ptslWorker; }
    // What runs the engine's AppleScripts and command-line tools.
    ProcessRunner &runner() const { return *m_runner; }
    // The same runner, for a task that may outlive the engine.
    std::shared_ptr<ProcessRunner> sharedRunner() const { return m_runner; }
    // Logic Pro's running process, found with the runner and remembered for
    // the engine's Logic scripts (a handle: callers take copies).
    const LogicProcess &logic() const { return *m_logic; }
    // Where the engine's peers listen.
    const PeerAddresses &peers() const { return m_peers; }
    // Where the engine looks on this machine.
    const MachinePaths &paths() const { return m_paths; }
    // Which DAW runs and which is installed, asked with the runner.
    const DawDetectionService &detection() const { return m_detection; }
    // The warning about a non-English Pro Tools, given once per run.
    ProToolsEnglishWarning &proToolsEnglishWarning() { return m_englishWarning; }

private:
    std::shared_ptr<PtslClient> m_ptslClient;
    std::shared_ptr<PTSLRepository> m_ptsl;
    std::shared_ptr<LocalServerApi> m_localServer;
    std::shared_ptr<EnginePresenter> m_presenter;
    std::shared_ptr<PtslWorker> m_ptslWorker;
    std::unique_ptr<SessionInfoRepository> m_sessionInfo;
    std::shared_ptr<Notifications> m_notifications;
    PeerAddresses m_peers;
    MachinePaths m_paths;
    std::shared_ptr<ProcessRunner> m_runner;
    MacDawDetectionService m_detection;
    ProToolsEnglishWarning m_englishWarning;
    std::unique_ptr<LogicProcess> m_logic;
};

} // namespace velto
