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

// The engine's own readers for the first two, and the upload service's
// dialog over `projectLists` for the fourth (its token in `zaridoToken`'s
// stores, its login link awaited in `linkRequests`, its login page opened
// through `urlOpener`, both outliving the seams); the rest stay empty for the
// caller to fill. Logic Pro's time selection comes from the local server at
// `localServer`.
PrintSettingsSeams enginePrintSettingsSeams(StateContainer &state, ZaridoProjects &projectLists,
                                            ZaridoTokenStores zaridoToken, QString localServer,
                                            LinkRequests &linkRequests, UrlOpener &urlOpener);

} // namespace velto
