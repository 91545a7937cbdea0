/*
 * Covers the HTTP calls to the local server, which are made by running curl. Curl prints the body,
 * then a line break and the status code; the parser splits these into a reply, localServerDetail
 * reduces a failed reply to a short detail, and logicErrorText or an exception turns that into
 * user text. Most tests script curl's output or call the parser directly, which fixes the argument
 * list and the odd outputs. The last test runs the real curl against a fake server to show that
 * both sides agree on the format.
 */
#include "core/daw/logic/logic_export_errors.h"
#include "core/daw/logic/logic_local_server.h"
#include "platform/peer_addresses.h"

#include "fakes/fake_local_server.h"
#include "fakes/fake_tools.h"
#include "support/closed_port.h"
#include "support/console_capture.h"
#include "support/logic_loopback.h"
#include "support/run_task.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace velto;

namespace {

const QString kCurl = QStringLiteral("curl");
// The local server at its standard address.
const QString kLocalServer = PeerAddresses{}.localServer;

// GoogleTest builds a new fixture for each test, so recorded calls and console lines start out
// empty.
class LogicCurlTest : public ::testing::Test {
protected:
    test::FakeTools tools{{kCurl}};
    test::ConsoleCapture console;
};

TEST_F(LogicCurlTest, PostWithJsonBodyRunsCurlWithTheFixedArgumentList)
{
    // The scripted output has the shape that the -w argument produces: the body, a line break, the
    // status.
    tools.answer(kCurl, {}, QStringLiteral("{\"ok\":true}\n200"));
    // The expected -d text below has start before end, so Json must keep the order in which keys
    // are written.
    const Json body = {{"start", "1 1 1 1"}, {"end", "9 1 1 1"}};
    const auto reply = test::runTask(postLocalServer(kLocalServer, QStringLiteral("/set_bounce_range"), tools.runner, body, 30));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QStringLiteral("{\"ok\":true}"));

    const auto calls = tools.callsOf(kCurl);
    ASSERT_EQ(calls.size(), 1);
    // Compared as a whole, order included. The -w value holds a real line break, not a backslash
    // and an n; it is what parts the status from the body.
    const QStringList expected{QStringLiteral("-s"),
                               QStringLiteral("--max-time"),
                               QStringLiteral("30"),
                               QStringLiteral("-X"),
                               QStringLiteral("POST"),
                               QStringLiteral("-H"),
                               QStringLiteral("Content-Type: application/json"),
                               QStringLiteral("-d"),
                               QStringLiteral("{\"start\":\"1 1 1 1\",\"end\":\"9 1 1 1\"}"),
                               QStringLiteral("-w"),
                               QStringLiteral("\n%{http_code}"),
                               QStringLiteral("http://localhost:64183/set_bounce_range")};
    EXPECT_EQ(calls[0].argv, expected);
}

TEST_F(LogicCurlTest, GetWithoutBodyKeepsTheQueryAndDefaultsToTheLongLimit)
{
    // Without a body, both the -H and the -d pair must be absent, and the query must reach the URL
    // unchanged.
    tools.answer(kCurl, {}, QStringLiteral("{\"strips\":[]}\n200"));
    test::runTask(postLocalServer(kLocalServer, QStringLiteral("/mixer_strips?render=1"), tools.runner, std::nullopt, 60,
                                  QStringLiteral("GET")));
    // Leaves out body, limit and method, which gives 240 seconds and POST.
    test::runTask(postLocalServer(kLocalServer, QStringLiteral("/prepare_print"), tools.runner));
    const auto calls = tools.callsOf(kCurl);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].argv, (QStringList{QStringLiteral("-s"), QStringLiteral("--max-time"),
                                          QStringLiteral("60"), QStringLiteral("-X"), QStringLiteral("GET"),
                                          QStringLiteral("-w"), QStringLiteral("\n%{http_code}"),
                                          QStringLiteral("http://localhost:64183/mixer_strips?render=1")}));
    // Only the first five arguments matter here, as they hold the two defaults.
    EXPECT_EQ(calls[1].argv.mid(0, 5),
              (QStringList{QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("240"),
                           QStringLiteral("-X"), QStringLiteral("POST")}));
}

TEST_F(LogicCurlTest, FailedCurlReadsAsStatusZeroAndNotReachable)
{
    // Curl exits with 7 when it cannot connect. The output still ends in 200 to show that a
    // non-zero exit code overrides whatever status was printed.
    tools.answer(kCurl, {}, QStringLiteral("partial\n200"), {}, 7);
    const auto reply =
        test::runTask(postLocalServer(kLocalServer, QStringLiteral("/open_bounce_dialog"), tools.runner, std::nullopt, 30));
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(localServerDetail(reply), QStringLiteral("local server not reachable"));
    EXPECT_EQ(logicErrorText(localServerDetail(reply)),
              QStringLiteral("Velto's local server is not responding. Restart Kestro and retry. "
                             "(local server not reachable)"));
}

TEST(LogicCurlOutputTest, StatusAndBodyAreSplitAtTheLastLineBreak)
{
    struct Case {
        const char *output;
        int exitCode;
        const char *body;
        int status;
    };
    // The text after the last line break is the status, so "line one\nline two\n422" keeps its
    // inner break in the body. Without a break the whole output is the status and the body is
    // empty. A trailing break leaves nothing after it, which gives status 0, as does text that
    // isn't a number. With a non-zero exit code the body is still split off, but the status
    // becomes 0.
    const Case cases[] = {
        {"{\"a\":1}\n200", 0, "{\"a\":1}", 200},
        {"line one\nline two\n422", 0, "line one\nline two", 422},
        {"\n200", 0, "", 200},
        {"200", 0, "", 200},
        {"body\n 204 \n", 0, "body\n 204 ", 0}, // the status must follow the last break
        {"body\nabc", 0, "body", 0},
        {"", 0, "", 0},
        {"{\"a\":1}\n200", 28, "{\"a\":1}", 0},
        {"200", 7, "", 0},
    };
    for (const auto &c : cases) {
        const auto reply = parseCurlOutput(QString::fromUtf8(c.output), c.exitCode);
        EXPECT_EQ(reply.body, QString::fromUtf8(c.body)) << c.output;
        EXPECT_EQ(reply.status, c.status) << c.output;
    }
}

TEST(LogicCurlOutputTest, DetailOfAReply)
{
    struct Case {
        int status;
        const char *body;
        const char *detail;
    };
    // Status 0 wins over anything in the body. A string detail is used as it is, and an object or
    // number is written out as compact JSON, so {"step":3} and 7 survive as text. A null or
    // missing detail, a body that isn't an object and one that isn't JSON all give "HTTP", the
    // status and the trimmed body.
    const Case cases[] = {
        {0, "{\"detail\":\"ignored\"}", "local server not reachable"},
        {422, "{\"detail\":\"Logic Pro is not in front\"}", "Logic Pro is not in front"},
        {500, "  Internal Server Error\n", "HTTP 500: Internal Server Error"},
        {500, "{\"detail\":null}", "HTTP 500: {\"detail\":null}"},
        {500, "{\"error\":\"x\"}", "HTTP 500: {\"error\":\"x\"}"},
        {500, "[\"detail\"]", "HTTP 500: [\"detail\"]"},
        {400, "{\"detail\":{\"step\":3}}", "{\"step\":3}"},
        {400, "{\"detail\":7}", "7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(localServerDetail({QString::fromUtf8(c.body), c.status}), QString::fromUtf8(c.detail))
            << c.body;
}

TEST_F(LogicCurlTest, TimeSelectionReadsOnlyObjectsAndLogsFailures)
{
    struct Case {
        const char *output;
        // No value means there is no usable selection; it does not by itself mean that something
        // was logged.
        std::optional<LogicTimeSelection> expected;
        const char *log; // nullptr: nothing logged
    };
    // Wrong types inside an object are tolerated: "true" as a string is not a true cycle, the
    // number 12 becomes "12", and null or missing fields become empty. An array gives no value and
    // stays silent. A failed status logs the status with its detail, and unreadable JSON logs its
    // own line.
    const Case cases[] = {
        {"{\"cycle\":true,\"start\":\"1 1 1 1\",\"end\":\"5 1 1 1\",\"sessionStart\":\"1 1 1 1\","
         "\"sessionEnd\":\"40 1 1 1\",\"extra\":1}\n200",
         LogicTimeSelection{true, "1 1 1 1", "5 1 1 1", "1 1 1 1", "40 1 1 1"}, nullptr},
        {"{\"cycle\":\"true\",\"start\":12,\"end\":null}\n200", LogicTimeSelection{false, "12", "", "", ""},
         nullptr},
        {"[1,2]\n200", std::nullopt, nullptr},
        {"{\"detail\":\"Logic Pro is not running\"}\n409", std::nullopt,
         "logic_time_selection 409: Logic Pro is not running"},
        {"not json\n200", std::nullopt, "logic_time_selection: unreadable response ("},
    };
    for (const auto &c : cases) {
        // Rules and console are reset for each row, so that one row's output or log line cannot
        // satisfy the next.
        tools.clearRules();
        tools.answer(kCurl, {}, QString::fromUtf8(c.output));
        console.clear();
        const auto selection = test::runTask(readLogicTimeSelection(kLocalServer, tools.runner));
        EXPECT_EQ(selection, c.expected) << c.output;
        if (c.log) {
            ASSERT_EQ(console.lines().size(), 1) << c.output;
            // Only the beginning is compared, because the unreadable response line goes on after
            // its opening parenthesis.
            EXPECT_TRUE(console.lines().first().startsWith(QString::fromUtf8(c.log)))
                << console.lines().first().toStdString();
        } else {
            EXPECT_TRUE(console.isEmpty()) << c.output;
        }
    }
    const auto calls = tools.callsOf(kCurl);
    ASSERT_FALSE(calls.isEmpty());
    // Skips the leading -s and checks the limit of 15 seconds and the GET method.
    EXPECT_EQ(calls[0].argv.mid(1, 4), (QStringList{QStringLiteral("--max-time"), QStringLiteral("15"),
                                                     QStringLiteral("-X"), QStringLiteral("GET")}));
}

// The real `curl` against the fake local server: the transport as it runs
// on a Mac.
using LogicCurlLoopbackTest = test::LogicLoopbackTest;

TEST_F(LogicCurlLoopbackTest, RepliesAndFailuresOfTheServer)
{
    QtProcessRunner runner;
    // One name contains quotes, to show that it survives the JSON encoding, the command line and
    // the way back.
    server.setFailedStripButtons({QStringLiteral("Kick"), QStringLiteral("Bass \"DI\"")});
    const Json body = {{"targets", Json::array({"Kick", "Bass \"DI\""})},
                       {"button", "solo"},
                       {"engaged", true},
                       {"all", false}};
    const auto ok = test::runTask(postLocalServer(localServer(), QStringLiteral("/set_strip_buttons"), runner, body, 240));
    EXPECT_EQ(ok.status, 200);
    // Strips that could not be switched are listed in an ordinary 200 reply, so the status alone
    // does not tell whether all of them changed.
    EXPECT_EQ(json::parse(ok.body), Json({{"failed", Json::array({"Kick", "Bass \"DI\""})}}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, QStringLiteral("POST"));
    EXPECT_EQ(server.requests()[0].jsonBody(), std::optional<Json>(body));
    EXPECT_EQ(server.requests()[0].headers.value(QStringLiteral("content-type")),
              QByteArray("application/json"));

    // Follows a failure the whole way: from the server's 422 through the parsed reply and its
    // detail to the exception text, where the "AX helper: " prefix is gone.
    server.failWithDetail(QStringLiteral("POST"), QStringLiteral("/prepare_print"),
                          QStringLiteral("AX helper: preparePrint step 2: mixer missing"), 422);
    const auto failed =
        test::runTask(postLocalServer(localServer(), QStringLiteral("/prepare_print"), runner, std::nullopt, 120));
    EXPECT_EQ(failed.status, 422);
    EXPECT_EQ(QString::fromUtf8(LogicPrepareException(localServerDetail(failed)).what()),
              QStringLiteral("Logic export stopped: The Mixer could not be opened. Open it from View > "
                             "Show Mixer and retry. (preparePrint step 2: mixer missing)"));

    const auto rows = test::runTask(postLocalServer(localServer(), QStringLiteral("/track_rows"), runner, std::nullopt, 30,
                                                    QStringLiteral("GET")));
    EXPECT_EQ(rows.status, 200);

    // Nothing answers on this port, so the real curl fails and the reply reads as status 0, like
    // the scripted exit code above.
    const test::ClosedPort closed;
    const QString unreachableServer = QStringLiteral("http://127.0.0.1:%1").arg(closed.port());
    const auto unreachable =
        test::runTask(postLocalServer(unreachableServer, QStringLiteral("/ensure_labels"), runner, std::nullopt, 30));
    EXPECT_EQ(unreachable.status, 0);
}

} // namespace
