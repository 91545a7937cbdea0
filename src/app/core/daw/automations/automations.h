#pragma once

// What the export workflow asks of the DAW, whichever DAW it is: bounce one
// print and read the tracks selected in the DAW. One implementation per
// DAW; AutomationsFactory picks it.

#include "core/daw/print/print_bounce_result.h"
#include "core/models/export_data_model.h"
#include "core/models/print_model.h"
#include "core/models/track_model.h"
#include "core/utils/stop_token.h"

#include <qcoro/qcorotask.h>

namespace velto {

class Automations {
public:
    virtual ~Automations() = default;

    // Bounces one print with the export settings. Changes neither: the
    // result says how the print ended, which files were written, what to
    // show for a failure, and what the print keeps for a later run; the
    // caller applies it (PrintBounceResult::applyTo). `stop` is read
    // between the steps.
    virtual QCoro::Task<PrintBounceResult> bounceMix(ExportDataModel exportData, PrintModel print,
                                                     StopToken stop) = 0;

    // The tracks selected in the DAW.
    virtual QCoro::Task<TrackList> getSelectedTracks() = 0;
};

} // namespace velto
