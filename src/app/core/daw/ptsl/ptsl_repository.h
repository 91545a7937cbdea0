#pragma once

#include "core/daw/ptsl/ptsl_api.h"
#include "core/daw/ptsl/ptsl_client.h"

#include <QFuture>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace velto {

class Notifications;
class ProcessRunner;

// The program's way into Pro Tools over PTSL: one client, registered once
// per connection (at most 8 s) before the first operation that needs it,
// PTSL track lists turned into TrackModel records, and per operation the
// choice between logging a failure and passing it on. A lost or reset
// connection (a transport failure) has the next operation register again;
// an answer that the session id is not registered (Pro Tools restarted)
// registers again and runs the operation's commands once more. The client
// is shared with whoever created it and is never closed here.
class PTSLRepository : public PTSLApi {
public:
    static constexpr int kRegistrationLimitMs = 8'000;
    static constexpr quint32 kDefaultTrackColor = 0x66151515;

    // A print's bounces are announced on `notifications` (none: not
    // announced). Its scripts (a real-time bounce's watch and stop, the MP3
    // dialog) run on `runner` (a QtProcessRunner of its own when none is
    // given).
    explicit PTSLRepository(std::shared_ptr<PtslClient> client, std::shared_ptr<Notifications> notifications = {},
                            std::shared_ptr<ProcessRunner> runner = {});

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

    // Bounces one print from the open session: the entry point of a Pro
    // Tools print (ProToolsAutomations::bounceMix wraps it).
    //
    // Reads the online tracks and every track's mute and solo (and, when
    // the print applies its stored timeline selection, the current one),
    // then for each audio format (and, for individual tracks, each selected
    // track) solos or mutes the print's selected tracks, sends ExportMix,
    // waits for the bounce to end and the file to settle, and undoes the
    // solo or mute, whatever happened: a track that was soloed (solo mode)
    // or muted (mute mode) before the print stays so. Restores the
    // selection it read when timeline recall is on and the print applied
    // its own selection, however the print ends once a bounce has begun
    // (done, failed, cancelled). A print that applies none leaves the
    // selection as it was: nothing to put back.
    //
    // Nothing is changed in the print or the export data: the result says
    // how the print ended, which files were written and what to show for a
    // failure (a refused bounce, a mix source that is neither a bus nor an
    // output, a file that never appeared or stayed empty, or a failing
    // PTSL command). `stop` is read before each format and each bounce and
    // during a real-time bounce (which it ends with Escape); a stopped print
    // ends as cancelled.
    QCoro::Task<PrintBounceResult> exportMix(ExportDataModel exportData, PrintModel print,
                                             StopToken stop = {}) override;

    // How one requested bounce ended.
    struct BounceAttempt {
        enum class Status { written, cancelled, failed };
        Status status = Status::written;
        QString error;
    };
    // Sends ExportMix for one file and waits for its end: offline, for the
    // call; in real time, for Pro Tools' countdown window (and, when that
    // never showed, for the call or a settled file). Then waits for the file
    // at `filePath` to stop growing and checks that it is there with
    // content. Failures of the offline call itself reach the caller.
    QCoro::Task<BounceAttempt> exportMixAndWait(QString filePath, Json settings,
                                                 StopToken stop, Json mixSourceList,
                                                 QString fileName, QString offlineBounce,
                                                 std::optional<Json> timelineSelection);

    // Id of the "is bouncing" desktop notification.
    static constexpr int kBouncingNotificationId = 4001;

    // Registers unless this connection is registered already; operations
    // that start while a registration runs wait for that one. Fails with a
    // time-out after 8 s, while the registration itself may still finish
    // later and set the session id (the next operation registers again).
    QCoro::Task<void> ensureRegistered() override;
    // Whether a registration of this connection stands.
    bool isRegistered() const { return m_registered; }
    // Whether the failure is Pro Tools' answer that the session id is not
    // registered.
    static bool isUnregisteredAnswer(const std::exception &e);
    QCoro::Task<void> clearTrackSelection() override;
    QCoro::Task<Json> importAudioAsTrack(QStringList audioFiles, QString audioOperation) override;
    QCoro::Task<QString> generateUniqueTrackName(QString desiredName) override;
    QCoro::Task<QStringList> sessionTrackNames() override;
    QCoro::Task<TracksAndSelection> sessionTracksAndSelection() override;
    QCoro::Task<void> renameTrackRegistered(QString currentName, QString newName) override;

    // The track mapping: the entries of "track_list", hidden and inactive
    // tracks left out. Fails when the reply has no "track_list" list or an
    // entry lacks its name or type.
    static TrackList tracksFromReply(const Json &reply, bool selected, bool keepParent = true);

    // A track's own mute and solo buttons.
    struct TrackMixState {
        bool muted = false;
        bool soloed = false;
    };
    // What a print reads of every track before it changes anything: the
    // online tracks' names and each track's mute and solo, by name.
    struct PrintTrackFacts {
        QStringList online;
        QHash<QString, TrackMixState> mix;
    };
    // From a "track_list" reply; an entry without "track_attributes", a
    // name or a type fails. "is_online", "is_muted" and "is_soloed" count
    // when they are the JSON value true.
    static PrintTrackFacts printTrackFactsFromReply(const Json &reply);
    QCoro::Task<PrintTrackFacts> getPrintTrackFacts();
    static bool isInactiveOrHidden(const Json &entry);

private:
    struct BounceJob;
    struct BounceStep;
    // One file of a print: solo or mute, notification, ExportMix and its
    // wait, then the undo of the solo or mute whatever happened.
    QCoro::Task<BounceStep> bounceOne(BounceJob job, StopToken stop);
    QCoro::Task<QString> bouncePath(Json settings, QString fileName);

    // Runs an operation's commands on a registered connection (see above).
    QCoro::Task<void> registered(std::function<QCoro::Task<void>()> commands);

    std::shared_ptr<PtslClient> m_client;
    std::shared_ptr<Notifications> m_notifications;
    std::shared_ptr<ProcessRunner> m_runner;
    bool m_registered = false;
    std::optional<QFuture<void>> m_registering;
    // Folder of the session file, read once per print.
    std::optional<QString> m_sessionFolder;
};

} // namespace velto
