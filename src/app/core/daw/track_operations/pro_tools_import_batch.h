#pragma once

#include "core/config/preference_keys.h"
// The Pro Tools side of turning the import track list into tracks of the
// open session: per category, routing destination and instrument type, an
// import in batches that keep the two files of a split-stereo pair apart,
// coloured and named; afterwards the tracks of the list carry the names Pro
// Tools gave them.

#include "core/models/import_audio_request.h"
#include "core/models/import_options.h"
#include "core/models/instrument.h"
#include "core/models/instrument_class.h"
#include "core/utils/json.h"
#include "core/utils/stop_token.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace velto {

class PTSLApi;
class ProcessRunner;

// One type group that failed: the group's name (the instrument type's name,
// or its id when no category knows it) and the error text.
struct ImportGroupError {
    QString name;
    QString error;

    // Keys "name", "error".
    Json toJson() const;
    bool operator==(const ImportGroupError &) const = default;
};


// What an import reads of the user's settings, taken when it starts.
struct ImportBatchSettings {
    AudioOperation audioOperation = AudioOperation::convertAudio;
    RenameOption clipRename = RenameOption::noRename;
    // Pro Tools keeps the file's name as the clip's (track renaming "2").
    bool keepFilename = false;
    // Pro Tools' colour setting ("Color palette", "Default", "None", ...).
    QString colorCodeSetting = prefs::initial(prefs::colorCodeSettings);
    // Routing is on and tracks go into the routing folder of their destination.
    bool moveIntoFolders = false;
    // The local server's base address, which clicks the colours into the
    // palette (the engine's peer).
    QString localServer;
};

// A name Pro Tools gave to a track of the import list, found by the
// track's key.
struct TrackRename {
    quint64 key = 0;
    QString newName;
    bool operator==(const TrackRename &) const = default;
};

struct ImportBatchResult {
    // One entry per type group that failed.
    QList<ImportGroupError> failures;
    // The names of the tracks of every group that was imported, in the order
    // Pro Tools gave them; the caller writes them into the list.
    QList<TrackRename> renamed;
};

// Imports the tracks of each category, in the given order, into the open
// Pro Tools session. `tracks` is the import list as it is when the import
// starts, each track named as its name field reads (the name Pro Tools is
// asked for). A failed type group costs one entry of the result's failures;
// the other groups are still imported. Stops before the next category once
// `stop` is requested. Failures of the preparation (opening the routing
// folders, reading their inputs) reach the caller. The tracks made are
// coloured after the last import, those of one palette colour together;
// the tracks of the last colour are then the selection.
QCoro::Task<ImportBatchResult> addTrackInBatch(QStringList categoryNames, ImportBatchSettings settings,
                                               InstrumentList tracks, InstrumentClassList categories,
                                               PTSLApi &ptsl, ProcessRunner &runner, StopToken stop = {});

// The name of the first instrument type with this id, through the categories
// and their types in order; "Unknown" when none has it.
QString getInstrumentTypeNamebyId(const QString &typeId, const InstrumentClassList &categories);

// Splits a group's files into batches so that no batch holds two files of
// one pair base (the base name without ".L"/".R"): each file goes to the
// first batch that lacks its pair base. An empty list gives one empty batch.
QList<QList<TrackImportData>> splitImportWaves(const QList<TrackImportData> &entries);
// The same as positions in `entries`.
QList<QList<qsizetype>> splitImportWaveIndices(const QList<TrackImportData> &entries);
// "Piano.L" -> "Piano" (either letter case); other names stay as they are.
QString stereoPairBase(const QString &baseName);

// Numbers repeated track names in place: every track whose name occurs more
// than once gets the name, a blank and the first number not taken. Kick,
// Kick, Snare, Kick 2 become Kick 1, Kick 3, Snare, Kick 2. Returns the new
// names, for the tracks' name fields.
QList<TrackRename> makeInstrumentNamesUnique(InstrumentList &tracks);

} // namespace velto
