#pragma once

// The Logic Pro import batch's progress written into the holders.

#include "core/daw/track_operations/logic_import_batch.h"

namespace velto {

class ImportStateFlowNotifier;

// Progress texts and the done flag go to the import-progress holder; the
// names given to repeated tracks go into the import's own track list.
class LogicImportStateProgress : public LogicImportProgress {
public:
    LogicImportStateProgress(ImportStateFlowNotifier &flow, InstrumentList &tracks)
        : m_flow(flow), m_tracks(tracks) {}

    void resetProgress() override;
    void reportMessage(const QString &message) override;
    void reportDone(bool done) override;
    void namesGiven(const QList<TrackRename> &renamed) override;

private:
    ImportStateFlowNotifier &m_flow;
    InstrumentList &m_tracks;
};

} // namespace velto
