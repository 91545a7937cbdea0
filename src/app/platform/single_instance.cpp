#include "platform/single_instance.h"

#include "core/logging/log.h"
#include "core/utils/delay.h"
#include "core/utils/json.h"
#include "platform/deep_link_stream.h"
#include "platform/fd_ready.h"
#include "platform/window_control.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velto {

namespace {

const QByteArray kInstanceAck = "ok\n";

// A later launch that the busy or full socket turned away is asked again
// after this long, until its limit.
constexpr int kInstanceRetryMs = 20;

bool instanceAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

int instanceSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// 0 when connected, otherwise the error (EAGAIN: someone listens but its
// queue is full).
int connectInstance(int fd, const QByteArray &path)
{
    sockaddr_un address;
    if (!instanceAddress(path, &address))
        return ENAMETOOLONG;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return 0;
    return errno;
}

// One later launch's connection to the running instance: reads its line,
// answers, closes.
class InstanceVisit : public QObject {
public:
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
        m_limit.start(limitMs);
    }
    ~InstanceVisit() override { end(); }

private:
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
        if (newline < 0 || newline >= SingleInstance::kMaxMessageBytes) {
            // Gone before a whole line, or a line beyond the bound.
            end();
            deleteLater();
            return;
        }
        const QByteArray line = m_buffer.left(newline).trimmed();
        const auto message = json::tryParse(line);
        QString link;
        if (message && message->is_object())
            link = json::stringOr(*message, "link", QString());
        ::send(m_fd, kInstanceAck.constData(), size_t(kInstanceAck.size()), MSG_NOSIGNAL);
        end();
        deleteLater();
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

QString SingleInstance::defaultServerName()
{
    // One instance per user and home folder: a program started with another
    // HOME keeps its own preferences and log, and so runs on its own.
    const QByteArray home = QDir::homePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("velto-") + QString::number(::getuid()) + u'-' + QString::fromLatin1(digest);
}

QString SingleInstance::socketPath(const QString &serverName)
{
    if (serverName.startsWith(u'/'))
        return serverName;
    return QDir::cleanPath(QDir::tempPath()) + u'/' + serverName;
}

bool SingleInstance::isListening() const { return m_listener >= 0; }

void SingleInstance::close()
{
    if (m_listener < 0)
        return;
    delete m_accept;
    m_accept = nullptr;
    ::close(m_listener);
    m_listener = -1;
    ::unlink(m_boundPath.constData());
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    const QByteArray path = QFile::encodeName(socketPath(m_name));
    sockaddr_un address;
    if (!instanceAddress(path, &address)) {
        logDebug(QStringLiteral("Could not listen for later launches: the socket's path is too long"), LogLevel::error);
        return true; // run on as the only instance we know of
    }
    const int fd = instanceSocket();
    if (fd < 0) {
        logDebug(QStringLiteral("Could not listen for later launches: ") + QString::fromLocal8Bit(std::strerror(errno)), LogLevel::error);
        return true;
    }
    int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        const int probe = instanceSocket();
        const int refused = probe < 0 ? errno : connectInstance(probe, path);
        if (probe >= 0)
            ::close(probe);
        if (refused == 0 || refused == EAGAIN) {
            ::close(fd);
            return false; // the running instance answers (or is busy answering)
        }
        // A socket file left behind by a program that did not end cleanly.
        ::unlink(path.constData());
        bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    // Only this user may connect: the rights are taken from everyone else
    // before the socket accepts anything.
    if (bound != 0 || ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        logDebug(QStringLiteral("Could not listen for later launches: ") + QString::fromLocal8Bit(std::strerror(errno)), LogLevel::error);
        if (bound == 0)
            ::unlink(path.constData());
        ::close(fd);
        return true;
    }
    m_listener = fd;
    m_boundPath = path;
    m_accept = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_accept, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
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
    const QDeadlineTimer deadline(timeoutMs);
    int fd = instanceSocket();
    if (fd < 0)
        co_return false;
    // A running instance whose queue is full answers a moment later.
    int error = connectInstance(fd, path);
    while (error == EAGAIN && !deadline.hasExpired()) {
        co_await delay(kInstanceRetryMs);
        error = connectInstance(fd, path);
    }
    if (error != 0) {
        ::close(fd);
        co_return false;
    }

    Json message = Json::object();
    message["link"] = link;
    const QByteArray out = json::dumpBytes(message) + '\n';
    qsizetype sent = 0;
    while (sent < out.size()) {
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
    co_return answer == kInstanceAck;
}

void forwardLaterLaunches(SingleInstance &instance, WindowControl *control, DeepLinkStream &stream)
{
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
