/*
 * Drives the output routing of Pro Tools tracks against fakes: a PTSL server holding the session,
 * a local server recording clicks, keys and typing, and a scripted `osascript`. setRoutesNew
 * groups the tracks by destination and returns one outcome for each destination it handled. For a
 * destination, the tracks are selected over PTSL, a script reports where the output button is, the
 * local server opens the menu and types the search, a script picks the result and another reads
 * the output back. Other tests call single steps to check retries, waits and failures, or inspect
 * the script texts without running them.
 */
#include "core/daw/pro_tools/pro_tools_routing.h"
#include "core/daw/engine_services.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/daw/scripts/pro_tools_routing_scripts.h"
#include "core/repositories/local_server_repository.h"
#include "core/utils/delay.h"

#include "fakes/fake_local_server.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "support/applescript_source.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace velto;
using velto::test::runTask;

namespace {

using velto::test::kOsascript;
// Substrings that tell the routing scripts apart.
const QString kGoTo = QStringLiteral("keystroke trackName");
const QString kPosition = QStringLiteral("set foundPosition to missing value");
const QString kSearch = QStringLiteral("Search Outputs, ");
// Combined with checkFor(), this singles out the script that reads back the output of one track.
const QString kCheck = QStringLiteral("log (value of pop-up button 2 of UI element \"Audio IO\"");

// The opening quote is part of the match, so an answer meant for "Kick" does not also serve a
// track named "Big Kick".
QString checkFor(const QString &track) { return QStringLiteral("\"") + track + QStringLiteral(" - Audio Track \""); }

class ProToolsRoutingTest : public ::testing::Test {
protected:
    // The fakes start first, because the repositories are built from their addresses. The order in
    // which the tracks are added, Kick, Snare, Bass, Pad, is the session order.
    void SetUp() override
    {
        pro.start();
        pro.editSession([](test::FakeSessionState &s) {
            s.name = "Song";
            s.path = "/tmp/Song/Song.ptx";
            for (const char *name : {"Kick", "Snare", "Bass", "Pad"}) {
                test::FakeTrack t;
                t.id = name;
                t.name = name;
                s.tracks.push_back(t);
            }
        });
        server.start();
        routing = std::make_unique<ProToolsRouting>(
            std::make_shared<LocalServerRepository>(server.baseUrl(), ProToolsRouting::kHttpLimitMs),
            std::make_shared<PTSLRepository>(std::make_shared<PtslClient>(pro.address())), server.baseUrl(),
            tools.runner);
        // At this pace a wait of 500 ms takes 25 ms. The log still gives the unscaled times, and
        // those are what the tests compare.
        setDelayPace(0.05);
    }
    void TearDown() override
    {
        // The pace is not tied to this fixture, so without the reset it would carry over into
        // later tests of the same process.
        setDelayPace(1.0);
        // Releases the PTSL client before the fake it talks to is stopped.
        routing.reset();
        pro.stop();
    }
    // The answer is placed in the error output, where `osascript` writes what a script logs;
    // standard output stays empty.
    void positionIs(const QString &answer) { tools.answer(kOsascript, {kPosition}, {}, answer + u'\n'); }
    void outputOf(const QString &track, const QString &value)
    {
        tools.answer(kOsascript, {kCheck, checkFor(track)}, {}, value + u'\n');
    }
    // A track given no route keeps an empty outputRoute, which setRoutesNew warns about and leaves
    // out.
    static RoutingTrack track(const char *name, std::optional<QString> route)
    {
        RoutingTrack t{QString::fromUtf8(name), std::nullopt};
        if (route)
            t.outputRoute = RouteOutput(*route, QStringLiteral("bus"));
        return t;
    }
    // `osascript` is called with -e followed by the script, so argument 1 is the script text.
    // value(1) gives an empty string instead of failing when there is no such argument.
    QStringList scriptsContaining(const QString &part) const
    {
        QStringList out;
        for (const auto &call : tools.callsOf(kOsascript))
            if (call.argv.value(1).contains(part))
                out << call.argv.value(1);
        return out;
    }

    test::FakeProTools pro;
    test::FakeLocalServer server;
    test::FakeTools tools{{kOsascript}};
    test::ConsoleCapture console;
    std::unique_ptr<ProToolsRouting> routing;
};

// Four tracks give two destinations. The "Active." and "Inactive." prefixes are dropped, so Kick
// and Snare share Bus 1, Bass has Out 1-2 and Pad has none. In the dialog count at the end, the
// scroll scripts are subtracted because they hold the same dialog text themselves.
TEST_F(ProToolsRoutingTest, RoutesEachDestinationOnceInTheOrderFirstMet)
{
    positionIs(QStringLiteral("120, 340"));
    // Snare needs no answer, since the output is read back from the first track of a destination.
    outputOf(QStringLiteral("Kick"), QStringLiteral("Bus 1"));
    outputOf(QStringLiteral("Bass"), QStringLiteral("Out 1-2"));
    const QList<RoutingTrack> tracks{track("Kick", QStringLiteral(" Active. Bus 1")),
                                     track("Bass", QStringLiteral("Out 1-2")), track("Pad", std::nullopt),
                                     track("Snare", QStringLiteral("Inactive. Bus 1"))};
    const auto outcomes = runTask(setRoutesNew(tracks, {}, {}, *routing), 30000);

    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes.at(0).route, QStringLiteral("Bus 1"));
    EXPECT_TRUE(outcomes.at(0).success);
    EXPECT_EQ(outcomes.at(1).route, QStringLiteral("Out 1-2"));
    EXPECT_TRUE(outcomes.at(1).success);
    EXPECT_TRUE(console.contains(QStringLiteral("Warning: Instrument Pad has no output route assigned")));
    EXPECT_TRUE(console.contains(QStringLiteral("Found 2 unique routes to configure")));
    EXPECT_TRUE(console.contains(QStringLiteral("Successfully configured route: Bus 1 (index: 0)")));

    // Requests are compared as text, so the order of the JSON keys matters. In Pro Tools,
    // Option+Shift applies an output change to all selected tracks, which is why one click on
    // Kick's selector also routes Snare.
    const QString click = QStringLiteral("/click_with_modifiers {\"x\":120,\"y\":340,\"modifiers\":[\"shift\",\"alt\"]}");
    const QStringList routeInput{click,
                                 QStringLiteral("/multiple_key_press {\"key\":\"up\",\"count\":10}"),
                                 QStringLiteral("/key_press {\"key\":\"down\"}"),
                                 QStringLiteral("/key_press {\"key\":\"enter\"}")};
    // These three requests reset the first track once before any routing. The click has no
    // modifiers, so the change stays with that track, and Enter follows the Up presses directly,
    // without the Down that a route needs to reach its menu entry.
    QStringList expected{QStringLiteral("/click_with_modifiers {\"x\":120,\"y\":340,\"modifiers\":[]}"),
                         QStringLiteral("/multiple_key_press {\"key\":\"up\",\"count\":10}"),
                         QStringLiteral("/key_press {\"key\":\"enter\"}")};
    // The selection script picks the entry found, so no request follows the typing here.
    expected << routeInput << QStringLiteral("/type_text {\"text\":\"Bus 1\",\"delay\":0.03,\"exact\":true}");
    expected << routeInput << QStringLiteral("/type_text {\"text\":\"Out 1-2\",\"delay\":0.03,\"exact\":true}");
    EXPECT_EQ(server.inputSequence(), expected);

    // Both tracks of Bus 1 were selected together; only Kick's selector was used.
    const auto selections = pro.requestsFor("SelectTracksByName");
    // front() on an empty list is undefined, hence the assertion. That the first selection is
    // already the pair shows that the reset before it selected nothing over PTSL.
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.front().jsonBody().at("track_names"), Json::array({"Kick", "Snare"}));
    // The Scroll to Track dialog is dismissed before and after the run.
    EXPECT_EQ(scriptsContaining(QStringLiteral("windows whose subrole is \"AXDialog\"")).size() -
                  scriptsContaining(kGoTo).size(),
              2);
}

// A destination the session does not have (kept from another session) is
// not searched for in the output menu: it fails at once, with its reason,
// and the destinations the session has are routed as usual.
TEST_F(ProToolsRoutingTest, ADestinationTheSessionDoesNotHaveFailsAtOnceWithoutASearch)
{
    positionIs(QStringLiteral("120, 340"));
    outputOf(QStringLiteral("Bass"), QStringLiteral("Out 1-2"));
    const QList<RoutingTrack> tracks{track("Kick", QStringLiteral("Bus 3 Drums")),
                                     track("Bass", QStringLiteral("Out 1-2")),
                                     track("Snare", QStringLiteral("Bus 3 Drums"))};
    // The session's name is compared without its "Active." prefix, so it matches Bass's plain "Out
    // 1-2". The other tests pass an empty list and still get their routes set, so an empty list
    // means that no destination is ruled out.
    const RouteOutputList session{RouteOutput(QStringLiteral("Active. Out 1-2"), QStringLiteral("out"))};
    const auto outcomes = runTask(setRoutesNew(tracks, session, {}, *routing), 30000);

    // The failed destination keeps its place in the order first met and gives one outcome for both
    // Kick and Snare.
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes.at(0).route, QStringLiteral("Bus 3 Drums"));
    EXPECT_FALSE(outcomes.at(0).success);
    EXPECT_EQ(outcomes.at(0).message, notInSessionText());
    EXPECT_EQ(outcomes.at(1).route, QStringLiteral("Out 1-2"));
    EXPECT_TRUE(outcomes.at(1).success);
    // The one search typed is the session's destination.
    const QStringList typed = server.inputSequence().filter(QStringLiteral("/type_text"));
    EXPECT_EQ(typed, QStringList{QStringLiteral("/type_text {\"text\":\"Out 1-2\",\"delay\":0.03,\"exact\":true}")});
    // Kick and Snare must not appear in a selection: the missing destination is turned down before
    // its tracks are touched.
    for (const auto &selection : pro.requestsFor("SelectTracksByName"))
        EXPECT_EQ(selection.jsonBody().at("track_names"), Json::array({"Bass"}));
}

TEST_F(ProToolsRoutingTest, StopBeforeTheFirstRouteOnlyResetsTheFirstTrack)
{
    positionIs(QStringLiteral("10, 20"));
    const QList<RoutingTrack> tracks{track("Kick", QStringLiteral("Bus 1"))};
    StopSource source;
    // The stop is requested before the run starts, so it takes effect at the check between the
    // reset and the first route.
    source.request_stop();
    const auto outcomes = runTask(setRoutesNew(tracks, {}, source.get_token(), *routing), 30000);
    // A destination that was not begun gives no outcome at all, not a failed one.
    EXPECT_TRUE(outcomes.isEmpty());
    // The three requests are those of the reset: the click, the Up presses and Enter.
    EXPECT_EQ(server.inputSequence().size(), 3);
    EXPECT_TRUE(scriptsContaining(kSearch).isEmpty());
}

// Comparing addresses proves that the same object is used, not an equal copy. The engine is
// declared first so that it outlives the routing, which refers to its repository.
TEST(ProToolsRoutingEngineTest, RoutingSelectsThroughTheEnginesOwnPtslRepository)
{
    EngineServices engine;
    const ProToolsRouting routing(engine);
    EXPECT_EQ(&routing.ptsl(), &engine.ptsl());
}

// An empty list returns before any script runs, so not even the Scroll to Track dialog is
// dismissed.
TEST_F(ProToolsRoutingTest, NoTracksNoRouting)
{
    EXPECT_TRUE(runTask(setRoutesNew({}, {}, {}, *routing)).isEmpty());
    EXPECT_TRUE(console.contains(QStringLiteral("No instruments found for routing")));
    EXPECT_TRUE(tools.calls().isEmpty());
}

TEST_F(ProToolsRoutingTest, ScriptStepsBackOffBetweenAttempts)
{
    // Three kinds of useless answer come first: a failing script, a blank line and text that is
    // not a pair of numbers. The method waits 500, 1000 and 2000 ms after them, and the fourth
    // answer gives the point (7, 8).
    tools.answerSequence(kOsascript, {kPosition},
                         {{{}, QStringLiteral("no edit window"), 1},
                          {QString(), QStringLiteral("\n"), 0},
                          {QString(), QStringLiteral("x, y\n"), 0},
                          {QString(), QStringLiteral("7, 8\n"), 0}});
    const auto position = runTask(routing->getRoutingButtonPosition(QStringLiteral("Kick")), 30000);
    ASSERT_TRUE(position);
    EXPECT_EQ(*position, ScreenPoint(7, 8));
    EXPECT_TRUE(console.contains(QStringLiteral("Attempt 1 failed: no edit window")));
    EXPECT_TRUE(console.contains(QStringLiteral("Waiting 500ms before retry...")));
    EXPECT_TRUE(console.contains(QStringLiteral("Waiting 1000ms before retry...")));
    EXPECT_TRUE(console.contains(QStringLiteral("Error parsing coordinates on attempt 3: x, y")));
    EXPECT_TRUE(console.contains(QStringLiteral("Waiting 2000ms before retry...")));
    EXPECT_TRUE(console.contains(QStringLiteral("Found routing button position: (7, 8) on attempt 4")));

    // Without this the old sequence could go on answering with a valid position.
    tools.clearRules();
    tools.answer(kOsascript, {kPosition}, {}, QStringLiteral("boom"), 1);
    // Giving up returns an empty result and does not throw. The console still holds the lines of
    // the first half, but the 3000 ms wait comes after a fourth failure, which happened only in
    // this run.
    EXPECT_FALSE(runTask(routing->getRoutingButtonPosition(QStringLiteral("Kick")), 30000));
    EXPECT_TRUE(console.contains(QStringLiteral("Waiting 3000ms before retry...")));
    EXPECT_TRUE(console.contains(QStringLiteral("Could not get routing button position after 5 attempts")));
}

TEST_F(ProToolsRoutingTest, BackoffGrowsToThreeSeconds)
{
    // Attempts count from 1. The delay doubles from 500 ms, and the fourth, which would be 4000,
    // is held at 3000 like those after it.
    const int expected[] = {500, 1000, 2000, 3000, 3000, 3000};
    for (int attempt = 1; attempt <= 6; ++attempt)
        EXPECT_EQ(ProToolsRouting::calculateBackoffDelay(attempt), expected[attempt - 1]) << attempt;
}

TEST_F(ProToolsRoutingTest, LocalServerCallsAreRetriedAndEnterFallsThrough)
{
    // Two refusals and one success make three requests in a single typeText call, with waits of
    // 500 and 1000 ms between them.
    server.respondSequence(QStringLiteral("POST"), QStringLiteral("/type_text"),
                           {test::FakeResponse::text("busy", 503), test::FakeResponse::text("busy", 503),
                            test::FakeResponse::json(Json::object())});
    runTask(routing->typeText(QStringLiteral("Bus 1")), 30000);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/type_text")).size(), 3);
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("HTTP request failed (attempt 1), retrying in 500ms: ")));
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("HTTP request failed (attempt 2), retrying in 1000ms: ")));
    EXPECT_TRUE(console.contains(QStringLiteral("Successfully typed text: Bus 1")));

    // A third failure reaches the step.
    server.respond(QStringLiteral("POST"), QStringLiteral("/type_text"), test::FakeResponse::text("down", 500));
    // The server now refuses each try, so the retries run out and the error reaches the caller.
    EXPECT_THROW(runTask(routing->typeText(QStringLiteral("x")), 30000), VeltoError);
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("HTTP type text request failed: ")));

    // "enter" answered 202: not 200, so "return" is tried.
    server.clearRequests();
    // The reply depends on the key in the body, so the handler can turn down "enter" and accept
    // "return" at the same address.
    server.on(QStringLiteral("POST"), QStringLiteral("/key_press"), [](const test::RecordedRequest &r) {
        const bool enter = r.jsonBody().value_or(Json::object()).value("key", "") == "enter";
        return test::FakeResponse::json(Json::object(), enter ? 202 : 200);
    });
    runTask(routing->sendKeyPress(QStringLiteral("enter")), 30000);
    EXPECT_EQ(server.inputSequence(), (QStringList{QStringLiteral("/key_press {\"key\":\"enter\"}"),
                                                   QStringLiteral("/key_press {\"key\":\"return\"}")}));
    EXPECT_TRUE(console.contains(QStringLiteral("Successfully sent key: return")));

    // No variation accepted.
    server.respond(QStringLiteral("POST"), QStringLiteral("/key_press"), test::FakeResponse::json(Json::object(), 204));
    // 204 is a success in HTTP, but the key press accepts nothing but 200, so both names are used
    // up and the call throws.
    EXPECT_THROW(runTask(routing->sendKeyPress(QStringLiteral("enter")), 30000), VeltoError);
    EXPECT_TRUE(console.contains(QStringLiteral("HTTP key press request failed: All enter key variations failed")));
}

// The position is found each time, so an attempt gets as far as the search script and fails there.
// setRoute reports this in the outcome's message and does not throw.
TEST_F(ProToolsRoutingTest, ARouteTheSearchDoesNotListFailsEveryAttempt)
{
    positionIs(QStringLiteral("1, 2"));
    tools.answer(kOsascript, {kSearch}, {}, QStringLiteral("execution error: Can't get UI element"), 1);
    const RouteOutcome outcome = runTask(routing->setRoute(QStringLiteral("Bus 9"), {QStringLiteral("Kick")}), 60000);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, QStringLiteral("Failed to set route: Failed to set routing to \"Bus 9\" after 5 attempts"));
    EXPECT_EQ(scriptsContaining(kSearch).size(), 5);
    EXPECT_TRUE(console.contains(QStringLiteral("Attempt 1 error: Route selection failed: execution error: Can't get UI element")));
    // Five attempts have four waits between them; none follows the last.
    EXPECT_EQ(console.lines().count(QStringLiteral("Waiting before retry...")), 4);

    // With no track there is no selector to click. That is treated as a caller's mistake and
    // throws at once, unlike a route that could not be set.
    EXPECT_THROW(runTask(routing->setRoute(QStringLiteral("Bus 9"), {})), std::invalid_argument);
}

TEST_F(ProToolsRoutingTest, NonAsciiRouteIsTypedWithoutThoseLettersAndCheckedInFull)
{
    positionIs(QStringLiteral("1, 2"));
    // The fake reports the full name. Comparing it with the shortened text that was typed would
    // make the check fail.
    outputOf(QStringLiteral("Kick"), QStringLiteral("Bus Über 1"));
    const RouteOutcome outcome =
        runTask(routing->setRoute(QStringLiteral("Bus Über 1"), {QStringLiteral("Kick")}), 30000);
    EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
    // The letter is left out, not replaced by a plain U, and the rest of the text, spaces
    // included, stays as it was.
    EXPECT_TRUE(server.inputSequence().contains(
        QStringLiteral("/type_text {\"text\":\"Bus ber 1\",\"delay\":0.03,\"exact\":true}")));
    // The log names the typed text, not the full route name.
    EXPECT_TRUE(console.contains(QStringLiteral("Routing set successfully to \"Bus ber 1\" on attempt 1")));
}

// The script builders place names inside AppleScript string literals. splitAppleScript separates
// literals from code, so a quote or backslash that is not escaped shows up as a broken literal or
// as name text in the code part.
TEST(ProToolsRoutingScriptsTest, NamesNeverLeaveTheirStringLiterals)
{
    // A quote could end the literal early, a backslash before a quote could undo its escaping, and
    // "--" starts a comment in AppleScript once it stands outside a literal.
    const QString names[] = {QStringLiteral("Lead \"Vox\""), QStringLiteral("Back\\\"slash"),
                             QStringLiteral("Gtr -- DI"), QStringLiteral("Chœur Ünd Bläser"), test::injectionName()};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // `literal` is the whole string expected after unescaping. In the routing check, the track
        // name and its " - Audio Track " ending have to form one literal.
        struct Built {
            const char *what;
            QString script;
            QString literal;
        };
        const Built built[] = {
            {"scroll to track", scripts::goToTrackScript(name), name},
            {"button position", scripts::routingButtonPositionScript(name), name},
            {"route selection", scripts::buildPerformRouteSelectionScript(name, QStringLiteral("http://127.0.0.1:9")),
             name},
            {"routing check", scripts::buildCheckRoutingSuccessScript(name), name + QStringLiteral(" - Audio Track ")},
        };
        for (const Built &b : built) {
            SCOPED_TRACE(b.what);
            const auto source = test::splitAppleScript(b.script);
            EXPECT_TRUE(source.literals.contains(b.literal));
            EXPECT_FALSE(source.code.contains(QStringLiteral("pwned")));
            EXPECT_FALSE(source.code.contains(QStringLiteral("<unterminated>")));
            // The names may hold "--", the code part may not, so the check covers the whole code
            // of the script.
            EXPECT_FALSE(source.code.contains(QStringLiteral("--")));
        }
    }
}

} // namespace
