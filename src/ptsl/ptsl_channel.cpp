#include "ptsl_channel.h"

#include "core/daw/ptsl/ptsl_worker.h"
#include "core/utils/delay.h"
#include "ptsl_envelope.grpc.pb.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velto {

namespace {

// Counts a call as in flight until everything of it is gone, the context
// (which holds a reference on the gRPC call) included: only then may the
// channel go, since gRPC's completion queue lives with the channels.
struct InFlightMark {
    std::shared_ptr<std::atomic<int>> counter;
    explicit InFlightMark(std::shared_ptr<std::atomic<int>> c) : counter(std::move(c)) { counter->fetch_add(1); }
    ~InFlightMark() { counter->fetch_sub(1); }
    InFlightMark(const InFlightMark &) = delete;
    InFlightMark &operator=(const InFlightMark &) = delete;
};

// Everything one call needs until gRPC completes it. Owned by the completion
// callback; the gRPC thread touches nothing else.
struct CallState {
    explicit CallState(std::shared_ptr<std::atomic<int>> counter) : inFlight(std::move(counter)) {}
    InFlightMark inFlight; // first member: released last
    grpc::ClientContext context;
    ptsl::Request request;
    ptsl::Response response;
    QPromise<PtslCallResult> promise;
    QFuture<PtslCallResult> future;
    std::shared_ptr<PtslWakeup> wakeup;
};

QFuture<PtslCallResult> failedCall(grpc::StatusCode code, const char *message)
{
    QPromise<PtslCallResult> promise;
    promise.start();
    promise.addResult(PtslCallResult{static_cast<int>(code), message, {}});
    promise.finish();
    return promise.future();
}

} // namespace

ptsl::Request wireRequest(const PtslRequest &request)
{
    ptsl::Request wire;
    auto *header = wire.mutable_header();
    header->set_command(static_cast<ptsl::CommandId>(request.command));
    header->set_version(request.version);
    if (request.sessionId)
        header->set_sessionid(*request.sessionId);
    if (request.bodyJson)
        wire.set_requestbodyjson(*request.bodyJson);
    return wire;
}

PtslResponse plainResponse(ptsl::Response &&response)
{
    PtslResponse plain;
    plain.bodyJson = std::move(*response.mutable_responsebodyjson());
    if (response.has_responseerrorjson())
        plain.errorJson = std::move(*response.mutable_responseerrorjson());
    return plain;
}

struct PtslChannel::Transport {
    // Written on the PTSL worker before `created` is set, read-only after.
    std::shared_ptr<grpc::Channel> channel;
    std::unique_ptr<ptsl::PTSL::Stub> stub;
    std::atomic<bool> created{false};
    // Set once a call on this transport has been answered: its connection
    // has been made (or has failed), and starting a call costs little again.
    std::shared_ptr<std::atomic<bool>> answered = std::make_shared<std::atomic<bool>>(false);
    // Calls handed to the worker and not yet started there.
    std::atomic<int> queuedCalls{0};
    // Calls started on this transport whose state still exists; shared with
    // the calls, which must not hold the channel itself.
    std::shared_ptr<std::atomic<int>> inFlight = std::make_shared<std::atomic<int>>(0);
    std::vector<std::weak_ptr<CallState>> calls; // event loop only
    QElapsedTimer inUseSince;                    // started with the first call

    // A call may start on the event loop once the channel exists, has been
    // answered once and no earlier call waits on the worker.
    bool startsCheaply() const
    {
        return created.load(std::memory_order_acquire) && answered->load(std::memory_order_acquire) &&
               queuedCalls.load(std::memory_order_acquire) == 0;
    }

    void cancelCalls() const
    {
        for (const auto &call : calls)
            if (auto state = call.lock())
                state->context.TryCancel();
    }

    ~Transport()
    {
        // Only when the event loop is gone (the program ends with calls in
        // flight): the owner hands a transport with calls in flight to
        // releaseWhenIdle, which never blocks. Here the callbacks, which only
        // fill their promises, are waited for, so the channel is not
        // destroyed under them.
        if (inFlight->load() == 0)
            return;
        cancelCalls();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (inFlight->load() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

namespace {
constexpr int kReleasePollMs = 5;
} // namespace

void PtslChannel::dispose(PtslWorker &worker, std::vector<std::shared_ptr<Transport>> transports)
{
    if (transports.empty())
        return;
    // Letting a gRPC channel go can take a while (its connections and
    // threads wind down): the last reference is dropped on the worker.
    worker.post([transports = std::move(transports)]() mutable { transports.clear(); });
}

void PtslChannel::cancelOnWorker(PtslWorker &worker, const std::shared_ptr<Transport> &transport)
{
    worker.post([calls = transport->calls] {
        for (const auto &call : calls)
            if (auto state = call.lock())
                state->context.TryCancel();
    });
}

void PtslChannel::releaseWhenIdle(std::shared_ptr<PtslWorker> worker,
                                  std::vector<std::shared_ptr<Transport>> transports)
{
    std::vector<std::shared_ptr<Transport>> idle;
    std::erase_if(transports, [&idle](const auto &t) {
        if (t->inFlight->load() != 0)
            return false;
        idle.push_back(t);
        return true;
    });
    dispose(*worker, std::move(idle));
    if (transports.empty())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // the destructors wait, there is no event loop to keep free
    // Looked at again on the event loop until gRPC has let go of every call;
    // the worker stays for them.
    QTimer::singleShot(kReleasePollMs, app, [worker, transports = std::move(transports)]() mutable {
        releaseWhenIdle(std::move(worker), std::move(transports));
    });
}

PtslChannel::PtslChannel(Settings settings) : m_settings(std::move(settings)) {}

PtslChannel::~PtslChannel()
{
    // Calls still in flight are cancelled; their transports go once gRPC
    // has dropped the calls, without holding up the event loop.
    auto transports = allTransports();
    m_current.reset();
    m_retired.clear();
    for (const auto &t : transports)
        if (t->inFlight->load() > 0)
            cancelOnWorker(*m_settings.worker, t);
    releaseWhenIdle(m_settings.worker, std::move(transports));
}

std::shared_ptr<PtslChannel::Transport> PtslChannel::openTransport() const
{
    auto transport = std::make_shared<Transport>();
    // Creating the channel (and, on the first channel of the process,
    // starting gRPC itself) happens on the worker.
    m_settings.worker->post([transport, address = m_settings.address.toStdString(),
                                 idleTimeoutMs = pacedMs(m_settings.idleTimeoutMs)] {
        grpc::ChannelArguments args;
        // A channel of its own connections: a replaced transport must not
        // hand its TCP connection to the next one through the shared pool.
        args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        args.SetInt(GRPC_ARG_CLIENT_IDLE_TIMEOUT_MS, idleTimeoutMs);
        transport->channel = grpc::CreateCustomChannel(address, grpc::InsecureChannelCredentials(), args);
        transport->stub = ptsl::PTSL::NewStub(transport->channel);
        transport->created.store(true, std::memory_order_release);
    });
    return transport;
}

void PtslChannel::releaseFinishedTransports()
{
    std::vector<std::shared_ptr<Transport>> finished;
    std::erase_if(m_retired, [&finished](const auto &t) {
        if (t->inFlight->load() != 0)
            return false;
        finished.push_back(t);
        return true;
    });
    dispose(*m_settings.worker, std::move(finished));
}

std::vector<std::shared_ptr<PtslChannel::Transport>> PtslChannel::allTransports() const
{
    auto all = m_retired;
    if (m_current)
        all.push_back(m_current);
    return all;
}

std::shared_ptr<PtslChannel::Transport> PtslChannel::transportForCall()
{
    releaseFinishedTransports();
    if (m_current && m_current->inUseSince.isValid()
        && m_current->inUseSince.elapsed() > pacedMs(m_settings.connectionLifetimeMs)) {
        m_retired.push_back(std::move(m_current));
        m_current.reset();
    }
    if (!m_current)
        m_current = openTransport();
    if (!m_current->inUseSince.isValid())
        m_current->inUseSince.start();
    return m_current;
}

namespace {

void startCall(ptsl::PTSL::Stub &stub, const std::shared_ptr<CallState> &state,
               std::shared_ptr<std::atomic<bool>> answered)
{
    stub.async()->SendGrpcRequest(
        &state->context, &state->request, &state->response,
        [state, answered = std::move(answered)](grpc::Status status) {
            // On a gRPC thread: hand the outcome over and touch nothing else.
            answered->store(true, std::memory_order_release);
            state->promise.addResult(PtslCallResult{static_cast<int>(status.error_code()),
                                                    status.error_message(),
                                                    plainResponse(std::move(state->response))});
            state->promise.finish();
            if (state->wakeup)
                state->wakeup->finished();
            // The call counts as in flight until gRPC drops this callback
            // and with it the state.
        });
}

} // namespace

QFuture<PtslCallResult> PtslChannel::call(const PtslRequest &request, std::shared_ptr<PtslWakeup> wakeup,
                                          int deadlineMs)
{
    if (m_shutDown) {
        QFuture<PtslCallResult> failed = failedCall(grpc::StatusCode::UNAVAILABLE, "Channel shutting down.");
        if (wakeup)
            wakeup->finished();
        return failed;
    }

    auto transport = transportForCall();
    auto state = std::make_shared<CallState>(transport->inFlight);
    state->request = wireRequest(request);
    state->wakeup = std::move(wakeup);
    if (deadlineMs > 0)
        state->context.set_deadline(std::chrono::system_clock::now() + std::chrono::milliseconds(deadlineMs));
    state->promise.start();
    state->future = state->promise.future();
    std::erase_if(transport->calls, [](const auto &c) { return c.expired(); });
    transport->calls.push_back(state);

    if (transport->startsCheaply()) {
        startCall(*transport->stub, state, transport->answered);
        return state->future;
    }
    // The first call on a channel connects it: that, and every call behind
    // it, starts on the worker, in order.
    transport->queuedCalls.fetch_add(1, std::memory_order_acq_rel);
    m_settings.worker->post([transport, state] {
        startCall(*transport->stub, state, transport->answered);
        transport->queuedCalls.fetch_sub(1, std::memory_order_acq_rel);
    });
    return state->future;
}

void PtslChannel::cancel(const std::shared_ptr<PtslWakeup> &wakeup)
{
    if (!wakeup)
        return;
    for (const auto &transport : allTransports())
        for (const auto &call : transport->calls)
            if (auto state = call.lock(); state && state->wakeup == wakeup && !state->future.isFinished()) {
                // On the worker, behind a start that may still wait there; a
                // context cancelled before its call starts cancels it then.
                m_settings.worker->post([weak = std::weak_ptr<CallState>(state)] {
                    if (auto s = weak.lock())
                        s->context.TryCancel();
                });
                return;
            }
}

void PtslChannel::shutDown() { m_shutDown = true; }

QList<QFuture<PtslCallResult>> PtslChannel::callsInFlight() const
{
    QList<QFuture<PtslCallResult>> futures;
    for (const auto &transport : allTransports())
        for (const auto &call : transport->calls)
            if (auto state = call.lock(); state && !state->future.isFinished())
                futures << state->future;
    return futures;
}

void PtslChannel::release()
{
    auto transports = allTransports();
    m_current.reset();
    m_retired.clear();
    releaseWhenIdle(m_settings.worker, std::move(transports));
}

} // namespace velto
