#pragma once

#include <QByteArray>
#include <QString>

namespace velto {

// The socket on which the running program listens for later launches: a
// Unix domain socket of its own, in the temporary folder. The program
// claims it before its window shows, so that a later launch hands over
// without showing one; the App library's SingleInstance then serves it.

// "velto-", the user's id and a digest of the home folder.
QString defaultInstanceName();

// The socket's file for a name: the name in the temporary folder (a name
// that is a path stays as it is).
QString instanceSocketPath(const QString &name);

// What claiming the socket found.
struct InstanceClaim {
    // Listening (non-blocking, close-on-exec), or -1.
    int fd = -1;
    // The socket's file, removed again by whoever serves it.
    QByteArray path;
    // Another instance answers (or is busy answering) on it.
    bool taken = false;
    // Why no socket could be claimed although nobody else holds it; the
    // program then runs on as the only instance it knows of.
    QString problem;
};

// Binds and listens on the socket's file, readable and writable by this user
// only. A file left by a program that did not end cleanly (nobody answers
// on it) is replaced.
InstanceClaim claimInstanceSocket(const QString &path);

// Closes a claimed socket and removes its file (a program that ends before
// anything serves it).
void releaseInstanceSocket(InstanceClaim &claim);

// 0 when `fd` connected to the socket's file, otherwise the error (EAGAIN:
// someone listens but its queue is full).
int connectInstanceSocket(int fd, const QByteArray &path);

// A new socket for the instance's file: non-blocking, close-on-exec.
int newInstanceSocket();

} // namespace velto
