#pragma once

#include "features/import/home_services.h"

class QWidget;

namespace velto {

class ModuleNavigation;

// The Import module's first page: the import screen under the top bar. The
// bar becomes ready once the screen's local server has answered.
QWidget *makeImportPage(ModuleNavigation &navigation, HomeServices services, bool needImportDialog);

} // namespace velto
