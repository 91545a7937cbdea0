#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

namespace velto::test {

// A private D-Bus bus (a dbus-daemon child of the test) with a recording
// org.freedesktop.Notifications service on it.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notify {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout = 0;
    };

    FakeNotificationServer();
    ~FakeNotificationServer() override;

    // False when no dbus-daemon could be started.
    bool isRunning() const { return m_connected; }
    // A client connection to the private bus.
    QDBusConnection clientConnection() const;

    QList<Notify> notified;
    // The id the service answered each Notify with, in order.
    QList<uint> issued;
    QList<uint> closed;

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    void CloseNotification(uint id);

private:
    QProcess m_daemon;
    QString m_address;
    QString m_serviceName;
    QString m_clientName;
    bool m_connected = false;
    uint m_nextId = 7;
};

} // namespace velto::test
