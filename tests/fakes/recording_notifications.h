/*
 * Keeps the arguments of each notification call in lists for tests to inspect, and displays
 * nothing.
 */
#pragma once

#include "platform/notifications.h"

#include <QList>
#include <QString>

namespace velto::test {

// Desktop notifications that only record what the program asked for.
class RecordingNotifications : public Notifications {
public:
    struct Shown {
        int id = 0;
        QString title;
        QString body;
    };

    void initialize(const QString &applicationId) override { initializedWith.append(applicationId); }
    void show(int id, const QString &title, const QString &body) override { shown.append({id, title, body}); }
    // Leaves `shown` untouched, so a closed notification is still listed there; compare ids to
    // find those still open.
    void close(int id) override { closed.append(id); }

    QStringList initializedWith;
    QList<Shown> shown;
    QList<int> closed;
};

} // namespace velto::test
