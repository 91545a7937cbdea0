#pragma once

#include "ptsl_envelope.pb.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QString>

#include <coroutine>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QTimer;

namespace velto {

// What one call brought back. Filled on a gRPC thread and handed to the event
// loop through a QFuture; it holds plain values only, no Qt object.
struct PtslCallResult {
    int statusCode = 0; // grpc::StatusCode; 0 is OK
    std::string statusMessage;
    ptsl::Response response;
};

// Hands the end of one call to the coroutine that waits for it: the gRPC
// thread that completes the call posts one queued invocation to the event
// loop, which resumes the coroutine; a timer on the event loop resumes it
// instead when the limit passes first. Whichever comes first resumes it,
// once; a waiting coroutine that is destroyed is never resumed.
class PtslWakeup : public std::enable_shared_from_this<PtslWakeup> {
public:
    ~PtslWakeup();

    // On the gRPC thread, once the call's result is stored.
    void finished();

    struct Awaiter {
        std::shared_ptr<PtslWakeup> wakeup;
        int limitMs = 0;
        bool suspended = false;
        ~Awaiter();
        bool await_ready() const;
        bool await_suspend(std::coroutine_handle<> handle);
        // True when the call finished, false when the limit passed first.
        bool await_resume() const;
    };
    // Waits on the event loop; `limitMs` is already paced.
    Awaiter wait(int limitMs) { return Awaiter{shared_from_this(), limitMs}; }

private:
    void resume(bool timedOut); // event loop only

    std::mutex m_mutex;
    bool m_finished = false;
    std::coroutine_handle<> m_handle;
    // Event loop only.
    bool m_resumed = false;
    bool m_timedOut = false;
    QTimer *m_timer = nullptr;
};

// The connection to Pro Tools' scripting service: plain-text HTTP/2 to one
// address, idle connections closed after the idle time-out, and a transport
// connection that has been in use for longer than the connection lifetime
// replaced by a fresh one when the next call starts (its calls in flight
// finish on the old one).
//
// Threading: `call` is made on the event loop. Creating a gRPC channel,
// connecting it (its first call), cancelling calls and letting a channel go
// happen on the PTSL worker (ptsl_worker.h), so the event loop never waits
// for gRPC to start, connect or wind down; once a channel has answered, its
// calls start on the event loop directly. gRPC completes the call on one of
// its own threads; that thread only stores the result in the call's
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
    // options. The future finishes once, with the reply or the call's status;
    // then `wakeup`, when given, is told.
    QFuture<PtslCallResult> call(const ptsl::Request &request, std::shared_ptr<PtslWakeup> wakeup = nullptr);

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
    // Hands the transports' last references to the PTSL worker.
    static void dispose(std::vector<std::shared_ptr<Transport>> transports);
    static void cancelOnWorker(const std::shared_ptr<Transport> &transport);

    Settings m_settings;
    std::shared_ptr<Transport> m_current;
    // Replaced transports whose calls may still be in flight. A gRPC
    // channel must outlive the calls made on it, so they are released here,
    // on the event loop, once their last call has finished.
    std::vector<std::shared_ptr<Transport>> m_retired;
    bool m_shutDown = false;
};

} // namespace velto
