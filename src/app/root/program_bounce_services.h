#pragma once

#include "features/export/bounce/bounce_run.h"

namespace velto {

// The bounce page's services as the program has them: the DAW engine of
// the state container, the upload service, telemetry, `open` for folders.
// `startNew` opens a fresh export screen; the telemetry goes to `analytics`.
BounceServices programBounceServices(StateContainer &state, std::function<void()> startNew,
                                     std::shared_ptr<AnalyticsClient> analytics);

class AppRoutes;
class ExportedPrints;
class ModuleNavigation;
class Navigator;

// What every opener of the bounce page calls once the session is queued:
// sets busy and pushes the page with the program's services and the
// container's view model. The page clears busy itself when its run ends.
ExportedPrints *openBouncePage(Navigator &navigator, StateContainer &state, ModuleNavigation &navigation,
                               AppRoutes &routes, std::shared_ptr<AnalyticsClient> analytics);
// The page itself, for openers that push it themselves (busy is set).
ExportedPrints *makeBouncePage(StateContainer &state, ModuleNavigation &navigation, AppRoutes &routes,
                               std::shared_ptr<AnalyticsClient> analytics);

} // namespace velto
