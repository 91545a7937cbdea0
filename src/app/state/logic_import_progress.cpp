#include "state/logic_import_progress.h"

#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"

namespace velto {

LogicImportSettings logicImportSettings(const InstrumentNotifier &settings)
{
    LogicImportSettings s;
    s.importSettingsLogic = settings.importSettingsLogic();
    s.colorCodeSettingsLogic = settings.colorCodeSettingsLogic();
    s.clipRenameSettingsLogic = settings.clipRenameSettingsLogic();
    s.isStripSilenceActive = settings.isStripSilenceActive();
    s.stripSilenceParameters = stripSilenceLogicParameters(settings);
    return s;
}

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
    for (const TrackRename &r : renamed) {
        for (Instrument &track : m_tracks.tracks()) {
            if (track.key() == r.key) {
                track.name = r.newName;
                m_tracks.setNameText(track, r.newName);
                break;
            }
        }
    }
}

} // namespace velto
