#include "core/repositories/companion_client.h"
#include "core/repositories/local_server_repository.h"
#include "core/services/marketing_events.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "features/export/zarido/zarido_client.h"
#include "features/import/processing/local_server_get.h"
#include "platform/http_backend_client.h"
#include "platform/network.h"

#include "support/app_environment.h"
#include "support/limit_floor.h"
#include "support/run_task.h"
#include "support/silent_peer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velto;

namespace {

// The failure text of a task, or "<no failure>".
template <typename T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        test::runTask(std::move(task));
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QStringLiteral("<no failure>");
}

class NetworkLimitTest : public ::testing::Test {
protected:
    void TearDown() override { setDelayPace(1.0); }

    // Every case here aims at a limit: a silent peer meets it within the
    // program's own floor (no peer of these tests answers quickly).
    test::LimitFloor floor{kLimitFloorMs};
    test::AppEnvironment env;
    test::SilentPeer peer;
};

TEST_F(NetworkLimitTest, ARequestToAPeerThatNeverAnswersEndsWithATimeOutUnderAShortLimit)
{
    HttpRequest request;
    request.url = peer.url(QStringLiteral("/slow"));
    setTransferLimit(request, 300);
    const HttpReply reply = test::runTask(sendHttp(request));
    EXPECT_TRUE(reply.timedOut()) << reply.errorText.toStdString();
    EXPECT_FALSE(reply.status.has_value());
}

TEST_F(NetworkLimitTest, ARequestWithoutALimitOfItsOwnHasTheSharedDefault)
{
    HttpRequest request;
    setTransferLimit(request, kDefaultTransferLimitMs);
    EXPECT_EQ(request.transferLimitMs, kDefaultTransferLimitMs);
    // Under a quick pace the default lasts the limit floor.
    setDelayPace(0.001);
    setTransferLimit(request, kDefaultTransferLimitMs);
    EXPECT_EQ(request.transferLimitMs, kLimitFloorMs);
    HttpRequest plain;
    plain.url = peer.url(QStringLiteral("/slow"));
    const HttpReply reply = test::runTask(sendHttp(plain));
    EXPECT_TRUE(reply.timedOut()) << reply.errorText.toStdString();
}

// Each peer's client ends a silent call with its own failure form. Under the
// quick pace every limit lasts the limit floor.
TEST_F(NetworkLimitTest, EveryClientEndsACallToASilentPeer)
{
    setDelayPace(0.001);

    HttpBackendClient backend{env.secrets};
    backend.initialize(peer.baseUrl(), QStringLiteral("anon"));
    test::runTask(backend.waitUntilRestored());
    EXPECT_EQ(failureOf(backend.signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("secret1"))),
              QStringLiteral("The backend did not answer in time"));

    const ZaridoClient zarido(peer.baseUrl());
    EXPECT_EQ(failureOf(zarido.listProjects(QStringLiteral("token"))), QStringLiteral("Project list timed out"));

    EXPECT_EQ(failureOf(localServerGetJson(peer.baseUrl(), QStringLiteral("/wave?filename=a.wav&num_points=1000"),
                                           60000)),
              QStringLiteral("Exception: Connection timeout"));
    LocalServerRepository localServer(peer.baseUrl());
    EXPECT_EQ(failureOf(localServer.get(QStringLiteral("/get_selected_tracks"))),
              QStringLiteral("Exception: Connection timeout"));

    // Neither companion call fails; each ends.
    EXPECT_EQ(failureOf(tellCompanionModule(peer.baseUrl(), QStringLiteral("import"))), QStringLiteral("<no failure>"));
    EXPECT_EQ(failureOf(tellCompanionLogout(peer.baseUrl())), QStringLiteral("<no failure>"));

    // A marketing event that is not answered is logged and tried again later.
    test::runTask(sendBrevoEvent(peer.baseUrl(), QStringLiteral("t"), QStringLiteral("import_clicked"), env.prefs.store()));
    EXPECT_TRUE(env.console.lines().join(u'\n').contains(QStringLiteral("Error event: ")));
    EXPECT_FALSE(env.prefs.store().contains(QStringLiteral("import_clicked")));
}

} // namespace
