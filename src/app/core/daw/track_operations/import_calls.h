#pragma once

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

class InstrumentClassNotifier;
class InstrumentNotifier;
class LocalServerApi;
class PTSLRepository;
class RouteOutputNotifier;
class UtilityStates;

// Recolours the import list by the colour setting of the detected DAW
// (Logic Pro's when `daw` is "logic", else Pro Tools'): "Color palette"
// gives each track its category's colour, "Default" (and Logic Pro's "Auto
// (24)"/"Auto (96)") cell 3_22 of the palette, Pro Tools' "None" black.
// Each recoloured track is written back and notified on its own.
QCoro::Task<void> recolorTracks(InstrumentNotifier &settings, InstrumentClassNotifier &categories,
                                UtilityStates &utility);

// The Pro Tools import batch over every category, and "others" at the end
// unless a category has that name, with the user's import settings.
QCoro::Task<QList<ImportGroupError>> createCommandBatch(InstrumentClassNotifier &categories,
                                                        InstrumentNotifier &settings, RouteOutputNotifier &routing,
                                                        PTSLRepository &repository);

// Strip silence in Logic Pro with the Logic strip settings of `settings`:
// on every imported track, or on the tracks selected in Logic Pro. The
// local server's errors reach the caller.
QCoro::Task<void> stripSilenceLogicPro(const InstrumentNotifier &settings, LocalServerApi &localServer);
QCoro::Task<void> stripSilenceSelectedTracksLogicPro(const InstrumentNotifier &settings, LocalServerApi &localServer);
// The query parameters both send, in order.
QList<QPair<QString, QString>> stripSilenceLogicParameters(const InstrumentNotifier &settings);

// Asks the local server to classify the file again for the instrument name;
// the reply body, which must be a JSON object ("name", "info").
QCoro::Task<Json> refreshInstrument(QString fileName, QString instrumentName, LocalServerApi &localServer);

// A decimal in its shortest round-trip form, a whole value with ".0" (2.0).
QString shortestDecimal(double value);

} // namespace velto
