/*
 * Sends events through the analytics client to a fake server and checks what arrives and when.
 * Sending needs the Qt event loop, so a test either waits on the server or turns the loop a few
 * times to show that nothing came. Two tests also hold the first-frame gate, which free functions
 * control rather than the client, and each of them releases it again.
 */
#include "platform/posthog_analytics_client.h"

#include "core/utils/first_frame_gate.h"

#include "fakes/fake_analytics_server.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(PostHogAnalyticsClientTest, SendsEachEventAtOnceToTheCaptureApi)
{
    test::FakeAnalyticsServer server;
    ASSERT_NE(server.start(), 0);
    PostHogAnalyticsClient client;
    // The slash added here must not end up doubled: the request is looked up under /capture/
    // below.
    client.setup({QStringLiteral("phc_key"), server.baseUrl() + u'/'});

    client.capture(QStringLiteral("import_drag"), Json{{"count", 3}});
    ASSERT_TRUE(server.waitForEvents(QStringLiteral("import_drag"), 1));
    const Json e = server.eventsNamed(QStringLiteral("import_drag"))[0];
    EXPECT_EQ(e["api_key"], "phc_key");
    EXPECT_EQ(e["properties"]["count"], 3);
    EXPECT_EQ(e["distinct_id"].get<std::string>(), client.distinctId().toStdString());
    EXPECT_TRUE(e.contains("timestamp"));
    const auto reqs = server.requestsTo(QStringLiteral("/capture/"));
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].headers.value(QStringLiteral("content-type")), "application/json");

    client.identify(QStringLiteral("user-1"), Json{{"email", "a@b.c"}});
    client.screen(QStringLiteral("Import Screen"), Json{{"daw", "Logic Pro"}});
    // The waits are in the reverse order of the calls, so the test does not depend on which
    // request arrives first.
    ASSERT_TRUE(server.waitForEvents(QStringLiteral("$screen"), 1));
    ASSERT_TRUE(server.waitForEvents(QStringLiteral("$identify"), 1));
    const Json id = server.eventsNamed(QStringLiteral("$identify"))[0];
    EXPECT_EQ(id["distinct_id"], "user-1");
    EXPECT_EQ(id["properties"]["$set"]["email"], "a@b.c");
    const Json screen = server.eventsNamed(QStringLiteral("$screen"))[0];
    EXPECT_EQ(screen["properties"]["$screen_name"], "Import Screen");
    EXPECT_EQ(screen["properties"]["daw"], "Logic Pro");
    // identify() changes the id of later events: the first event carried the client's own id, this
    // one carries user-1.
    EXPECT_EQ(screen["distinct_id"], "user-1");
}

TEST(PostHogAnalyticsClientTest, EventsBeforeSetupGoOutOnceSetUp)
{
    test::FakeAnalyticsServer server;
    ASSERT_NE(server.start(), 0);
    PostHogAnalyticsClient client;
    client.capture(QStringLiteral("early"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
    client.setup({QStringLiteral("k"), server.baseUrl()});
    EXPECT_TRUE(server.waitForEvents(QStringLiteral("early"), 1));
}

TEST(PostHogAnalyticsClientTest, EventsOfTheStartGoOutRightAfterTheFirstFrame)
{
    test::FakeAnalyticsServer server;
    ASSERT_NE(server.start(), 0);
    PostHogAnalyticsClient client;
    client.setup({QStringLiteral("k"), server.baseUrl()});
    // 3,600,000 is an hour in milliseconds, far longer than the test, so only the explicit release
    // can open the gate.
    holdUntilFirstFrame(60 * 60 * 1000);
    client.capture(QStringLiteral("one"));
    client.screen(QStringLiteral("Login"));
    client.capture(QStringLiteral("two"));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());

    releaseAfterFirstFrame();
    ASSERT_TRUE(server.waitForEvents(QStringLiteral("two"), 1));
    ASSERT_TRUE(server.waitForEvents(QStringLiteral("$screen"), 1));
    ASSERT_TRUE(server.waitForEvents(QStringLiteral("one"), 1));
    const auto requests = server.requestsTo(QStringLiteral("/capture/"));
    // Three held events make three requests, not one batch.
    ASSERT_EQ(requests.size(), 3);
}

TEST(PostHogAnalyticsClientTest, AClientGoneBeforeTheFirstFrameSendsNothing)
{
    test::FakeAnalyticsServer server;
    ASSERT_NE(server.start(), 0);
    holdUntilFirstFrame(60 * 60 * 1000);
    {
        // The inner scope destroys the client while its event is still held, so the release below
        // finds it gone.
        PostHogAnalyticsClient client;
        client.setup({QStringLiteral("k"), server.baseUrl()});
        client.capture(QStringLiteral("lost"));
    }
    releaseAfterFirstFrame();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
