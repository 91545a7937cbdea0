#pragma once

#include "core/daw/print/print_bounce_result.h"
#include "core/models/export_data_model.h"
#include "core/models/print_model.h"
#include "core/models/track_model.h"
#include "core/utils/json.h"
#include "core/utils/stop_token.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace velto {

// What the rest of the program asks of Pro Tools over PTSL. Every operation
// registers a fresh connection first; which failures reach the caller is
// each operation's own rule (see PTSLRepository).
class PTSLApi {
public:
    virtual ~PTSLApi() = default;

    // Tracks and selection.
    virtual QCoro::Task<void> selectAllClipsOnTrack(QString trackName) = 0;
    virtual QCoro::Task<void> selectTracksString(QString trackName) = 0;
    virtual QCoro::Task<void> selectTracksList(QStringList trackNames) = 0;
    virtual QCoro::Task<TrackList> getSelectedTracks() = 0;
    virtual QCoro::Task<TrackList> getAllTracks() = 0;
    // Selected tracks, without those inside a selected routing folder.
    virtual QCoro::Task<TrackList> getIndividualFoldersSelection() = 0;
    // Names of the online tracks of the session, selected or not.
    virtual QCoro::Task<QStringList> getOnlineTracks() = 0;
    virtual QCoro::Task<void> setOpenStateRoutingFolders(bool enabled) = 0;
    virtual QCoro::Task<void> renameTargetClips(QString clipName, QString newName, bool renameFile) = 0;
    virtual QCoro::Task<void> renameTargetTrack(QString currentName, QString newName) = 0;

    // Memory location 999 "trackconfig", held during an import.
    virtual QCoro::Task<void> createMemoryLocation() = 0;
    virtual QCoro::Task<void> selectMemoryLocation() = 0;
    virtual QCoro::Task<void> clearMemoryLocation() = 0;

    // Session and timeline.
    // Fails when Pro Tools refuses the open or cannot be reached.
    virtual QCoro::Task<void> openSession(QString sessionPath) = 0;
    virtual QCoro::Task<void> closeSession() = 0;
    virtual QCoro::Task<Json> getSelectionTimeline() = 0;
    virtual QCoro::Task<void> setTimelineToSelection(Json selection) = 0;

    // Print: bounces one print with the export settings, every audio format
    // and, for individual tracks, every selected track; see
    // PTSLRepository::exportMix.
    virtual QCoro::Task<PrintBounceResult> exportMix(ExportDataModel exportData, PrintModel print,
                                                     StopToken stop) = 0;

    // Registers a new connection; a time-out after 8 s.
    virtual QCoro::Task<void> ensureRegistered() = 0;

    // Steps of an operation that has registered already: none registers
    // again and every failure reaches the caller.
    // Selects no track.
    virtual QCoro::Task<void> clearTrackSelection() = 0;
    // `audioOperation` is "AddAudio", "CopyAudio" or "ConvertAudio"; the reply.
    virtual QCoro::Task<Json> importAudioAsTrack(QStringList audioFiles, QString audioOperation) = 0;
    virtual QCoro::Task<QString> generateUniqueTrackName(QString desiredName) = 0;
    // The names of every track of the session, hidden and inactive ones too.
    virtual QCoro::Task<QStringList> sessionTrackNames() = 0;
    // sessionTrackNames and the selected tracks (as getSelectedTracks maps
    // them) from one reading of the track list, read by each track's
    // "is_selected"; when an entry does not tell, the selection is read
    // apart.
    struct TracksAndSelection {
        QStringList names;
        TrackList selected;
    };
    virtual QCoro::Task<TracksAndSelection> sessionTracksAndSelection() = 0;
    // renameTargetTrack without a registration of its own.
    virtual QCoro::Task<void> renameTrackRegistered(QString currentName, QString newName) = 0;
};

} // namespace velto
