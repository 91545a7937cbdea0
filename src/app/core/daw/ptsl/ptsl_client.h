#pragma once

#include "core/daw/ptsl/ptsl_transport.h"
#include "core/utils/json.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace velto {

class PtslWorker;

// How an ExportMix request ended after trying its source types.
struct ExportMixOutcome {
    enum class Status {
        accepted, // Pro Tools took the bounce
        refused,  // every source type was refused, or there was nothing to try
        timedOut, // no answer in time; the bounce may still run in Pro Tools
    };
    Status status = Status::refused;
    QString sourceType; // the accepted source type
    QString error;      // the last refusal or the time-out text

    bool accepted() const { return status == Status::accepted; }
};

// The client of Pro Tools' scripting service. Each command wraps a JSON body
// in the envelope (command, version 5, the session id of the last
// registration), sends it and checks the reply. Commands never register a
// connection or retry; PTSLRepository registers before each operation.
class PtslClient {
public:
    static constexpr int kVersion = 5;
    static constexpr int kDefaultTimeoutMs = 30'000;
    static constexpr int kOpenSessionTimeoutMs = 120'000;
    static constexpr int kExportMixTimeoutMs = 3'600'000;
    static constexpr int kConnectionLifetimeMs = 10'000;
    static constexpr int kIdleTimeoutMs = 300'000;
    static constexpr int kMemoryLocation = 999;
    // The registration body, sent exactly as written.
    static constexpr const char *kRegistrationBody =
        R"({"company_name": "Velto!", "application_name": "Velto Core"})";

    // `address` is Pro Tools' scripting service (host:port, as in
    // PeerAddresses). `worker` runs gRPC's start and wind-down for the
    // channel; a client given none makes one of its own (tests and tools;
    // the program hands every client its one worker).
    explicit PtslClient(const QString &address, std::shared_ptr<PtslWorker> worker = {});
    ~PtslClient();
    PtslClient(const PtslClient &) = delete;
    PtslClient &operator=(const PtslClient &) = delete;

    // Registers a new connection and keeps its session id for later commands.
    QCoro::Task<void> connect();
    // Shuts the channel down; a second close does nothing.
    QCoro::Task<void> close();

    std::optional<QString> sessionId() const { return m_sessionId; }
    bool isClosed() const { return m_closed; }

    // Tracks and selection.
    QCoro::Task<Json> selectTrack(QString trackName);
    QCoro::Task<void> selectTracks(QStringList trackNames);
    QCoro::Task<void> selectAllClipsOnTrack(QString trackName);
    QCoro::Task<Json> getSelectedTracks();
    QCoro::Task<Json> getAllTracks();
    QCoro::Task<Json> getTracks(); // every track that is not selected
    QCoro::Task<Json> getSelectedTracksExcludingTheOnesInRoutingFolders();
    QCoro::Task<void> setOpenStateRoutingFolders(bool enabled);
    QCoro::Task<bool> renameTargetTrack(QString currentName, QString newName);
    QCoro::Task<void> renameTargetClip(QString clipName, QString newName, bool renameFile);
    QCoro::Task<QString> generateUniqueTrackName(QString desiredName);
    QCoro::Task<void> setTrackMuteState(bool enabled, QStringList trackNames);
    QCoro::Task<void> setTrackSoloState(bool enabled, QStringList trackNames);

    // Memory location 999 "trackconfig", owned by the program during an import.
    QCoro::Task<void> createMemoryLocation();
    QCoro::Task<void> selectMemoryLocation();
    QCoro::Task<void> clearMemoryLocation();

    // Import; `audioOperation` is "AddAudio", "CopyAudio" or "ConvertAudio".
    QCoro::Task<Json> importAudioAsTrack(QStringList audioFiles, QString audioOperation);

    // Session.
    QCoro::Task<Json> getSessionInfo();
    QCoro::Task<void> openSession(QString sessionPath);
    QCoro::Task<void> closeSession();
    QCoro::Task<Json> getSelectionTimeline();
    QCoro::Task<void> setTimelineToSelection(Json selection);

    // Bounce: tries "Output", "Bus" and "PhysicalOutput" for each mix source
    // until Pro Tools accepts one, and tells the caller how it ended.
    QCoro::Task<ExportMixOutcome> exportMix(QString fileName, Json mixSourceList, Json settings,
                                            QString offlineBounce,
                                            std::optional<Json> timelineSelection);

    // Transport, shared by every command. The channel (and with it the
    // transport library) is opened by the first call that is sent.
    PtslRequest makeEnvelope(PtslCommand command, const std::optional<Json> &body) const;
    QCoro::Task<PtslResponse> sendRequest(PtslRequest request, int timeoutMs = kDefaultTimeoutMs);
    static void throwIfFatalError(const PtslResponse &response);
    // Commands sent whose caller has not heard back yet.
    int callsInFlight() const { return m_callsInFlight; }

private:
    // Fails with "Not connected. Call connect() first." before registration.
    void requireSession() const;
    // Envelope, send and the usual error check.
    QCoro::Task<PtslResponse> checked(PtslCommand command, std::optional<Json> body,
                                        int timeoutMs = kDefaultTimeoutMs);
    QCoro::Task<Json> getTrackList(QString filter, bool inverted);
    QCoro::Task<Json> sessionValue(PtslCommand command, const char *key,
                                      const char *innerKey = nullptr);

    // The channel, once a call needed it (throws PtslLibraryError).
    PtslTransport &channel();

    PtslTransport::Settings m_settings;
    std::unique_ptr<PtslTransport> m_channel;
    std::optional<QString> m_sessionId;
    bool m_closed = false;
    int m_callsInFlight = 0;
};

} // namespace velto
