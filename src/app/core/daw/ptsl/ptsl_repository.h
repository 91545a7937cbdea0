#pragma once

#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/ptsl/ptsl_client.h"

#include <memory>

namespace velto {

// The program's way into Pro Tools over PTSL: one client, a registration
// (at most 8 s) before every operation, PTSL track lists turned into
// TrackModel records, and per operation the choice between logging a
// failure and passing it on. The client is shared with whoever created it
// and is never closed here.
class PTSLRepository : public PTSLApi {
public:
    static constexpr int kRegistrationLimitMs = 8'000;
    static constexpr quint32 kDefaultTrackColor = 0x66151515;

    explicit PTSLRepository(std::shared_ptr<PtslClient> client);

    QCoro::Task<void> selectAllClipsOnTrack(QString trackName) override;
    QCoro::Task<void> selectTracksString(QString trackName) override;
    QCoro::Task<void> selectTracksList(QStringList trackNames) override;
    QCoro::Task<TrackList> getSelectedTracks() override;
    QCoro::Task<TrackList> getAllTracks() override;
    QCoro::Task<TrackList> getIndividualFoldersSelection() override;
    QCoro::Task<QStringList> getOnlineTracks() override;
    QCoro::Task<void> setOpenStateRoutingFolders(bool enabled) override;
    QCoro::Task<void> renameTargetClips(QString clipName, QString newName, bool renameFile) override;
    QCoro::Task<void> renameTargetTrack(QString currentName, QString newName) override;
    QCoro::Task<void> createMemoryLocation() override;
    QCoro::Task<void> selectMemoryLocation() override;
    QCoro::Task<void> clearMemoryLocation() override;
    QCoro::Task<void> openSession(QString sessionPath) override;
    QCoro::Task<void> closeSession() override;
    QCoro::Task<Json> getSelectionTimeline() override;
    QCoro::Task<void> setTimelineToSelection(Json selection) override;

    // Fails with a time-out after 8 s, while the registration itself may
    // still finish later and set the session id.
    QCoro::Task<void> _connect() override;
    QCoro::Task<void> clearTrackSelection() override;
    QCoro::Task<Json> importAudioAsTrack(QStringList audioFiles, QString audioOperation) override;
    QCoro::Task<QString> generateUniqueTrackName(QString desiredName) override;

    // The track mapping: the entries of "track_list", hidden and inactive
    // tracks left out. Fails when the reply has no "track_list" list or an
    // entry lacks its name or type.
    static TrackList tracksFromReply(const Json &reply, bool selected, bool keepParent = true);
    static bool _isInactiveOrHidden(const Json &entry);

private:
    std::shared_ptr<PtslClient> m_client;
};

} // namespace velto
