#pragma once

#include "core/config/preference_keys.h"
#include "core/daw/logic/logic_process.h"
// The Logic Pro side of turning the import track list into tracks of the
// open project. Logic Pro has no import command that can be scripted, so
// the local server performs each import inside Logic Pro: one
// "/import_audio_logic" request per category, routing destination and
// source folder, then the closing request, and clip renaming and strip
// silence when they are on.

#include "core/daw/track_operations/import_calls.h"
#include "core/models/import_options.h"
#include "core/models/instrument.h"
#include "core/utils/json.h"
#include "core/utils/stop_token.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace velto {

class EnginePresenter;
class LocalServerApi;

// What the Logic Pro import reads of the user's settings, taken when it
// starts.
struct LogicImportSettings {
    LogicAudioOperation importSettingsLogic =
        logicAudioOperationFromSetting(prefs::initial(prefs::importSettingsLogic));
    // Sent as "color_option": "Color palette", "Default", "Auto (96)" or
    // "Auto (24)".
    QString colorCodeSettingsLogic = prefs::initial(prefs::colorCodeSettingsLogic);
    // renameClip has the clips renamed after the imports.
    RenameOption clipRenameSettingsLogic = renameOptionFromSetting(prefs::initial(prefs::clipRenameSettingsLogic));
    bool isStripSilenceActive = prefs::initial(prefs::isStripSilenceActive);
    LogicStripSettings strip;
};

// Where the batch reports its progress while it runs; the caller shows it
// (the import screen's progress text and done flag, the track names).
class LogicImportProgress {
public:
    virtual ~LogicImportProgress() = default;
    // A new run starts: earlier progress is void.
    virtual void resetProgress() = 0;
    virtual void reportMessage(const QString &message) = 0;
    virtual void reportDone(bool done) = 0;
    // The names given to repeated tracks before anything is imported; the
    // tracks are imported under them and keep them.
    virtual void namesGiven(const QList<TrackRename> &renamed) = 0;
};

struct LogicImportResult {
    enum class Status {
        imported,          // every request was sent
        stopped,           // the stop came before the last request
        automationRefused, // Logic Pro cannot be scripted: nothing was imported
    };
    Status status = Status::imported;
};

// The Logic Pro colour index a track colour is sent with: black, and any
// colour that neither palette knows, "2".
QString logicColorIndex(quint32 color);

// Imports the tracks of each category, in the given order, into the open
// Logic Pro project. `tracks` is the import list, each track named as its
// name field reads. When Logic Pro cannot be scripted, the readiness check
// has told the user why (through `presenter`), "Import cancelled — ..." is reported and nothing is
// imported. Otherwise repeated names are numbered (reported through
// `namesGiven`), Logic Pro's windows are prepared and the requests are
// sent; a stop takes effect before the next request. The closing request
// is sent after the imports in every case, a failed request included; a
// failed request then reaches the caller.
QCoro::Task<LogicImportResult> addTrackInBatchLogic(QStringList categoryNames, LogicImportSettings settings,
                                                    InstrumentList tracks, LocalServerApi &localServer,
                                                    EnginePresenter &presenter, LogicImportProgress &progress, LogicProcess logic,
                                                    StopToken stop = {});

} // namespace velto
