#pragma once

// The gRPC side of the PTSL connection, built into libVeltoPtsl: the one
// place where gRPC threads meet the program.

#include "core/daw/ptsl/ptsl_transport.h"
#include "ptsl_envelope.pb.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QString>

#include <memory>
#include <vector>

namespace velto {

// The envelope on the wire for the program's plain request, field by field
// (an absent session id or body stays absent), and the reply back.
ptsl::Request wireRequest(const PtslRequest &request);
PtslResponse plainResponse(ptsl::Response &&response);

// PtslTransport over one gRPC channel (see PtslTransport for the rules).
// A completion only fills the call's QPromise and tells its wake-up.
//
// Creating a gRPC channel, connecting it (its first call), cancelling calls
// and letting a channel go happen on the PTSL worker (ptsl_worker.h), so the
// event loop never waits for gRPC to start, connect or wind down; once a
// channel has answered, its calls start on the event loop directly.
class PtslChannel : public PtslTransport {
public:
    explicit PtslChannel(Settings settings);
    ~PtslChannel() override;
    PtslChannel(const PtslChannel &) = delete;
    PtslChannel &operator=(const PtslChannel &) = delete;

    QFuture<PtslCallResult> call(const PtslRequest &request, std::shared_ptr<PtslWakeup> wakeup,
                                 int deadlineMs) override;
    void cancel(const std::shared_ptr<PtslWakeup> &wakeup) override;
    void shutDown() override;
    bool isShutDown() const override { return m_shutDown; }
    QList<QFuture<PtslCallResult>> callsInFlight() const override;
    void release() override;

private:
    struct Transport;
    std::shared_ptr<Transport> transportForCall();
    std::shared_ptr<Transport> openTransport() const;
    void releaseFinishedTransports();
    std::vector<std::shared_ptr<Transport>> allTransports() const;
    // Drops the transports whose calls are all gone and looks at the others
    // again on the event loop.
    static void releaseWhenIdle(std::shared_ptr<PtslWorker> worker,
                                std::vector<std::shared_ptr<Transport>> transports);
    // Hands the transports' last references to the PTSL worker.
    static void dispose(PtslWorker &worker, std::vector<std::shared_ptr<Transport>> transports);
    static void cancelOnWorker(PtslWorker &worker, const std::shared_ptr<Transport> &transport);

    Settings m_settings;
    std::shared_ptr<Transport> m_current;
    // Replaced transports whose calls may still be in flight. A gRPC
    // channel must outlive the calls made on it, so they are released here,
    // on the event loop, once their last call has finished.
    std::vector<std::shared_ptr<Transport>> m_retired;
    bool m_shutDown = false;
};

} // namespace velto
