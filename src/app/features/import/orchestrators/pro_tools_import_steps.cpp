/*
 * Carries out each import step by handing it to a free function or engine service, with the
 * collaborators that step needs (process runner, PTSL repository, presenter, local server) taken
 * from one EngineServices reference. The class keeps no other state, so the order of the steps is
 * up to the caller, and the engine has to outlive every step still being awaited. Each method
 * awaits its call and catches nothing, so a failure surfaces where the step itself is awaited.
 */
#include "features/import/orchestrators/pro_tools_import_steps.h"

#include "core/daw/engine_services.h"
#include "core/daw/pro_tools/pro_tools_io.h"
#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/session/daw_session.h"
#include "core/daw/track_operations/import_calls.h"
#include "core/daw/windows/daw_window_operations.h"
#include "platform/process_runner.h"

namespace velto {

QCoro::Task<bool> EngineProToolsImportSteps::ensureEnglish(RunningDaw detected)
{
    co_return co_await ensureProToolsEnglish(m_engine.presenter(), detected, m_engine.paths(), m_engine.runner());
}

QCoro::Task<Json> EngineProToolsImportSteps::sessionInfo()
{
    co_return co_await m_engine.sessionInfo().getSessionInfo();
}

QCoro::Task<QString> EngineProToolsImportSteps::proToolsProcesses()
{
    // The name is one argument, so its space needs no quoting. pgrep prints one process id per
    // line and nothing when no process matches; only that text is passed on, and the other fields
    // of the result are not looked at.
    QStringList arguments{QStringLiteral("Pro Tools")};
    const ProcessResult result = co_await m_engine.runner().run(QStringLiteral("pgrep"), std::move(arguments));
    co_return result.stdoutText();
}

// The velto:: prefix is needed wherever a step shares its name with the free function it calls:
// unqualified, the name would find the member first, which takes different arguments, and the call
// would not compile.
QCoro::Task<void> EngineProToolsImportSteps::focusVelto() { co_await velto::focusVelto(m_engine.runner()); }

QCoro::Task<bool> EngineProToolsImportSteps::hasWindowOpen(QString title)
{
    co_return co_await hasProToolsWindowOpen(std::move(title), m_engine.runner());
}

QCoro::Task<void> EngineProToolsImportSteps::closeWindow(QString title)
{
    co_await closeProToolsWindow(std::move(title), m_engine.runner());
}

QCoro::Task<void> EngineProToolsImportSteps::setEditView() { co_await velto::setEditView(m_engine.runner()); }
QCoro::Task<void> EngineProToolsImportSteps::setMixView() { co_await velto::setMixView(m_engine.runner()); }
QCoro::Task<void> EngineProToolsImportSteps::closeScrollToView() { co_await velto::closeScrollToView(m_engine.runner()); }
QCoro::Task<void> EngineProToolsImportSteps::openColorPalette() { co_await velto::openColorPalette(m_engine.runner()); }

// None of these three passes a number or name, so the location meant is settled behind the PTSL
// repository. Whether it was made by this import is not recorded here; the caller has to remember
// that before clearing it.
QCoro::Task<void> EngineProToolsImportSteps::createMemoryLocation() { co_await m_engine.ptsl().createMemoryLocation(); }
QCoro::Task<void> EngineProToolsImportSteps::selectMemoryLocation() { co_await m_engine.ptsl().selectMemoryLocation(); }
QCoro::Task<void> EngineProToolsImportSteps::clearMemoryLocation() { co_await m_engine.ptsl().clearMemoryLocation(); }

QCoro::Task<ImportBatchResult> EngineProToolsImportSteps::importBatch(InstrumentClassList categories,
                                                                      ImportBatchSettings settings,
                                                                      InstrumentList tracks, StopToken stop)
{
    // Replaces whatever address the caller had set, and has to happen before the settings are
    // moved into the call below. The parameter is a copy, so the caller's own settings stay as
    // they were.
    settings.localServer = m_engine.peers().localServer;
    co_return co_await createCommandBatch(std::move(categories), std::move(settings), std::move(tracks),
                                          m_engine.ptsl(), m_engine.runner(), std::move(stop));
}

QCoro::Task<QList<RouteOutcome>> EngineProToolsImportSteps::routeTracks(QList<RoutingTrack> tracks,
                                                                        RouteOutputList outputs, StopToken stop)
{
    // Routing selects its tracks through the engine's own PTSL repository.
    ProToolsRouting routing(m_engine);
    // `routing` lives in this coroutine's frame, so it lasts until the awaited call has finished,
    // and each call of routeTracks starts with a fresh one.
    co_return co_await setRoutesNew(std::move(tracks), std::move(outputs), std::move(stop), routing);
}

QCoro::Task<void> EngineProToolsImportSteps::setTrackHeight(int steps) { co_await velto::setTrackHeight(steps, m_engine.runner()); }
QCoro::Task<void> EngineProToolsImportSteps::tracksToWindow() { co_await velto::tracksToWindow(m_engine.runner()); }

QCoro::Task<QString> EngineProToolsImportSteps::stripSilence(QStringList trackNames, StripSilenceSettings settings)
{
    // This takes the engine's localServer() object, whereas importBatch passes on the localServer
    // entry of peers().
    co_return co_await velto::stripSilence(std::move(trackNames), m_engine.ptsl(), m_engine.localServer(), settings,
                                 m_engine.runner());
}

QCoro::Task<void> EngineProToolsImportSteps::closeStripSilence() { co_await velto::closeStripSilence(m_engine.runner()); }

QCoro::Task<void> EngineProToolsImportSteps::closeRoutingFolders()
{
    co_await closeAllProtoolsRoutingFolders(m_engine.ptsl());
}

} // namespace velto
