#pragma once

// The Pro Tools side of turning the import track list into tracks of the
// open session: per category, routing destination and instrument type, an
// import in batches that keep the two files of a split-stereo pair apart,
// coloured and named; afterwards the tracks of the list carry the names Pro
// Tools gave them.

#include "core/models/import_audio_request.h"
#include "core/models/import_options.h"
#include "core/models/instrument.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace velto {

class InstrumentClassNotifier;
class InstrumentNotifier;
class PTSLRepository;
class RouteOutputNotifier;

// One type group that failed: the group's name (the instrument type's name,
// or its id when no category knows it) and the error text.
struct ImportGroupError {
    QString name;
    QString error;

    // Keys "name", "error".
    Json toJson() const;
    bool operator==(const ImportGroupError &) const = default;
};

// Import settings: "1" convertAudio, "2" copyAudio, "3" addAudio, any other
// text convertAudio; clip renaming "1" noRename, "2" renameClip, "3"
// renameClipAndFile, any other text noRename.
AudioOperation audioOperationFromSetting(const QString &setting);
RenameOption renameOptionFromSetting(const QString &setting);

// Imports the tracks of each category, in the given order, into the open
// Pro Tools session and renames the tracks of the list as Pro Tools named
// them. Returns one entry per failed type group; the other groups are still
// imported. Stops before the next category once `processStopped` is set.
// Failures of the preparation (opening the routing folders, reading their
// inputs) reach the caller.
QCoro::Task<QList<ImportGroupError>> addTrackInBatch(QStringList categoryNames, QString audioOperationSetting,
                                                     QString clipRenameSetting, RouteOutputNotifier &routing,
                                                     PTSLRepository &repository, InstrumentNotifier &settings,
                                                     InstrumentClassNotifier &categories);

// The name of the first instrument type with this id, through the categories
// and their types in order; "Unknown" when none has it.
QString getInstrumentTypeNamebyId(const QString &typeId, const InstrumentClassNotifier &categories);

// Splits a group's files into batches so that no batch holds two files of
// one pair base (the base name without ".L"/".R"): each file goes to the
// first batch that lacks its pair base. An empty list gives one empty batch.
QList<QList<TrackImportData>> splitImportWaves(const QList<TrackImportData> &entries);
// The same as positions in `entries`.
QList<QList<qsizetype>> splitImportWaveIndices(const QList<TrackImportData> &entries);
// "Piano.L" -> "Piano" (either letter case); other names stay as they are.
QString stereoPairBase(const QString &baseName);

// Numbers repeated track names in place: every track whose name occurs more
// than once gets the name, a blank and the first number not taken (its name
// field too). Nobody is notified. Kick, Kick, Snare, Kick 2 become Kick 1,
// Kick 3, Snare, Kick 2.
void makeInstrumentNamesUnique(InstrumentList &tracks, InstrumentNotifier *nameFields = nullptr);

} // namespace velto
