/*
 * Chooses the implementation that drives the DAW and builds a new one on each call; a value other
 * than logicpro gets the Pro Tools one.
 */
#include "core/daw/automations/automations_factory.h"

#include "core/daw/automations/logic_automations.h"
#include "core/daw/automations/pro_tools_automations.h"
#include "core/daw/engine_services.h"

namespace velto {

std::unique_ptr<Automations> AutomationsFactory::getAutomations(Daw daw, EngineServices &engine)
{
    if (daw == Daw::logicpro)
        return std::make_unique<LogicAutomations>(engine.peers().localServer, engine.logic());
    return std::make_unique<ProToolsAutomations>(engine.ptsl(), engine.localServer());
}

} // namespace velto
