#pragma once

// The state side of the Logic Pro import batch: its settings taken from the
// track-list holder, and its progress written into the holders.

#include "core/daw/track_operations/logic_import_batch.h"

namespace velto {

class ImportStateFlowNotifier;
class InstrumentNotifier;

// The Logic Pro import settings of the holder as they are now.
LogicImportSettings logicImportSettings(const InstrumentNotifier &settings);

// Progress texts and the done flag go to the import-progress holder; the
// names given to repeated tracks go into the track list (name and name
// field) without notifying its listeners.
class LogicImportStateProgress : public LogicImportProgress {
public:
    LogicImportStateProgress(ImportStateFlowNotifier &flow, InstrumentNotifier &tracks)
        : m_flow(flow), m_tracks(tracks) {}

    void resetProgress() override;
    void reportMessage(const QString &message) override;
    void reportDone(bool done) override;
    void namesGiven(const QList<TrackRename> &renamed) override;

private:
    ImportStateFlowNotifier &m_flow;
    InstrumentNotifier &m_tracks;
};

} // namespace velto
