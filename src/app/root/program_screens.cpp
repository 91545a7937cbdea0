/*
 * Holds the construction, destruction and guarded navigation access of the screens object; the
 * navigation is set after construction, so setNavigation has to come before the first call of
 * navigation().
 */
#include "root/program_screens.h"

#include "core/utils/errors.h"
#include "features/import/queue/import_queue_run.h"
#include "features/sessions/session_module.h"
#include "features/shell/module_navigation.h"

namespace velto {

// The platform services are copied; the other arguments are kept as references and must outlive
// this object.
ProgramScreens::ProgramScreens(StateContainer &state, EngineServices &engine, const PlatformServices &platform,
                               ZaridoProjects &zaridoProjects, ExportViewModel &exportViewModel,
                               LinkRequests &linkRequests)
    : m_state(state), m_engine(engine), m_platform(platform), m_zaridoProjects(zaridoProjects),
      m_exportViewModel(exportViewModel), m_linkRequests(linkRequests)
{
}

// Defined here because the unique_ptr members need the complete ImportQueueRun and SessionModule
// types, which the header only declares.
ProgramScreens::~ProgramScreens() = default;

ModuleNavigation &ProgramScreens::navigation() const
{
    // Turns a call made too early into an exception instead of a null dereference.
    if (!m_navigation)
        throw StateError(QStringLiteral("The module navigation is not set up yet"));
    return *m_navigation;
}

} // namespace velto
