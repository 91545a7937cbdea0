/*
 * Binds the engine and the state into callables that read Pro Tools outputs or Logic Pro's time
 * selection, or open the library dialog. Each callable is a plain lambda passing copies of its
 * captures to a named coroutine, whose frame keeps them while it is suspended. The state, project
 * lists, link requests and URL opener are held by bare pointer, so they must outlive the callables
 * and any run still going.
 */
#include "features/export/prints/print_settings_seams.h"

#include "core/daw/engine_services.h"
#include "core/daw/outputs/outputs_reading.h"
#include "features/export/zarido/zarido_filesystem_dialog.h"
#include "shared/navigation/navigator.h"
#include "state/state_container.h"
#include "state/utility_states.h"

namespace velto {

namespace {

QCoro::Task<RouteOutputList> readProToolsExportOutputs(std::shared_ptr<ProcessRunner> runner)
{
    // The shared pointer in this frame keeps the runner alive while the reading is suspended.
    co_return co_await getOutputsExport(nullptr, nullptr, *runner);
}

QCoro::Task<std::optional<LogicTimeSelection>> readSelectionOn(StateContainer *state, QString localServer,
                                                               std::shared_ptr<ProcessRunner> runner)
{
    // Only Logic Pro has a cycle to read.
    if (state->utilityStatesProvider().currentDaw() != Daw::logicpro)
        co_return std::nullopt;
    co_return co_await readLogicTimeSelection(localServer, *runner);
}

QCoro::Task<void> showLibrary(StateContainer *state, QPointer<Navigator> navigator, ZaridoProjects *projectLists,
                              ZaridoTokenStores tokenStores, LinkRequests *linkRequests, UrlOpener *urlOpener)
{
    co_await showZaridoFilesystem(*state, std::move(navigator), *projectLists, std::move(tokenStores), *linkRequests,
                                  *urlOpener);
}

} // namespace

PrintSettingsSeams enginePrintSettingsSeams(StateContainer &state, EngineServices &engine,
                                            ZaridoProjects &projectLists, ZaridoTokenStores zaridoToken,
                                            LinkRequests &linkRequests, UrlOpener &urlOpener)
{
    PrintSettingsSeams seams;
    StateContainer *s = &state;
    const std::shared_ptr<ProcessRunner> runner = engine.sharedRunner();
    // Read once here, so the callable keeps using this value even if the engine's peers change
    // later.
    const QString localServer = engine.peers().localServer;
    seams.readExportOutputs = [runner] { return readProToolsExportOutputs(runner); };
    seams.readTimeSelection = [s, localServer, runner] { return readSelectionOn(s, localServer, runner); };
    seams.presenter = &engine.presenter();
    ZaridoProjects *lists = &projectLists;
    LinkRequests *links = &linkRequests;
    UrlOpener *opener = &urlOpener;
    seams.showZaridoLibrary = [s, lists, zaridoToken, links, opener](QWidget *context) {
        // The navigator is looked up when the dialog is asked for, so a guarded pointer to it, not
        // the widget, enters the coroutine.
        return showLibrary(s, Navigator::rootOf(context), lists, zaridoToken, links, opener);
    };
    return seams;
}

} // namespace velto
