#pragma once

#include "ptsl_envelope.pb.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace velto {

// What one call brought back. Filled on a gRPC thread and handed to the event
// loop through a QFuture; it holds plain values only, no Qt object.
struct PtslCallResult {
    int statusCode = 0; // grpc::StatusCode; 0 is OK
    std::string statusMessage;
    ptsl::Response response;
};

// The connection to Pro Tools' scripting service: plain-text HTTP/2 to one
// address, idle connections closed after the idle time-out, and a transport
// connection that has been in use for longer than the connection lifetime
// replaced by a fresh one when the next call starts (its calls in flight
// finish on the old one).
//
// Threading: `call` is made on the event loop. gRPC completes the call on one
// of its own threads; that thread only stores the result in the call's
// QPromise. The QFuture is watched on the event loop, so every reaction to a
// reply (and every Qt object) stays on the event loop.
class PtslChannel {
public:
    struct Settings {
        QString address;
        int connectionLifetimeMs = 10'000;
        int idleTimeoutMs = 300'000;
    };

    explicit PtslChannel(Settings settings);
    ~PtslChannel();
    PtslChannel(const PtslChannel &) = delete;
    PtslChannel &operator=(const PtslChannel &) = delete;

    // Starts the unary call "/ptsl.PTSL/SendGrpcRequest" with default call
    // options. The future finishes once, with the reply or the call's status.
    QFuture<PtslCallResult> call(const ptsl::Request &request);

    // Refuses further calls (they fail as unavailable); calls in flight go on.
    void shutDown();
    bool isShutDown() const { return m_shutDown; }
    // Calls started and not yet answered.
    QList<QFuture<PtslCallResult>> callsInFlight() const;
    // Closes the connections of a channel that is shut down: at once, or for
    // a call gRPC still holds, on the event loop once it has let go. Never
    // blocks.
    void release();

private:
    struct Transport;
    std::shared_ptr<Transport> transportForCall();
    std::shared_ptr<Transport> openTransport() const;
    void releaseFinishedTransports();
    std::vector<std::shared_ptr<Transport>> allTransports() const;
    // Drops the transports whose calls are all gone and looks at the others
    // again on the event loop.
    static void releaseWhenIdle(std::vector<std::shared_ptr<Transport>> transports);

    Settings m_settings;
    std::shared_ptr<Transport> m_current;
    // Replaced transports whose calls may still be in flight. A gRPC
    // channel must outlive the calls made on it, so they are released here,
    // on the event loop, once their last call has finished.
    std::vector<std::shared_ptr<Transport>> m_retired;
    bool m_shutDown = false;
};

} // namespace velto
