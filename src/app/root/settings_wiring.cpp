// The settings page of the Import module.

#include "root/program_screens.h"

#include "features/shell/module_navigation.h"

namespace velto {

QCoro::Task<bool> ProgramScreens::showSettings()
{
    // Not part of this build yet: nothing is shown, so nothing counts as seen.
    logNotAvailable(QStringLiteral("The settings page"));
    co_return false;
}

} // namespace velto
