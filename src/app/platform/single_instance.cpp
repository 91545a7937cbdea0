#include "platform/single_instance.h"

#include "core/logging/log.h"
#include "core/utils/json.h"
#include "platform/deep_link_stream.h"
#include "platform/window_control.h"

#include <QPointer>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <qcoro/qcorolocalsocket.h>

#include <chrono>
#include <unistd.h>

namespace velto {

namespace {
const QByteArray kAck = "ok\n";
} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_name(std::move(serverName))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultServerName()
{
    // One instance per user and home folder: a program started with another
    // HOME keeps its own preferences and log, and so runs on its own.
    const QByteArray home = QDir::homePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("velto-") + QString::number(::getuid()) + u'-' + QString::fromLatin1(digest);
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

bool SingleInstance::otherInstanceAnswers() const
{
    QLocalSocket probe;
    probe.connectToServer(m_name);
    const bool answers = probe.waitForConnected(500);
    probe.abort();
    return answers;
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    if (otherInstanceAnswers())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket file left behind by a program that did not end cleanly.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            logDebug(QStringLiteral("Could not listen for later launches: ") + m_server->errorString());
            return true; // run on as the only instance we know of
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessageBytes)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kMaxMessageBytes).trimmed();
            const auto message = json::tryParse(line);
            QString link;
            if (message && message->is_object())
                link = json::stringOr(*message, "link", QString());
            socket->write(kAck);
            socket->flush();
            socket->disconnectFromServer();
            emit activationRequested(link);
        });
    }
}

QCoro::Task<bool> SingleInstance::sendToRunning(QString link, int timeoutMs)
{
    QLocalSocket socket;
    auto coro = qCoro(socket);
    const auto limit = std::chrono::milliseconds(timeoutMs);
    const bool connected = co_await coro.connectToServer(m_name, QIODevice::ReadWrite, limit);
    if (!connected)
        co_return false;
    Json message = Json::object();
    message["link"] = link;
    socket.write(json::dumpBytes(message) + '\n');
    QByteArray answer;
    while (!answer.contains('\n')) {
        const QByteArray part = co_await coro.readLine(16, limit);
        if (part.isEmpty())
            break;
        answer += part;
    }
    co_return answer == kAck;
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
