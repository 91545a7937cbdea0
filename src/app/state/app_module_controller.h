#pragma once

#include "state/state_holder.h"

#include <QString>

namespace velto {

class StateContainer;

// The two work modules, in this order.
enum class AppModule { Import, Export };

// "AppModule.import", "AppModule.export".
QString appModuleText(AppModule module);

// The module that the shell shows.
class AppModuleController : public StateHolder {
    Q_OBJECT
public:
    using StateHolder::StateHolder;

    AppModule module() const { return m_module; }
    // Notifies only when the module changes.
    void set(AppModule module);

private:
    AppModule m_module = AppModule::Import;
};

// Shows the given module: the shell, the side bar, the tour and the session
// openers switch through here.
void switchModule(StateContainer &state, AppModule module);

} // namespace velto
