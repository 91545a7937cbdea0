#pragma once

#include "core/daw/automations/automations.h"
#include "core/models/daw.h"

#include <memory>

namespace velto {

class EngineServices;

class AutomationsFactory {
public:
    // A new implementation for the DAW: LogicAutomations for Logic Pro,
    // ProToolsAutomations over the engine services' PTSL repository and
    // local-server client for Pro Tools. Nothing is cached; the caller asks
    // at the moment of use and does not keep the object beyond it.
    static std::unique_ptr<Automations> getAutomations(Daw daw, EngineServices &engine);
};

} // namespace velto
