/*
 * Stores import progress and notifies listeners through the holder's store helpers.
 */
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

// Writes the members directly and notifies once at the end, so listeners do not see a half-reset
// state.
void ImportStateFlowNotifier::resetValues()
{
    m_isClassifying = false;
    m_isConvertingToMono = false;
    m_message.clear();
    m_done = false;
    notify();
}

void ImportStateFlowNotifier::setMessage(const QString &message)
{
    store(m_message, message);
}

void ImportStateFlowNotifier::setDone(bool done)
{
    store(m_done, done);
}

} // namespace velto
