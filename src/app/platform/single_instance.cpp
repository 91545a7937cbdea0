/*
 * Lets a later launch of the program reach the one already running through a local socket. In the
 * running instance, listen() or adopt() takes the socket, acceptConnections() gives each accepted
 * connection its own InstanceVisit, and the link read there comes out as activationRequested,
 * which forwardLaterLaunches() ties to the link stream and the window. In the later launch,
 * sendToRunning() connects, sends one line of JSON and waits for the acknowledgement. Both ends
 * wait through the event loop, so partial reads and writes are normal and are carried over in
 * buffers or offsets.
 */
#include "platform/single_instance.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/json.h"
#include "platform/deep_link_stream.h"
#include "platform/fd_ready.h"
#include "platform/instance_socket.h"
#include "platform/window_control.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace velto {

namespace {

const QByteArray kInstanceAck = "ok\n";

// A later launch that the busy or full socket turned away is asked again
// after this long, until its limit.
constexpr int kInstanceRetryMs = 20;

// One later launch's connection to the running instance: reads its line,
// answers, closes.
class InstanceVisit : public QObject {
public:
    // The visit takes over the descriptor and is a child of the owner, so visits still open when
    // the instance goes are deleted and closed with it.
    InstanceVisit(int fd, SingleInstance *owner, std::function<void(const QString &)> arrived)
        : QObject(owner), m_fd(fd), m_readable(fd, QSocketNotifier::Read, this), m_arrived(std::move(arrived))
    {
        connect(&m_readable, &QSocketNotifier::activated, this, [this] { read(); });
        // A visitor that connects and never sends its whole line is dropped
        // after the limit, so that it holds neither a descriptor nor memory.
        const int limitMs = pacedLimitMs(SingleInstance::kVisitLimitMs);
        m_limit.setSingleShot(true);
        connect(&m_limit, &QTimer::timeout, this, [this, limitMs] {
            logDebug(QStringLiteral("A later launch connected but sent no whole request within %1 ms; "
                                    "its connection is dropped")
                         .arg(limitMs),
                     LogLevel::error);
            end();
            deleteLater();
        });
        // The limit runs from the connection and is not restarted by arriving bytes, so a visitor
        // that sends a little at a time is dropped as well.
        m_limit.start(limitMs);
    }
    ~InstanceVisit() override { end(); }

private:
    // May run more than once: the destructor calls it again after a finished visit, and the -1
    // keeps a number the system may have reused from being closed. The notifier is switched off
    // first so that it does not watch a closed descriptor.
    void end()
    {
        m_limit.stop();
        m_readable.setEnabled(false);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void read()
    {
        char chunk[4096];
        // Reads until the socket is drained, a newline arrives or the bound is passed. What came
        // so far stays in m_buffer, so a line split over several activations is joined.
        for (;;) {
            const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
            if (got > 0) {
                m_buffer.append(chunk, got);
                if (m_buffer.contains('\n') || m_buffer.size() > SingleInstance::kMaxMessageBytes)
                    break;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return; // more to come
            break; // the end of the stream, or a failure
        }
        const qsizetype newline = m_buffer.indexOf('\n');
        // The newline counts towards the bound: at index 65535 it is accepted, at 65536 the line
        // is refused.
        if (newline < 0 || newline >= SingleInstance::kMaxMessageBytes) {
            // Gone before a whole line, or a line beyond the bound.
            end();
            // Deferred because this runs inside the signal of m_readable, a member that an
            // immediate delete would destroy while it is still emitting.
            deleteLater();
            return;
        }
        const QByteArray line = m_buffer.left(newline).trimmed();
        const auto message = json::tryParse(line);
        // Stays empty when the line is no JSON object or has no link. The visit is still
        // acknowledged and reported, so the window is shown all the same.
        QString link;
        if (message && message->is_object())
            link = json::stringOr(*message, "link", QString());
        ::send(m_fd, kInstanceAck.constData(), size_t(kInstanceAck.size()), MSG_NOSIGNAL);
        end();
        deleteLater();
        // Comes last, so that the later launch has its answer and is not kept waiting by whatever
        // the handler does.
        m_arrived(link);
    }

    int m_fd;
    QSocketNotifier m_readable;
    QTimer m_limit;
    QByteArray m_buffer;
    std::function<void(const QString &)> m_arrived;
};

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_name(std::move(serverName))
{
}

SingleInstance::~SingleInstance() { close(); }

QString SingleInstance::defaultServerName() { return defaultInstanceName(); }

QString SingleInstance::socketPath(const QString &serverName) { return instanceSocketPath(serverName); }

bool SingleInstance::isListening() const { return m_claim.fd >= 0; }

void SingleInstance::close()
{
    if (!isListening())
        return;
    // The notifier goes before the socket it watches is released.
    delete m_accept;
    m_accept = nullptr;
    releaseInstanceSocket(m_claim);
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    return adopt(claimInstanceSocket(socketPath(m_name)));
}

// Takes over the claim's descriptor. False means only that another instance holds the name; a
// failure to get a socket still returns true.
bool SingleInstance::adopt(const InstanceClaim &claim)
{
    if (claim.taken)
        return false;
    if (claim.fd < 0) {
        if (!claim.problem.isEmpty())
            logDebug(QStringLiteral("Could not listen for later launches: ") + claim.problem, LogLevel::error);
        return true; // run on as the only instance we know of
    }
    if (isListening()) {
        ::close(claim.fd); // served already; the file is the one it serves
        return true;
    }
    m_claim = claim;
    m_accept = new QSocketNotifier(claim.fd, QSocketNotifier::Read, this);
    connect(m_accept, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        // Non-blocking, because InstanceVisit::read() loops until EAGAIN and would otherwise stall
        // the event loop; close-on-exec, so that programs started from here do not inherit the
        // connection.
        const int fd = ::accept4(m_claim.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        QPointer<SingleInstance> self(this);
        new InstanceVisit(fd, this, [self](const QString &link) {
            if (self)
                emit self->activationRequested(link);
        });
    }
}

QCoro::Task<bool> SingleInstance::sendToRunning(QString link, int timeoutMs)
{
    const QByteArray path = QFile::encodeName(socketPath(m_name));
    // One deadline spans connecting, sending and reading: if connecting took 2900 of 3000 ms,
    // about 100 ms remain for the rest.
    const QDeadlineTimer deadline(timeoutMs);
    int fd = newInstanceSocket();
    if (fd < 0)
        co_return false;
    // A running instance whose queue is full answers a moment later.
    int error = connectInstanceSocket(fd, path);
    // Only a full queue is worth another try; other errors end the attempt at once.
    while (error == EAGAIN && !deadline.hasExpired()) {
        co_await delay(kInstanceRetryMs);
        error = connectInstanceSocket(fd, path);
    }
    if (error != 0) {
        ::close(fd);
        co_return false;
    }

    Json message = Json::object();
    message["link"] = link;
    // JSON escapes a line break inside the link, so the newline added here is the only one and
    // marks the end of the request.
    const QByteArray out = json::dumpBytes(message) + '\n';
    qsizetype sent = 0;
    while (sent < out.size()) {
        // The socket may take only part of the data, so the next round goes on from the offset.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(fd, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !deadline.hasExpired()) {
            FdReady writable(fd, QSocketNotifier::Write, int(deadline.remainingTime()));
            if (co_await writable.wait())
                continue;
        }
        ::close(fd);
        co_return false;
    }

    QByteArray answer;
    // The answer may come in pieces, such as "ok" and then the newline. The size bound ends the
    // loop for a peer that sends something else.
    while (!answer.contains('\n') && answer.size() < 16) {
        char chunk[16];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            answer.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !deadline.hasExpired()) {
            FdReady readable(fd, QSocketNotifier::Read, int(deadline.remainingTime()));
            if (co_await readable.wait())
                continue;
        }
        break;
    }
    ::close(fd);
    // The match is exact, so a connection closed early, a timeout or extra bytes all count as not
    // acknowledged.
    co_return answer == kInstanceAck;
}

void forwardLaterLaunches(SingleInstance &instance, WindowControl *control, DeepLinkStream &stream)
{
    // Guarded pointers, since the instance may outlive the window control or the stream. The link
    // is delivered first and does not depend on the window: before its first show, reopen() does
    // nothing but the link still arrives.
    QPointer<WindowControl> window(control);
    QPointer<DeepLinkStream> links(&stream);
    QObject::connect(&instance, &SingleInstance::activationRequested, &instance,
                     [window, links](const QString &link) {
                         if (links)
                             links->deliver(link);
                         if (window)
                             window->reopen();
                     });
}

} // namespace velto
