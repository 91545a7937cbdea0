/*
 * Drives FreedesktopNotifications against a fake D-Bus notification service and compares the calls
 * that service recorded. Callers use small ids of their own while the service issues others, known
 * only once it has answered, so the tests check how one is mapped to the other and what happens to
 * calls made in between. Answers come through the event loop, so each step waits with waitUntil
 * before it reads the recorded lists.
 */
#include "platform/notifications.h"

#include "fakes/fake_notification_server.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QDBusConnection>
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
    // A copy, so it stays valid when later calls add to the list.
    const auto first = server.notified[0];
    EXPECT_EQ(first.appName, QStringLiteral("Velto"));
    // In the notification protocol 0 asks for a new notification, and the timeout of -1 below
    // leaves its duration to the service.
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, QStringLiteral("Importing"));
    EXPECT_EQ(first.body, QStringLiteral("3 tracks"));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.velto.Velto"));
    EXPECT_EQ(first.timeout, -1);

    // The same id replaces what the service shows under it; close removes it.
    ASSERT_EQ(server.issued.size(), 1);
    const uint shownAs = server.issued[0];
    notes.show(1, QStringLiteral("Importing"), QStringLiteral("done"));
    ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 2; }));
    EXPECT_EQ(server.notified[1].replacesId, shownAs);
    notes.close(1);
    ASSERT_TRUE(test::waitUntil([&] { return server.closed.size() == 1; }));
    // The close carries the id the service issued, not the caller's 1.
    EXPECT_EQ(server.closed, QList<uint>{shownAs});
}

TEST(NotificationsTest, AShowOrCloseRightAfterAShowWaitsForTheServicesId)
{
    test::FakeNotificationServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "no dbus-daemon on this machine";
    FreedesktopNotifications notes(server.clientConnection());
    // Asked one after the other, before any answer has come back.
    notes.show(2, QStringLiteral("Bouncing"), QStringLiteral("print 1"));
    // Replaced by "print 3" while the first answer is still awaited, so this text is not sent.
    notes.show(2, QStringLiteral("Bouncing"), QStringLiteral("print 2"));
    notes.show(2, QStringLiteral("Bouncing"), QStringLiteral("print 3"));
    notes.show(3, QStringLiteral("Other"), QString());
    notes.close(3);
    ASSERT_TRUE(test::waitUntil([&] { return server.notified.size() == 3 && server.closed.size() == 1; }));
    // Asked only after the close of id 3 has arrived, which fixes the order of the closed list
    // checked below.
    notes.close(2);
    ASSERT_TRUE(test::waitUntil([&] { return server.closed.size() == 2; }));
    // Id 2: one notification, replaced by the last text asked for, then
    // closed; id 3 closed although its close came before the service's id.
    QStringList bodies;
    for (const auto &n : server.notified)
        bodies << n.body;
    // Four shows become three calls: "print 1", the empty body of id 3, and "print 3" as the
    // replacement.
    EXPECT_EQ(bodies, (QStringList{QStringLiteral("print 1"), QString(), QStringLiteral("print 3")}));
    EXPECT_EQ(server.notified[2].replacesId, server.issued[0]);
    EXPECT_EQ(server.closed, (QList<uint>{server.issued[1], server.issued[0]}));
    // With equal ids the checks above could not tell the two notifications apart.
    EXPECT_NE(server.issued[0], server.issued[1]);
}

TEST(NotificationsTest, WithoutABusNotificationsAreDroppedAndSaidOnce)
{
    test::ConsoleCapture console;
    // No connection is registered under this name, so the object is built but not connected.
    FreedesktopNotifications notes(QDBusConnection(QStringLiteral("no-such-connection")));
    notes.show(1, QStringLiteral("a"), QStringLiteral("b"));
    notes.show(2, QStringLiteral("c"), QStringLiteral("d"));
    notes.close(1);
    // Two shows and a close produce one line between them.
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("Desktop notifications are off: no D-Bus session bus")});
}

} // namespace
