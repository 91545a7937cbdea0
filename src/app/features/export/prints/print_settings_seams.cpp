#include "features/export/prints/print_settings_seams.h"

#include "core/daw/engine_services.h"
#include "core/daw/outputs/outputs_reading.h"
#include "features/export/zarido/zarido_filesystem_dialog.h"
#include "shared/navigation/navigator.h"
#include "state/state_container.h"
#include "state/utility_states.h"

namespace velto {

namespace {

QCoro::Task<RouteOutputList> readProToolsExportOutputs(StateContainer *state)
{
    co_return co_await getOutputsExport(nullptr, nullptr, state->engine().runner());
}

QCoro::Task<std::optional<LogicTimeSelection>> readSelectionOn(StateContainer *state, QString localServer)
{
    // Only Logic Pro has a cycle to read.
    if (state->utilityStatesProvider().currentDaw() != Daw::logicpro)
        co_return std::nullopt;
    co_return co_await readLogicTimeSelection(localServer, state->engine().runner());
}

QCoro::Task<void> showLibrary(StateContainer *state, QPointer<Navigator> navigator, ZaridoProjects *projectLists,
                              ZaridoTokenStores tokenStores, LinkRequests *linkRequests, UrlOpener *urlOpener)
{
    co_await showZaridoFilesystem(*state, std::move(navigator), *projectLists, std::move(tokenStores), *linkRequests,
                                  *urlOpener);
}

} // namespace

PrintSettingsSeams enginePrintSettingsSeams(StateContainer &state, ZaridoProjects &projectLists,
                                            ZaridoTokenStores zaridoToken, QString localServer,
                                            LinkRequests &linkRequests, UrlOpener &urlOpener)
{
    PrintSettingsSeams seams;
    StateContainer *s = &state;
    seams.readExportOutputs = [s] { return readProToolsExportOutputs(s); };
    seams.readTimeSelection = [s, localServer] { return readSelectionOn(s, localServer); };
    ZaridoProjects *lists = &projectLists;
    LinkRequests *links = &linkRequests;
    UrlOpener *opener = &urlOpener;
    seams.showZaridoLibrary = [s, lists, zaridoToken, links, opener](QWidget *context) {
        return showLibrary(s, Navigator::rootOf(context), lists, zaridoToken, links, opener);
    };
    return seams;
}

} // namespace velto
