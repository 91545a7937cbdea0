#include "state/import_state_flow_notifier.h"

namespace velto {

void ImportStateFlowNotifier::setIsClassifying(bool value)
{
    store(m_isClassifying, value);
}

void ImportStateFlowNotifier::setIsConvertingToMono(bool value)
{
    store(m_isConvertingToMono, value);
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
