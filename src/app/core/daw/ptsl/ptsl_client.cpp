#include "core/daw/ptsl/ptsl_client.h"

#include "core/daw/ptsl/ptsl_errors.h"
#include "core/daw/ptsl/ptsl_reply.h"
#include "core/daw/ptsl/ptsl_worker.h"
#include "core/utils/delay.h"


#include <qcoro/qcorofuture.h>

namespace velto {

namespace {
const QString kNotConnected = QStringLiteral("Not connected. Call connect() first.");

TimeoutError timeoutOf(PtslCommand command, int timeoutMs)
{
    return TimeoutError(QStringLiteral("PTSL timeout after %1s for command %2")
                            .arg(timeoutMs / 1000)
                            .arg(commandName(command)));
}
} // namespace

PtslClient::PtslClient(const QString &address, std::shared_ptr<PtslWorker> worker)
    : m_settings{address, kConnectionLifetimeMs, kIdleTimeoutMs,
                 worker ? std::move(worker) : std::make_shared<PtslWorker>()}
{
}

PtslClient::~PtslClient() = default;

PtslTransport &PtslClient::channel()
{
    if (!m_channel)
        m_channel = openPtslTransport(m_settings);
    return *m_channel;
}

PtslRequest PtslClient::makeEnvelope(PtslCommand command, const std::optional<Json> &body) const
{
    requireSession();
    PtslRequest request;
    request.command = command;
    request.version = kVersion;
    request.sessionId = m_sessionId->toStdString();
    if (body)
        request.bodyJson = json::dumpText(*body);
    return request;
}

void PtslClient::requireSession() const
{
    if (!m_sessionId)
        throw StateError(kNotConnected);
}

QCoro::Task<PtslResponse> PtslClient::sendRequest(PtslRequest request, int timeoutMs)
{
    // A closed client that never sent anything has no channel to refuse the
    // call: it fails as a shut-down channel would, without loading one.
    if (m_closed && !m_channel) {
        PtslCallResult refused;
        refused.statusCode = kPtslStatusUnavailable;
        refused.statusMessage = "Channel shutting down.";
        throw PtslTransportError(refused.statusCode, transportErrorText(refused));
    }
    // The reply is delivered on a transport thread into the future, which
    // then resumes this coroutine on the event loop through the wake-up.
    // The limit goes with the call as its gRPC deadline too, so that Pro
    // Tools learns that nobody waits any more.
    const int limitMs = pacedLimitMs(timeoutMs);
    ++m_callsInFlight;
    struct InFlight {
        int &count;
        ~InFlight() { --count; }
    } inFlight{m_callsInFlight};
    auto wakeup = std::make_shared<PtslWakeup>();
    QFuture<PtslCallResult> reply = channel().call(request, wakeup, limitMs);
    bool finished = false;
    try {
        finished = co_await wakeup->wait(limitMs);
    } catch (const WorkEnded &) {
        // The quit ended the wait: the call is cancelled, and nobody waits
        // for its end any more.
        channel().cancel(wakeup);
        throw;
    }
    if (!finished) {
        // A command past its limit is cancelled, and its end awaited, before
        // the caller hears of the time-out: the next command never starts
        // while this one still runs.
        channel().cancel(wakeup);
        co_await qCoro(reply).waitForFinished();
        throw timeoutOf(request.command, timeoutMs);
    }
    PtslCallResult result = reply.result();
    if (result.statusCode == kPtslStatusDeadlineExceeded)
        throw timeoutOf(request.command, timeoutMs);
    if (result.statusCode != 0)
        throw PtslTransportError(result.statusCode, transportErrorText(result));
    co_return std::move(result.response);
}

void PtslClient::throwIfFatalError(const PtslResponse &response)
{
    if (!hasErrorJson(response))
        return;
    const std::string &text = *response.errorJson;
    const auto parsed = json::tryParse(text);
    if (!parsed || !parsed->is_object())
        return;
    const Json &error = *parsed;
    const auto errors = error.find("errors");
    if (errors == error.end() || !errors->is_array())
        return;
    for (const auto &entry : *errors) {
        if (!entry.is_object())
            continue;
        const auto warning = entry.find("is_warning");
        if (warning == entry.end() || *warning != Json(true))
            throw PtslError(QString::fromStdString(text));
    }
}

QCoro::Task<void> PtslClient::connect()
{
    PtslRequest request;
    request.command = PtslCommand::RegisterConnection;
    request.version = kVersion;
    request.bodyJson = kRegistrationBody;

    const PtslResponse response = co_await sendRequest(std::move(request));
    throwIfFatalError(response);
    const Json reply = decodeObject(response);
    const auto id = reply.find("session_id");
    if (id != reply.end() && id->is_string())
        m_sessionId = QString::fromStdString(id->get<std::string>());
    else
        m_sessionId.reset();
}

QCoro::Task<void> PtslClient::close()
{
    if (m_closed)
        co_return;
    m_closed = true;
    if (!m_channel)
        co_return; // nothing was ever sent
    // Calls in flight are answered first; then the connections close.
    m_channel->shutDown();
    for (auto &call : m_channel->callsInFlight())
        co_await qCoro(call).waitForFinished();
    m_channel->release();
}

QCoro::Task<PtslResponse> PtslClient::checked(PtslCommand command, std::optional<Json> body,
                                              int timeoutMs)
{
    PtslRequest request = makeEnvelope(command, body);
    PtslResponse response = co_await sendRequest(std::move(request), timeoutMs);
    throwIfFatalError(response);
    co_return std::move(response);
}

} // namespace velto
