#pragma once

#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace velto {

// How long a request of the shared manager may go without a byte moving
// before it ends with a time-out, unless the request sets its own limit.
inline constexpr int kDefaultTransferLimitMs = 30000;

// The one network access manager of the process, created on first use. Its
// default transfer limit is kDefaultTransferLimitMs, scaled like every limit
// (pacedLimitMs).
QNetworkAccessManager &networkManager();

// Gives the request a transfer limit of its own (scaled by pacedLimitMs): a
// transfer in which no byte moves for that long ends with a time-out.
void setTransferLimit(QNetworkRequest &request, int ms);

// True when a finished reply ended because its transfer limit passed. Qt
// aborts such a reply; the only other abort of a reply (at quit) ends the
// waiting work with WorkEnded before any caller reads the error.
bool timedOut(const QNetworkReply &reply);

// Deletes a reply through the event loop: the reply may be ended from inside
// its own signal (abort at quit emits finished before it returns).
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const;
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Waits until the reply has finished. A reply aborted because the program
// quits (see abortRunningReplies) ends the waiting work with WorkEnded
// instead of going on as a failed request.
QCoro::Task<void> awaitReply(QNetworkReply *reply);

// Aborts every reply of the shared manager still running; each awaiting
// coroutine ends with WorkEnded. True when any was running. For the quit.
bool abortRunningReplies();

// True when something accepts a TCP connection on the loopback port within
// `timeoutMs` (the connection is closed at once).
QCoro::Task<bool> loopbackPortOpen(quint16 port, int timeoutMs = 1000);

// Destroys the shared manager (and so its connection thread) now, while the
// application object exists; a later networkManager() makes a new one. For
// the quit, after abortRunningReplies.
void closeNetworkManager();

} // namespace velto
