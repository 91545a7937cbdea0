/*
 * Builds the engine's shared objects and hands out references or shared handles to them. The
 * presenter, worker, runner, detection and session reader exist from construction, while the PTSL
 * repository and the local-server client are made on first use. Each shared getter calls its
 * reference getter first, so both give the same object whichever is asked for first.
 */
#include "core/daw/engine_services.h"

#include "core/daw/automations/automations_factory.h"
#include "core/daw/engine_presenter.h"
#include "core/daw/logic/logic_process.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/daw/ptsl/ptsl_worker.h"
#include "core/daw/session/daw_detection.h"
#include "core/daw/session/daw_session.h"
#include "core/repositories/local_server_repository.h"
#include "platform/process_runner.h"

namespace velto {

// Members are initialized in the order the class declares them, and the order matters:
// m_sessionInfo needs m_ptslWorker and reads peers.ptsl before `peers` is moved from, and
// m_detection and m_logic need m_runner.
EngineServices::EngineServices(QObject *parent, std::shared_ptr<PtslWorker> ptslWorker,
                               std::shared_ptr<Notifications> notifications, PeerAddresses peers,
                               MachinePaths paths, std::shared_ptr<ProcessRunner> processRunner)
    : QObject(parent), m_presenter(std::make_shared<SilentEnginePresenter>()),
      m_ptslWorker(ptslWorker ? std::move(ptslWorker) : std::make_shared<PtslWorker>()),
      m_sessionInfo(std::make_unique<PtslSessionInfoRepository>(m_ptslWorker, peers.ptsl)),
      m_notifications(std::move(notifications)), m_peers(std::move(peers)), m_paths(std::move(paths)),
      m_runner(processRunner ? std::move(processRunner) : std::make_shared<QtProcessRunner>()),
      m_detection(m_paths, m_runner), m_englishWarning(m_paths),
      m_logic(std::make_unique<LogicProcess>(m_runner))
{
}

// Defined here because the header only forward-declares SessionInfoRepository, and its unique_ptr
// needs the complete type to delete it.
EngineServices::~EngineServices() = default;

PTSLApi &EngineServices::ptsl()
{
    // The client is kept beside the repository so that its calls in flight can be counted; before
    // the first use that count is 0 and creates nothing.
    if (!m_ptsl) {
        m_ptslClient = std::make_shared<PtslClient>(m_peers.ptsl, m_ptslWorker);
        m_ptsl = std::make_shared<PTSLRepository>(m_ptslClient, m_notifications, m_runner);
    }
    return *m_ptsl;
}

int EngineServices::ptslCallsInFlight() const { return m_ptslClient ? m_ptslClient->callsInFlight() : 0; }

std::shared_ptr<PTSLApi> EngineServices::sharedPtsl()
{
    ptsl();
    return m_ptsl;
}

LocalServerApi &EngineServices::localServer()
{
    if (!m_localServer)
        m_localServer = std::make_shared<LocalServerRepository>(m_peers.localServer);
    return *m_localServer;
}

std::shared_ptr<LocalServerApi> EngineServices::sharedLocalServer()
{
    localServer();
    return m_localServer;
}

// Passing null makes the next localServer() build the default client. References taken earlier do
// not keep the replaced client alive; shared handles do.
void EngineServices::setLocalServer(std::shared_ptr<LocalServerApi> api) { m_localServer = std::move(api); }

EnginePresenter &EngineServices::presenter() { return *m_presenter; }

std::unique_ptr<Automations> EngineServices::automations(Daw daw)
{
    return AutomationsFactory::getAutomations(daw, *this);
}

void EngineServices::setPresenter(std::shared_ptr<EnginePresenter> presenter)
{
    // Null brings back the silent presenter, so m_presenter can be dereferenced at any time.
    m_presenter = presenter ? std::move(presenter) : std::make_shared<SilentEnginePresenter>();
}

} // namespace velto
