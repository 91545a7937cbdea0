/*
 * Shows and closes desktop notifications through asynchronous D-Bus calls, so no caller waits for
 * the service. A table maps the program's ids to the ids the service answers with; a show sends
 * the stored one back to replace the earlier notification. While an answer is outstanding, later
 * requests for that id are parked in its entry, and the answer's handler carries out the last one.
 * The table is shared with those handlers, so an answer can still be processed after the object is
 * gone.
 */
#include "platform/notifications.h"

#include "core/logging/log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPair>
#include <QVariantMap>

namespace velto {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

// What the service shows under one of our ids. A show or close asked while
// the answer to an earlier show (the service's id) is still on its way
// waits for it, so a quick second show replaces the first notification
// instead of adding one, and a quick close still closes it.
struct FreedesktopNotifications::Entry {
    // Zero until the service has answered a show; sent as the id to replace, zero asks for a new
    // notification.
    uint serverId = 0;
    bool waiting = false;
    std::optional<QPair<QString, QString>> nextShow;
    bool closeNext = false;
};

FreedesktopNotifications::FreedesktopNotifications(std::optional<QDBusConnection> bus)
    : m_bus(std::move(bus)), m_entries(std::make_shared<QHash<int, Entry>>())
{
}

QDBusConnection FreedesktopNotifications::bus() const { return m_bus ? *m_bus : QDBusConnection::sessionBus(); }

void FreedesktopNotifications::initialize(const QString &applicationId) { m_appId = applicationId; }

bool FreedesktopNotifications::available()
{
    if (bus().isConnected())
        return true;
    // The connection is checked again on each request, but its absence is logged once per object.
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
    Entry &entry = (*m_entries)[id];
    if (entry.waiting) {
        // One slot, so the latest text wins: with A on its way, B and then C leave only C to be
        // sent. A parked close is cancelled too.
        entry.nextShow = qMakePair(title, body);
        entry.closeNext = false;
        return;
    }
    send(bus(), m_appId, m_entries, id, title, body);
}

void FreedesktopNotifications::send(QDBusConnection bus, QString appId, std::shared_ptr<QHash<int, Entry>> entries,
                                    int id, QString title, QString body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!appId.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), appId);
    Entry &entry = (*entries)[id];
    // If the service answered 7 before, 7 goes out here and that notification is replaced. The
    // final -1 leaves the display time to the service.
    call << QStringLiteral("Velto") << entry.serverId << QString() << title << body << QStringList() << hints
         << int(-1);
    entry.waiting = true;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // Everything is captured by value and `this` is left out, since the object may be destroyed
    // before the answer comes.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [bus, appId, entries, id](QDBusPendingCallWatcher *w) {
                         w->deleteLater();
                         QDBusPendingReply<uint> reply = *w;
                         Entry &entry = (*entries)[id];
                         entry.waiting = false;
                         if (reply.isError())
                             logDebug(QStringLiteral("Could not show notification: ") + reply.error().message());
                         else
                             entry.serverId = reply.value();
                         if (entry.closeNext) {
                             entry.closeNext = false;
                             closeNow(bus, entries, id);
                         } else if (entry.nextShow) {
                             // Copied out and cleared first, because send marks the entry waiting
                             // again and its own answer would otherwise repeat this show.
                             const auto next = *entry.nextShow;
                             entry.nextShow.reset();
                             send(bus, appId, entries, id, next.first, next.second);
                         }
                     });
}

void FreedesktopNotifications::closeNow(QDBusConnection bus, std::shared_ptr<QHash<int, Entry>> entries, int id)
{
    // Removing the entry makes a later show under this id start from zero. Zero here means no show
    // succeeded, so there is nothing to close.
    const uint serverId = entries->take(id).serverId;
    if (serverId == 0)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << serverId;
    bus.asyncCall(call);
}

void FreedesktopNotifications::close(int id)
{
    const auto it = m_entries->find(id);
    if (it == m_entries->end() || !available())
        return;
    if (it->waiting) {
        it->nextShow.reset();
        it->closeNext = true;
        return;
    }
    closeNow(bus(), m_entries, id);
}

} // namespace velto
