#pragma once

// The connection to Pro Tools' scripting service lives in its own library,
// libVeltoPtsl (gRPC and protobuf with it), which the App library does not
// link: it is opened at the first PTSL call, so a start that never talks to
// Pro Tools loads none of it.

#include "core/daw/ptsl/ptsl_messages.h"
#include "core/daw/ptsl/ptsl_wakeup.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <memory>

namespace velto {

class PtslWorker;

// One channel to the scripting service: plain-text HTTP/2 to one address,
// idle connections closed after the idle time-out, and a transport
// connection that has been in use for longer than the connection lifetime
// replaced by a fresh one when the next call starts (its calls in flight
// finish on the old one).
//
// Threading: `call` is made on the event loop. The transport completes the
// call on one of its own threads; that thread only stores the result in the
// call's QPromise and tells the wake-up. Every reaction to a reply (and
// every Qt object) stays on the event loop.
class PtslTransport {
public:
    struct Settings {
        QString address;
        int connectionLifetimeMs = 10'000; // real durations; the channel paces them
        int idleTimeoutMs = 300'000;
        // Where gRPC's start and wind-down run (ptsl_worker.h); required.
        std::shared_ptr<PtslWorker> worker{};
    };

    virtual ~PtslTransport() = default;

    // Starts the unary call "/ptsl.PTSL/SendGrpcRequest". With a deadline
    // (milliseconds from now, already paced; 0 for none) gRPC ends the call
    // with DEADLINE_EXCEEDED when it passes and Pro Tools is told so. The
    // future finishes once, with the reply or the call's status; then
    // `wakeup`, when given, is told.
    virtual QFuture<PtslCallResult> call(const PtslRequest &request, std::shared_ptr<PtslWakeup> wakeup,
                                         int deadlineMs) = 0;
    // Cancels the call started with `wakeup` when it still runs: gRPC ends it
    // at once with CANCELLED (its future finishes) and tells Pro Tools.
    virtual void cancel(const std::shared_ptr<PtslWakeup> &wakeup) = 0;

    // Refuses further calls (they fail as unavailable); calls in flight go on.
    virtual void shutDown() = 0;
    virtual bool isShutDown() const = 0;
    // Calls started and not yet answered.
    virtual QList<QFuture<PtslCallResult>> callsInFlight() const = 0;
    // Closes the connections of a channel that is shut down: at once, or for
    // a call the transport still holds, on the event loop once it has let
    // go. Never blocks.
    virtual void release() = 0;
};

// The library's entry: makes a channel, or returns null when the library
// was built for another version of this interface.
inline constexpr int kPtslTransportInterface = 3;
inline constexpr const char *kPtslTransportLibrary = "VeltoPtsl";
inline constexpr const char *kPtslTransportEntry = "veltoOpenPtslTransport";
using PtslTransportEntry = PtslTransport *(*)(int interfaceVersion, const PtslTransport::Settings *settings);

// Opens a channel through the library, loading it at the first call.
// Throws PtslLibraryError (ptsl_errors.h) when the library is missing,
// cannot be loaded or does not fit.
std::unique_ptr<PtslTransport> openPtslTransport(const PtslTransport::Settings &settings);

} // namespace velto
