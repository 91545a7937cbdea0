#include "platform/notifications.h"

#include "fakes/fake_notification_server.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QDBusConnection>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(NotificationsTest, ShowReplaceAndCloseThroughTheNotificationService)
{
    test::FakeNotificationServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "no dbus-daemon on this machine";
    FreedesktopNotifications notes(server.clientConnection());
    notes.initialize(QStringLiteral("com.velto.Velto"));

    notes.show(1, QStringLiteral("Importing"), QStringLiteral("3 tracks"));
    ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 1; }));
    const auto first = server.notified[0];
    EXPECT_EQ(first.appName, QStringLiteral("Velto"));
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, QStringLiteral("Importing"));
    EXPECT_EQ(first.body, QStringLiteral("3 tracks"));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.velto.Velto"));
    EXPECT_EQ(first.timeout, -1);

    // The same id replaces what the service shows under it; close removes it.
    QTest::qWait(50); // the service's answer with its id
    notes.show(1, QStringLiteral("Importing"), QStringLiteral("done"));
    ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 2; }));
    EXPECT_EQ(server.notified[1].replacesId, 7u);
    notes.close(1);
    ASSERT_TRUE(test::waitUntil([&] { return server.closed.size() == 1; }));
    EXPECT_EQ(server.closed[0], 7u);
}

TEST(NotificationsTest, WithoutABusNotificationsAreDroppedAndSaidOnce)
{
    test::ConsoleCapture console;
    FreedesktopNotifications notes(QDBusConnection(QStringLiteral("no-such-connection")));
    notes.show(1, QStringLiteral("a"), QStringLiteral("b"));
    notes.show(2, QStringLiteral("c"), QStringLiteral("d"));
    notes.close(1);
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("Desktop notifications are off: no D-Bus session bus")});
}

} // namespace
