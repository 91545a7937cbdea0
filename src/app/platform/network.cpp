#include "platform/network.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/program_library.h"
#include "platform/fd_ready.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velto {

namespace {

// Every call alive, oldest first (the event loop's thread only).
QList<HttpCall *> &liveCalls()
{
    static QList<HttpCall *> calls;
    return calls;
}

// The transport of the library last opened, and the reason last logged
// when it could not be.
struct NetTransportState {
    HttpTransport *transport = nullptr;
    QString loggedProblem;
};

NetTransportState &netTransportState()
{
    static NetTransportState state;
    return state;
}

// The library is asked for on every request: once open it stays loaded and
// the ask costs a table look-up; one that cannot be opened fails each
// request with the reason, and is opened by the first request after it is
// in place.
HttpTransport *netTransport(QString *problem)
{
    NetTransportState &state = netTransportState();
    HttpTransport *transport = makeFromProgramLibrary<HttpTransport, NetTransportEntry>(
        QString::fromLatin1(kNetLibrary), kNetTransportEntry, kNetInterface, *problem);
    if (transport) {
        state.transport = transport;
        state.loggedProblem.clear();
    } else if (*problem != state.loggedProblem) {
        // Once per reason, not once per request.
        state.loggedProblem = *problem;
        logDebug(QStringLiteral("The network cannot be used: ") + *problem, LogLevel::error);
    }
    return transport;
}

// Stands for a call that cannot start (the network library cannot be
// opened, a header would break the request): it fails from the event loop,
// as a transfer that could not start would.
class FailedCall : public HttpCall {
public:
    FailedCall(QUrl url, QString problem, HttpFailure failure = HttpFailure::failed) : HttpCall(std::move(url))
    {
        QTimer::singleShot(0, this, [this, problem, failure] {
            HttpReply reply;
            reply.failure = failure;
            reply.errorText = problem;
            reply.errorName = QStringLiteral("UnknownNetworkError");
            finish(std::move(reply));
        });
    }

protected:
    void abortTransfer() override {}
};

} // namespace

void setTransferLimit(HttpRequest &request, int ms) { request.transferLimitMs = pacedLimitMs(ms); }

HttpCall::HttpCall(QUrl url) : m_url(std::move(url)) { liveCalls().append(this); }

HttpCall::~HttpCall() { liveCalls().removeOne(this); }

void HttpCall::abort()
{
    if (m_finished)
        return;
    abortTransfer();
    if (!m_finished) {
        HttpReply reply;
        reply.failure = HttpFailure::aborted;
        reply.errorText = QStringLiteral("Operation canceled");
        reply.errorName = QStringLiteral("OperationCanceledError");
        finish(std::move(reply));
    }
}

void HttpCall::finish(HttpReply reply)
{
    if (m_finished)
        return;
    m_reply = std::move(reply);
    m_finished = true;
    emit finished();
}

void HttpCallDeleter::operator()(HttpCall *call) const
{
    if (call)
        call->deleteLater();
}

bool isPlainHeaderText(const QByteArray &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
}

bool isHttpsOrLoopbackAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host()));
}

HttpCallPtr startHttp(HttpRequest request)
{
    for (const auto &[name, value] : request.headers)
        if (name.isEmpty() || !isPlainHeaderText(name) || !isPlainHeaderText(value))
            return HttpCallPtr(new FailedCall(
                request.url, QStringLiteral("The header \"%1\" holds a control character; nothing was sent")
                                 .arg(QString::fromUtf8(name).simplified())));
    QString problem;
    HttpTransport *net = netTransport(&problem);
    if (!net)
        return HttpCallPtr(new FailedCall(request.url, problem, HttpFailure::unavailable));
    const int limit = request.transferLimitMs.value_or(pacedLimitMs(kDefaultTransferLimitMs));
    return HttpCallPtr(net->start(request, limit));
}

namespace {

// Resumes the waiting coroutine inside the call's `finished`: work ended at
// quit unwinds before abortRunningReplies returns. Kept in a named local, so
// that a frame destroyed while it waits leaves no connection behind.
class CallEnd {
public:
    explicit CallEnd(HttpCall *ending) : m_call(ending) {}
    CallEnd(const CallEnd &) = delete;
    CallEnd &operator=(const CallEnd &) = delete;
    ~CallEnd() { QObject::disconnect(m_connection); }

    struct Awaiter {
        CallEnd *end;
        bool await_ready() const noexcept { return end->m_call->isFinished(); }
        void await_suspend(std::coroutine_handle<> waiting) { end->suspend(waiting); }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    void suspend(std::coroutine_handle<> waiting)
    {
        m_connection = QObject::connect(m_call, &HttpCall::finished, m_call, [this, waiting] {
            QObject::disconnect(m_connection);
            waiting.resume();
        });
    }

    HttpCall *m_call;
    QMetaObject::Connection m_connection;
};

} // namespace

QCoro::Task<void> awaitCall(HttpCall *call)
{
    CallEnd end(call);
    co_await end.wait();
    if (call->endedForQuit())
        throw WorkEnded();
}

QCoro::Task<HttpReply> sendHttp(HttpRequest request)
{
    const HttpCallPtr call = startHttp(std::move(request));
    co_await awaitCall(call.get());
    co_return call->reply();
}

QList<HttpCall *> runningHttpCalls()
{
    QList<HttpCall *> running;
    for (HttpCall *call : liveCalls())
        if (!call->isFinished())
            running.append(call);
    return running;
}

bool abortRunningReplies()
{
    bool any = false;
    const auto calls = runningHttpCalls();
    QList<QPointer<HttpCall>> watched(calls.begin(), calls.end());
    for (const QPointer<HttpCall> &call : watched) {
        if (call && !call->isFinished()) {
            any = true;
            call->m_endedForQuit = true;
            call->abort();
        }
    }
    return any;
}

void closeNetworkManager()
{
    if (HttpTransport *net = netTransportState().transport)
        net->close();
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QString text = host;
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    const QByteArray bytes = text.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, bytes.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, bytes.constData(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

QCoro::Task<bool> loopbackPortOpen(quint16 port, int timeoutMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        co_return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        // Settled when the socket becomes writable (connected or refused),
        // or by the limit.
        FdReady writable(fd, QSocketNotifier::Write, timeoutMs);
        const bool settled = co_await writable.wait();
        int error = 0;
        socklen_t length = sizeof error;
        connected = settled && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    co_return connected;
}

} // namespace velto
