#include "state/logic_import_progress.h"

#include "state/engine_values.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"

namespace velto {

void LogicImportStateProgress::resetProgress()
{
    m_flow.resetValues();
}

void LogicImportStateProgress::reportMessage(const QString &message)
{
    m_flow.setMessage(message);
}

void LogicImportStateProgress::reportDone(bool done)
{
    m_flow.setDone(done);
}

void LogicImportStateProgress::namesGiven(const QList<TrackRename> &renamed)
{
    applyGivenNames(m_tracks, renamed);
}

} // namespace velto
