#include "core/repositories/local_server_repository.h"

#include "fakes/fake_local_server.h"
#include "support/run_task.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(FakeLocalServerTest, ServesEveryEndpointAndCanBeScripted)
{
    test::FakeLocalServer server;
    ASSERT_NE(server.start(), 0);
    LocalServerRepository repo(server.baseUrl());
    for (const auto &[method, path] : test::FakeLocalServer::endpoints()) {
        const auto r = method == u"GET" ? test::runTask(repo.get(path)) : test::runTask(repo.post(path));
        EXPECT_EQ(r.statusCode, 200) << path.toStdString();
        EXPECT_TRUE(r.data.is_object()) << path.toStdString();
    }
    EXPECT_EQ(server.requests().size(), test::FakeLocalServer::endpoints().size());

    const auto refreshed = test::runTask(repo.get(QStringLiteral("/instrument_refresh?filename=a.wav&instrument_name=Lead%20Vox")));
    EXPECT_EQ(refreshed.data.value("name", ""), "Lead Vox");

    server.respondSequence(QStringLiteral("POST"), QStringLiteral("/key_press"),
                           {test::FakeResponse::json({{"detail", "busy"}}, 503), test::FakeResponse::json({})});
    EXPECT_THROW(test::runTask(repo.post(QStringLiteral("/key_press"), Json{{"key", "return"}})), LocalServerError);
    EXPECT_EQ(test::runTask(repo.post(QStringLiteral("/key_press"), Json{{"key", "return"}})).statusCode, 200);
}

TEST(FakeLocalServerTest, RunsAsAProgramOfItsOwn)
{
    QTemporaryDir dir;
    const QString routes = dir.filePath(QStringLiteral("routes.json"));
    const QString log = dir.filePath(QStringLiteral("requests.jsonl"));
    QFile file(routes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"routes": [{"method": "GET", "path": "/track_rows", "body": {"rows": [{"name": "Kick"}]}},
                  {"method": "POST", "path": "/prepare_print", "status": 422,
                   "body": {"detail": "Logic Pro is not in front"}}]})");
    file.close();

    QProcess process;
    process.start(QStringLiteral(FAKE_LOCAL_SERVER_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--routes"), routes,
                   QStringLiteral("--log"), log});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return process.canReadLine(); }, 10000));
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith(QStringLiteral("listening on "))) << line.toStdString();
    const QString port = line.mid(13);

    LocalServerRepository repo(QStringLiteral("http://127.0.0.1:") + port);
    const auto rows = test::runTask(repo.get(QStringLiteral("/track_rows")));
    EXPECT_EQ(rows.data, Json({{"rows", Json::array({{{"name", "Kick"}}})}}));
    try {
        test::runTask(repo.post(QStringLiteral("/prepare_print")));
        ADD_FAILURE() << "scripted failure did not fail";
    } catch (const LocalServerError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("Bad response: 422"));
    }
    test::runTask(repo.post(QStringLiteral("/set_bounce_range"), Json{{"start", "1"}, {"end", "2"}}));

    process.kill();
    process.waitForFinished();
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    QList<Json> lines;
    while (!logFile.atEnd())
        lines.append(json::parse(logFile.readLine()));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2]["method"], "POST");
    EXPECT_EQ(lines[2]["path"], "/set_bounce_range");
    EXPECT_EQ(lines[2]["body"], "{\"start\":\"1\",\"end\":\"2\"}");
    EXPECT_EQ(lines[2]["headers"]["content-type"], "application/json");
}

} // namespace
