#pragma once

// Queue entries: one DAW session to import into or to print from later.
// Entries hold deep copies of the live state, so later edits of the track
// list, the export settings or the destinations leave a queued entry as it
// was queued. Each entry carries a key of its own, made when it is made:
// what a run did with an entry is kept by that key, so it survives entries
// removed or added before it.

#include "core/models/daw.h"
#include "core/models/enum_names.h"
#include "core/models/export_data_model.h"
#include "core/models/instrument.h"
#include "core/models/multi_track_import_data.h"
#include "core/models/route_output.h"

#include <QString>

namespace velto {

// A new queue entry key.
QString newQueueEntryKey();


// The switches an import is queued with.
struct ImportSwitches {
    bool stripSilence = false;
    bool routing = false;
    bool moveTracks = false;
};

class VeltoSessionImport {
public:
    VeltoSessionImport(Daw daw, MultiTrackImportData importData, QString sessionName,
                       QString sessionPath);

    // The entry for the session open now: tracks and destinations copied
    // through their JSON forms, path and names from the session.
    static VeltoSessionImport queue(Daw daw, const QString &sessionName, const QString &sessionPath,
                                    const InstrumentList &tracks, ImportSwitches switches,
                                    const RouteOutputList &routeOutputs);

    // Made anew for every entry (a session queued again is a new entry).
    QString key;
    QString sessionName;
    QString sessionPath;
    Daw daw = Daw::protools;
    MultiTrackImportData importData;
    RouteOutputList routeOutputs;
};

class VeltoSessionExport {
public:
    VeltoSessionExport(Daw daw, ExportDataModel exportData, QString sessionName,
                       QString sessionPath);

    // The entry for the session open now: the export settings copied with
    // ExportDataModel::queueCopy (so the timeline recall switch and the
    // upload project stay as chosen), the destinations through their JSON form.
    static VeltoSessionExport queue(Daw daw, const QString &sessionName, const QString &sessionPath,
                                    const ExportDataModel &exportData,
                                    const RouteOutputList &routeOutputs);

    // Made anew for every entry (a session queued again is a new entry).
    QString key;
    QString sessionName;
    QString sessionPath;
    Daw daw = Daw::protools;
    ExportDataModel exportData;
    RouteOutputList routeOutputs;
};

} // namespace velto
