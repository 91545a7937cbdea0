// The Export module: its first screen and its settings page (the export
// categories page).

#include "root/program_screens.h"

#include "core/daw/engine_services.h"
#include "core/utils/task_spawner.h"
#include "features/export/categories/export_categories_page.h"
#include "features/export/prints/print_settings_seams.h"
#include "features/shell/module_navigation.h"

namespace velto {

QWidget *ProgramScreens::makeExportMain(const ExportSessionArgs &)
{
    return plainModulePage(navigation(), QStringLiteral("ExportMain"), true);
}

void ProgramScreens::showExportSettings()
{
    // The export categories page, with Pro Tools' export sources for its
    // routing pickers.
    spawnGuarded(velto::showExportSettings(m_state, m_engine.presenter(),
                                           enginePrintSettingsSeams(m_state).readExportOutputs,
                                           navigation().exportNavigator()),
                 QStringLiteral("showExportSettings"));
}

} // namespace velto
