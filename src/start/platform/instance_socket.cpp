#include "platform/instance_socket.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velto {

namespace {
bool instanceAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

QString lastError() { return QString::fromLocal8Bit(std::strerror(errno)); }
} // namespace

QString defaultInstanceName()
{
    // One instance per user and home folder: a program started with another
    // HOME keeps its own preferences and log, and so runs on its own.
    const QByteArray home = QDir::homePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("velto-") + QString::number(::getuid()) + u'-' + QString::fromLatin1(digest);
}

QString instanceSocketPath(const QString &name)
{
    if (name.startsWith(u'/'))
        return name;
    return QDir::cleanPath(QDir::tempPath()) + u'/' + name;
}

int newInstanceSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

int connectInstanceSocket(int fd, const QByteArray &path)
{
    sockaddr_un address;
    if (!instanceAddress(path, &address))
        return ENAMETOOLONG;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return 0;
    return errno;
}

InstanceClaim claimInstanceSocket(const QString &socketPath)
{
    InstanceClaim claim;
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address;
    if (!instanceAddress(path, &address)) {
        claim.problem = QStringLiteral("the socket's path is too long");
        return claim;
    }
    const int fd = newInstanceSocket();
    if (fd < 0) {
        claim.problem = lastError();
        return claim;
    }
    int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        const int probe = newInstanceSocket();
        const int refused = probe < 0 ? errno : connectInstanceSocket(probe, path);
        if (probe >= 0)
            ::close(probe);
        if (refused == 0 || refused == EAGAIN) {
            ::close(fd);
            claim.taken = true; // the running instance answers (or is busy answering)
            return claim;
        }
        // A socket file left behind by a program that did not end cleanly.
        ::unlink(path.constData());
        bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    // Only this user may connect: the rights are taken from everyone else
    // before the socket accepts anything.
    if (bound != 0 || ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        claim.problem = lastError();
        if (bound == 0)
            ::unlink(path.constData());
        ::close(fd);
        return claim;
    }
    claim.fd = fd;
    claim.path = path;
    return claim;
}

void releaseInstanceSocket(InstanceClaim &claim)
{
    if (claim.fd < 0)
        return;
    ::close(claim.fd);
    ::unlink(claim.path.constData());
    claim.fd = -1;
}

} // namespace velto
