#pragma once

#include <QString>
#include <functional>

namespace velto {

class Navigator;

enum class ShellModule { import, exportModule };

// How the shell switches its module; the shell's module controller sets it.
void setModuleSwitch(std::function<void(ShellModule)> moduleSwitch);

// Switches the shell to the module, then pops the root navigator until its
// first page or a pop-up is on top. Never fails.
void showModule(ShellModule module, Navigator *root);
void showImportModule();
void showExportModule();

} // namespace velto
