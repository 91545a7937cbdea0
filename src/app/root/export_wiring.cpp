// The Export module: its first screen and its settings page.

#include "root/program_screens.h"

#include "features/shell/module_navigation.h"

namespace velto {

QWidget *ProgramScreens::makeExportMain(const ExportSessionArgs &)
{
    return plainModulePage(navigation(), QStringLiteral("ExportMain"), true);
}

void ProgramScreens::showExportSettings()
{
    pushPlainSettingsPage(navigation().exportNavigator(), QStringLiteral("Export settings"));
}

} // namespace velto
