#pragma once

#include "core/config/preference_keys.h"
// Small operations of the DAW engine that serve the import module: new
// colours for the import list after a colour setting changed, the hand-off
// to the Pro Tools import batch, Logic Pro strip silence through the local
// server, and a new classification of one file.

#include "core/daw/track_operations/pro_tools_import_batch.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

class LocalServerApi;
class PTSLApi;
class ProcessRunner;

// New colours for the import list under the colour setting of the
// detected DAW (`setting` is Logic Pro's when `logic`, else Pro Tools'):
// "Color palette" gives each track its category's colour, "Default" (and
// Logic Pro's "Auto (24)"/"Auto (96)") cell 3_22 of the palette, Pro Tools'
// "None" black. Returns the tracks whose colour is set, recoloured, in list
// order; the caller writes each back.
InstrumentList recolorTracks(const InstrumentList &tracks, const InstrumentClassList &categories,
                             const QString &setting, bool logic);

// The Pro Tools import batch over every category, and "others" at the end
// unless a category has that name.
QCoro::Task<ImportBatchResult> createCommandBatch(InstrumentClassList categories, ImportBatchSettings settings,
                                                  InstrumentList tracks, PTSLApi &ptsl, ProcessRunner &runner, StopToken stop = {});

// Logic Pro's strip-silence settings.
struct LogicStripSettings {
    double threshold = prefs::initial(prefs::stripThresholdLogic);
    double minimumTime = prefs::initial(prefs::minimumTime);
    double preAttack = prefs::initial(prefs::preAttack);
    double postRelease = prefs::initial(prefs::postRelease);
};

// Strip silence in Logic Pro: on every imported track, or on the tracks
// selected in Logic Pro. The local server's errors reach the caller.
QCoro::Task<void> stripSilenceLogicPro(LogicStripSettings settings, LocalServerApi &localServer);
QCoro::Task<void> stripSilenceSelectedTracksLogicPro(LogicStripSettings settings, LocalServerApi &localServer);
// The query parameters both send, in order.
QList<QPair<QString, QString>> stripSilenceLogicParameters(const LogicStripSettings &settings);

// Asks the local server to classify the file again for the instrument name;
// the reply body, which must be a JSON object ("name", "info").
QCoro::Task<Json> refreshInstrument(QString fileName, QString instrumentName, LocalServerApi &localServer);

} // namespace velto
