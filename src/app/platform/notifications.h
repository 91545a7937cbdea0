#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace velto {

// Desktop notifications with a title and a body, shown and closed by the
// program. Ids are the program's own; each show with an id replaces what was
// shown under it.
class Notifications {
public:
    virtual ~Notifications() = default;
    // Sets up notifications under the application's identifier.
    virtual void initialize(const QString &applicationId) = 0;
    virtual void show(int id, const QString &title, const QString &body) = 0;
    virtual void close(int id) = 0;
};

// Shows nothing: for a screen that was given no notifications.
class SilentNotifications : public Notifications {
public:
    void initialize(const QString &) override {}
    void show(int, const QString &, const QString &) override {}
    void close(int) override {}
};

// The freedesktop Notifications service on the D-Bus session bus. Without a
// session bus notifications are dropped (said once in the log).
class FreedesktopNotifications : public Notifications {
public:
    // On the given bus; the session bus by default.
    explicit FreedesktopNotifications(std::optional<QDBusConnection> bus = std::nullopt);

    void initialize(const QString &applicationId) override;
    void show(int id, const QString &title, const QString &body) override;
    void close(int id) override;

    QString applicationId() const { return m_appId; }

private:
    bool available();

    QDBusConnection bus() const;

    std::optional<QDBusConnection> m_bus;
    QString m_appId;
    bool m_warned = false;
    struct Entry;
    static void send(QDBusConnection bus, QString appId, std::shared_ptr<QHash<int, Entry>> entries, int id,
                     QString title, QString body);
    static void closeNow(QDBusConnection bus, std::shared_ptr<QHash<int, Entry>> entries, int id);

    // Our id -> what the notification server shows under it.
    std::shared_ptr<QHash<int, Entry>> m_entries;
};

} // namespace velto
