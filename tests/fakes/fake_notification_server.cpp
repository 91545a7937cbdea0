/*
 * Runs a private dbus-daemon and registers this object on it as the notification service, so what
 * a client sends over clientConnection() lands in public lists. The constructor does the whole
 * setup, and isRunning() tells whether each step of it succeeded.
 */
#include "fakes/fake_notification_server.h"

#include <QUuid>

namespace velto::test {

FakeNotificationServer::FakeNotificationServer()
{
    // QDBusConnection keeps connections by name for the whole process, so the random tag stops two
    // instances from sharing one.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128);
    m_serviceName = QStringLiteral("notifications-service-") + tag;
    m_clientName = QStringLiteral("notifications-client-") + tag;
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000))
        return;
    // The daemon prints its address as one line. Each wait lasts up to 5 seconds; if nothing was
    // printed by then, the address stays empty and isRunning() stays false.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        return;
    QDBusConnection service = QDBusConnection::connectToBus(m_address, m_serviceName);
    m_connected = service.isConnected() &&
                  service.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
                  service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                         QDBusConnection::ExportAllSlots);
}

FakeNotificationServer::~FakeNotificationServer()
{
    QDBusConnection::disconnectFromBus(m_clientName);
    QDBusConnection::disconnectFromBus(m_serviceName);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection FakeNotificationServer::clientConnection() const
{
    return QDBusConnection::connectToBus(m_address, m_clientName);
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &, const QString &summary,
                                    const QString &body, const QStringList &, const QVariantMap &hints, int timeout)
{
    notified.append({appName, replacesId, summary, body, hints, timeout});
    // A replacement keeps its id and uses up no new one: replacesId 0, 7, 0 are answered 7, 7, 8.
    issued.append(replacesId != 0 ? replacesId : m_nextId++);
    return issued.last();
}

void FakeNotificationServer::CloseNotification(uint id) { closed.append(id); }

} // namespace velto::test
