#include "state/state_container.h"

#include "state/app_module_controller.h"
#include "state/import_state_flow_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/utility_states.h"

namespace velto {

StateContainer::StateContainer(QObject *parent) : QObject(parent) {}

StateContainer::~StateContainer() = default;

template <typename T, typename... Args>
T &StateContainer::holder(T *&slot, Args &&...args)
{
    if (!slot) {
        slot = new T(std::forward<Args>(args)...);
        slot->setParent(this);
    }
    return *slot;
}

AppModuleController &StateContainer::appModuleProvider()
{
    return holder(m_appModule);
}

UtilityStates &StateContainer::utilityStatesProvider()
{
    return holder(m_utilityStates);
}

SessionInfoNotifier &StateContainer::sessionInfoProvider()
{
    return holder(m_sessionInfo);
}

RouteOutputNotifier &StateContainer::routeOutputProvider()
{
    return holder(m_routeOutput);
}

ImportStateFlowNotifier &StateContainer::importStateFlowProvider()
{
    return holder(m_importStateFlow);
}

StateValue<bool> &StateContainer::printCancelledProvider()
{
    return holder(m_printCancelled, false);
}

StateValue<bool> &StateContainer::logicTracksViewVisualization()
{
    return holder(m_logicTracksView, true);
}

StateValue<int> &StateContainer::selectedAudioFormatIndexProvider()
{
    return holder(m_selectedAudioFormatIndex, 0);
}

} // namespace velto
