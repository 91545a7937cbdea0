#pragma once

#include "core/daw/logic/logic_local_server.h"
#include "core/models/route_output.h"
#include "features/export/zarido/zarido_token.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class EngineServices;
class EnginePresenter;
class FileDialogs;
class LinkRequests;
class Navigator;
class PreferenceStore;
class StateContainer;
class UrlOpener;
class ZaridoProjects;

// What the print settings dialog reaches outside itself.
struct PrintSettingsSeams {
    // Reads Pro Tools' export sources (outputs, then buses) without any
    // overlay; empty when the reading failed.
    std::function<QCoro::Task<RouteOutputList>()> readExportOutputs{};
    // Says a failed reading of the mix sources in its error panel, whose
    // "Retry" reads again (none: the log has it).
    EnginePresenter *presenter = nullptr;
    // Reads Logic Pro's cycle and project extent; none when unreadable.
    std::function<QCoro::Task<std::optional<LogicTimeSelection>>()> readTimeSelection{};
    // Stores the open Logic Pro project's path as the session path and its
    // folder as the export location; false (nothing stored) when it could
    // not be read.
    std::function<QCoro::Task<bool>()> getLogicProjectPath{};
    // The upload service's library dialog over the window that holds
    // `context`; completes when it closes.
    std::function<QCoro::Task<void>(QWidget *context)> showZaridoLibrary{};
    // The export module's navigator (null when there is none).
    std::function<Navigator *()> exportNavigator{};
    // The bounce page that Print pushes.
    std::function<QWidget *()> makeBouncePage{};
    // The choosers of the next session that "Add to queue" starts.
    std::function<void()> sessionDialogProToolsBatch{};
    std::function<void()> sessionDialogLogicPro{};
    // The folder dialog of the export location (none: "Choose" does
    // nothing).
    std::shared_ptr<FileDialogs> fileDialogs{};
    // The signed-in user's access token for the marketing events; none when
    // nobody is signed in.
    std::function<std::optional<QString>()> accessToken{};
    // Where the marketing events are counted (none: none is sent).
    std::shared_ptr<PreferenceStore> preferences{};
};

// The readers of `engine` for the first two (Logic Pro's time selection
// from the engine's local server) and its presenter, and the upload
// service's dialog over `projectLists` for the fourth (its token in
// `zaridoToken`'s stores, its login link awaited in `linkRequests`, its
// login page opened through `urlOpener`, both outliving the seams); the rest
// stay empty for the caller to fill. The readers keep the engine's runner;
// the presenter is the engine's and lives as long as it.
PrintSettingsSeams enginePrintSettingsSeams(StateContainer &state, EngineServices &engine,
                                            ZaridoProjects &projectLists, ZaridoTokenStores zaridoToken,
                                            LinkRequests &linkRequests, UrlOpener &urlOpener);

} // namespace velto
