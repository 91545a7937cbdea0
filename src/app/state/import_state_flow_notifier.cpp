#include "state/import_state_flow_notifier.h"

namespace velto {

void ImportStateFlowNotifier::setIsClassifying(bool value)
{
    m_isClassifying = value;
    notify();
}

void ImportStateFlowNotifier::setIsConvertingToMono(bool value)
{
    m_isConvertingToMono = value;
    notify();
}

void ImportStateFlowNotifier::resetValues()
{
    m_isClassifying = false;
    m_isConvertingToMono = false;
    notify();
}

void ImportStateFlowNotifier::setMessage(const QString &)
{
    notify();
}

void ImportStateFlowNotifier::setDone(bool)
{
    notify();
}

} // namespace velto
