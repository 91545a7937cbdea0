/*
 * Builds queue entries that share no later edits with the live session. Each queue function first
 * copies the import data or export settings, then hands the copy to the constructor, which makes
 * the key. The destinations are set last, because the constructors do not take them.
 */
#include "core/models/velto_session.h"

#include <QUuid>

namespace velto {

// Random, so an entry gets its key without looking at the entries already queued.
QString newQueueEntryKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

VeltoSessionImport::VeltoSessionImport(Daw daw, MultiTrackImportData importData,
                                       QString sessionName, QString sessionPath)
    : key(newQueueEntryKey()),
      sessionName(std::move(sessionName)),
      sessionPath(std::move(sessionPath)),
      daw(daw),
      importData(std::move(importData))
{
}

VeltoSessionImport VeltoSessionImport::queue(Daw daw, const QString &sessionName,
                                             const QString &sessionPath, const InstrumentList &tracks,
                                             ImportSwitches switches,
                                             const RouteOutputList &routeOutputs)
{
    MultiTrackImportData data;
    data.path = sessionPath;
    data.fileName = sessionName;
    // The session name serves as both the file name and the name of the import.
    data.name = sessionName;
    data.stripSilence = switches.stripSilence;
    data.routing = switches.routing;
    data.moveTracks = switches.moveTracks;
    data.tracks.reserve(tracks.size());
    for (const auto &t : tracks)
        data.tracks.push_back(t.deepCopy());
    // data is moved from here and must not be used afterwards; anything the entry needs has to be
    // set on it before this line.
    VeltoSessionImport entry(daw, std::move(data), sessionName, sessionPath);
    // The copy carries what RouteOutput::toJson writes, name and type. A field added to
    // RouteOutput must be added to its JSON form as well, or queued entries lose it.
    entry.routeOutputs = routeOutputsFromJson(routeOutputsToJson(routeOutputs));
    return entry;
}

VeltoSessionExport::VeltoSessionExport(Daw daw, ExportDataModel exportData, QString sessionName,
                                       QString sessionPath)
    : key(newQueueEntryKey()),
      sessionName(std::move(sessionName)),
      sessionPath(std::move(sessionPath)),
      daw(daw),
      exportData(std::move(exportData))
{
}

VeltoSessionExport VeltoSessionExport::queue(Daw daw, const QString &sessionName,
                                             const QString &sessionPath,
                                             const ExportDataModel &exportData,
                                             const RouteOutputList &routeOutputs)
{
    // queueCopy works on a const reference, so queuing leaves the caller's settings as they are.
    // The resulting temporary goes to the constructor, which moves it into the entry.
    VeltoSessionExport entry(daw, exportData.queueCopy(), sessionName, sessionPath);
    entry.routeOutputs = routeOutputsFromJson(routeOutputsToJson(routeOutputs));
    return entry;
}

} // namespace velto
