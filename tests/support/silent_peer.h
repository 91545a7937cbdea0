/*
 * Listens on a free loopback port and keeps accepted sockets open without replying, so a client
 * given url() connects and then waits.
 */
#pragma once

#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

namespace velto::test {

// A loopback peer that takes connections and never answers.
class SilentPeer {
public:
    SilentPeer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        // Runs from the event loop, so connections() lags until events are processed.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(&m_server);
                ++m_connections;
            }
        });
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The path needs its leading slash: on port 5000, "a" would run into "5000a".
    QUrl url(const QString &path) const { return QUrl(baseUrl() + path); }
    // Connections taken so far.
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

} // namespace velto::test
