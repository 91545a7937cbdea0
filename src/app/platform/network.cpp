#include "platform/network.h"

#include "core/utils/delay.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QDeadlineTimer>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcoronetworkreply.h>

namespace velto {

namespace {
QPointer<QNetworkAccessManager> &manager()
{
    static QPointer<QNetworkAccessManager> instance;
    return instance;
}

// Set while replies are aborted for the quit; their waiters resume inside
// abort() and see it.
bool g_abortingForQuit = false;
} // namespace

QNetworkAccessManager &networkManager()
{
    QPointer<QNetworkAccessManager> &instance = manager();
    if (!instance) {
        instance = new QNetworkAccessManager(QCoreApplication::instance());
        // Peers of this program are local services and one hosted backend;
        // no proxy sits between them.
        instance->setProxy(QNetworkProxy::NoProxy);
    }
    // Set at every use, so that a pace set after the manager was made holds.
    instance->setTransferTimeout(pacedLimitMs(kDefaultTransferLimitMs));
    return *instance;
}

void setTransferLimit(QNetworkRequest &request, int ms) { request.setTransferTimeout(pacedLimitMs(ms)); }

bool timedOut(const QNetworkReply &reply)
{
    return reply.error() == QNetworkReply::TimeoutError || reply.error() == QNetworkReply::OperationCanceledError;
}

void ReplyDeleter::operator()(QNetworkReply *reply) const
{
    if (reply)
        reply->deleteLater();
}

QCoro::Task<void> awaitReply(QNetworkReply *reply)
{
    co_await reply;
    if (g_abortingForQuit && reply->error() == QNetworkReply::OperationCanceledError)
        throw WorkEnded();
}

bool abortRunningReplies()
{
    if (!manager())
        return false;
    bool any = false;
    g_abortingForQuit = true;
    const auto replies = manager()->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (const QPointer<QNetworkReply> reply : replies) {
        if (reply && reply->isRunning()) {
            any = true;
            reply->abort();
        }
    }
    g_abortingForQuit = false;
    return any;
}

QCoro::Task<bool> loopbackPortOpen(quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    QDeadlineTimer deadline(timeoutMs);
    // Settled by a connection, a refusal (back to unconnected) or the limit.
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState &&
           !deadline.hasExpired()) {
        co_await qCoro(&socket, &QAbstractSocket::stateChanged,
                       std::chrono::milliseconds(std::max<qint64>(1, deadline.remainingTime())));
    }
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    co_return connected;
}

void closeNetworkManager() { delete manager().data(); }

} // namespace velto
