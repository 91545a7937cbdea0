#include "platform/notifications.h"

#include "core/logging/log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace velto {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

std::shared_ptr<Notifications> &current()
{
    static std::shared_ptr<Notifications> n = std::make_shared<FreedesktopNotifications>();
    return n;
}

} // namespace

Notifications &notifications() { return *current(); }

void setNotifications(std::shared_ptr<Notifications> n)
{
    current() = n ? std::move(n) : std::make_shared<FreedesktopNotifications>();
}

FreedesktopNotifications::FreedesktopNotifications(std::optional<QDBusConnection> bus) : m_bus(std::move(bus)) {}

QDBusConnection FreedesktopNotifications::bus() const { return m_bus ? *m_bus : QDBusConnection::sessionBus(); }

void FreedesktopNotifications::initialize(const QString &applicationId) { m_appId = applicationId; }

bool FreedesktopNotifications::available()
{
    if (bus().isConnected())
        return true;
    if (!m_warned) {
        m_warned = true;
        logDebug(QStringLiteral("Desktop notifications are off: no D-Bus session bus"));
    }
    return false;
}

void FreedesktopNotifications::show(int id, const QString &title, const QString &body)
{
    if (!available())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!m_appId.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_appId);
    call << QStringLiteral("Velto") << m_serverIds->value(id, 0u) << QString() << title << body
         << QStringList() << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus().asyncCall(call));
    auto ids = m_serverIds;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [ids, id](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            logDebug(QStringLiteral("Could not show notification: ") + reply.error().message());
        else
            ids->insert(id, reply.value());
        w->deleteLater();
    });
}

void FreedesktopNotifications::close(int id)
{
    const auto serverId = m_serverIds->take(id);
    if (serverId == 0 || !available())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << serverId;
    bus().asyncCall(call);
}

} // namespace velto
