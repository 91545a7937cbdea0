/*
 * Forwards the batch's reset, message and done reports to the flow holder and writes new names
 * into the referenced track list.
 */
#include "state/logic_import_progress.h"

#include "state/import_state_flow_notifier.h"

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
    // Every track with a matching key is renamed; a key without a track changes nothing.
    for (const auto &[key, newName] : renamed)
        for (Instrument &track : m_tracks)
            if (track.key() == key)
                track.name = newName;
}

} // namespace velto
