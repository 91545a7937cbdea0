/*
 * Drives a PtslClient against a fake Pro Tools and checks both ends: what the fake received
 * (command, version, session id, body text) and what the caller got back (reply, exception,
 * thread). Tests that need a registered client call connectClient first, while those about
 * registration call connect() themselves so that its request can be seen. runTask carries a
 * coroutine to its end; tests about waiting start a task, leave it pending and turn the event loop
 * meanwhile. HeldWorker blocks the shared worker to show which work depends on it. setDelayPace
 * shrinks time limits, delays and the connection lifetime together, so a test must work out its
 * waits at the pace it set.
 */
#include "app/core/daw/ptsl/ptsl_fixture.h"

#include "core/daw/ptsl/ptsl_errors.h"
#include "platform/pending_work.h"
#include "support/limit_floor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace velto::test {
namespace {

using Command = std::function<QCoro::Task<void>(PtslClient &)>;

class PtslClientTest : public PtslFixture {};

// Keeps the PTSL worker busy until released, as a slow gRPC start or
// shutdown would. The task shares the gate with the holder: the worker still
// takes the gate's lock after the holder has released it and may be gone.
class HeldWorker {
public:
    // Returns once the posted task is running, so the worker is surely occupied from then on. A
    // second holder made while the first still holds would wait here without end, because its own
    // task could not start.
    explicit HeldWorker(PtslWorker &worker) : m_gate(std::make_shared<Gate>())
    {
        worker.post([gate = m_gate] {
            std::unique_lock lock(gate->mutex);
            // Set under the lock, so the constructor can't miss it between testing the flag and
            // going to sleep.
            gate->holding = true;
            gate->changed.notify_all();
            // The wait gives up the mutex while it sleeps, which lets the constructor see holding
            // and release() set its flag. The predicate covers spurious wake-ups and the
            // constructor's own use of the same condition variable.
            gate->changed.wait(lock, [&gate] { return gate->released; });
        });
        std::unique_lock lock(m_gate->mutex);
        m_gate->changed.wait(lock, [this] { return m_gate->holding; });
    }
    // Frees the worker even when a failed ASSERT leaves the test early; otherwise the posted task
    // would block it for good.
    ~HeldWorker() { release(); }
    // A copy would share the gate, and the first of the two to be destroyed would free the worker
    // under the other.
    HeldWorker(const HeldWorker &) = delete;
    HeldWorker &operator=(const HeldWorker &) = delete;
    // Can be called more than once: a later call, such as the destructor's, sets a flag that is
    // already true and wakes nobody who still waits.
    void release()
    {
        std::lock_guard lock(m_gate->mutex);
        m_gate->released = true;
        m_gate->changed.notify_all();
    }

private:
    // Both flags are read and written under mutex, and each goes from false to true once. One
    // condition variable serves both directions, so every wait names its own flag.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false;
        bool released = false;
    };
    std::shared_ptr<Gate> m_gate;
};

// Runs the event loop until `ticks` passes of a 1 ms timer have gone by.
bool eventLoopRuns(int ticks)
{
    int seen = 0;
    // Declared after the counter and so destroyed before it, which means no tick can reach a
    // counter that is gone.
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&seen] { ++seen; });
    timer.start();
    // False means that the ticks did not come in time, which is how a blocked event loop shows up
    // in the tests below.
    return waitUntil([&] { return seen >= ticks; });
}

TEST_F(PtslClientTest, RegistersWithTheFixedBodyAndSendsTheReturnedIdAfterwards)
{
    // Calls connect() directly and not through connectClient, as the registration request itself
    // is under test.
    runTask(client->connect());
    runTask(client->getAllTracks());

    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto &registration = requests[0];
    EXPECT_EQ(registration.command, "RegisterConnection");
    EXPECT_EQ(registration.commandId, 70);
    EXPECT_EQ(registration.version, 5);
    // No id exists before the first registration, so the field must be absent and not merely
    // empty.
    EXPECT_FALSE(registration.sessionId.has_value());
    // Compared as text, including the spaces after colons and commas. The command bodies further
    // down have no such spaces, so this one can't be produced the same way without breaking the
    // match.
    EXPECT_EQ(registration.body, R"({"company_name": "Velto!", "application_name": "Velto Core"})");

    ASSERT_EQ(fake.issuedSessionIds().size(), 1u);
    EXPECT_EQ(requests[1].command, "GetTrackList");
    EXPECT_EQ(requests[1].version, 5);
    EXPECT_EQ(requests[1].sessionId, fake.issuedSessionIds()[0]);
    EXPECT_EQ(client->sessionId(), QString::fromStdString(fake.issuedSessionIds()[0]));
}

TEST_F(PtslClientTest, ASecondRegistrationReplacesTheSessionId)
{
    runTask(client->connect());
    runTask(client->connect());
    runTask(client->getAllTracks());

    const auto ids = fake.issuedSessionIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    // The command must carry ids[1], the id of the latest registration, and not go on with ids[0].
    EXPECT_EQ(fake.requestsFor("GetTrackList").at(0).sessionId, ids[1]);
}

TEST_F(PtslClientTest, CommandsBeforeConnectFailAndSendNothing)
{
    const std::vector<std::pair<const char *, Command>> commands = {
        {"getAllTracks", [](PtslClient &c) -> QCoro::Task<void> { co_await c.getAllTracks(); }},
        {"selectTracks", [](PtslClient &c) -> QCoro::Task<void> {
             QStringList names{"Bass"};
             co_await c.selectTracks(names);
         }},
        {"selectedExcludingFolders", [](PtslClient &c) -> QCoro::Task<void> {
             co_await c.getSelectedTracksExcludingTheOnesInRoutingFolders();
         }},
        {"setOpenStateRoutingFolders",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.setOpenStateRoutingFolders(true); }},
        {"importAudioAsTrack (empty list)", [](PtslClient &c) -> QCoro::Task<void> {
             // An empty list is refused with InvalidArgumentError once the client is connected, as
             // ImportRepliesAndRefusals shows. Here StateError is expected, so the connection
             // check has to come before the argument check.
             co_await c.importAudioAsTrack(QStringList(), QStringLiteral("AddAudio"));
         }},
        {"getSessionInfo", [](PtslClient &c) -> QCoro::Task<void> { co_await c.getSessionInfo(); }},
        {"exportMix", [](PtslClient &c) -> QCoro::Task<void> {
             Json sources = Json::array({Json{{"source_type", "Output"}, {"name", "Out 1-2"}}});
             co_await c.exportMix(QStringLiteral("mix"), sources, Json::object(),
                                  QStringLiteral("TB_True"), std::nullopt);
         }},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        // The catch takes StateError alone. An exception of another type leaves the test body, and
        // googletest reports it as a failure.
        try {
            runTask(command(*client));
            ADD_FAILURE() << "no failure";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), "Not connected. Call connect() first.");
        }
    }
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(PtslClientTest, WarningsPassExceptForImportAndErrorsFail)
{
    // Two warnings and a bare string. The string is no object and so can't state an error, which
    // means that the whole text still passes as warnings.
    const Json warningsOnly = Json{{"errors", Json::array({fakeErrorJson("w1", true)["errors"][0],
                                                           fakeErrorJson("w2", true)["errors"][0],
                                                           "not an object"})}};
    // An entry without is_warning counts as an error. One such entry is enough to fail the
    // command, however many warnings stand beside it.
    Json oneError = warningsOnly;
    oneError["errors"].push_back(Json{{"command_error_message", "no is_warning"}});
    const Json falseWarning = fakeErrorJson("refused", false);

    // errorText goes into the fake's reply as it stands, so the cases can send padding, blanks and
    // text that is not JSON.
    struct Case {
        const char *name;
        std::string command;
        std::string errorText;
        std::optional<QString> failure; // nullopt: the command succeeds
    };
    auto getTracks = [](PtslClient &c) -> QCoro::Task<void> { co_await c.getAllTracks(); };
    auto import = [](PtslClient &c) -> QCoro::Task<void> {
        QStringList files{"/tmp/Kick.wav"};
        co_await c.importAudioAsTrack(files, QStringLiteral("AddAudio"));
    };
    // A command fails when its error text holds at least one entry that is not a warning. Text
    // that is blank, is not JSON or has an empty list passes. Import is stricter: with the same
    // warnings that GetTrackList lets through, it fails.
    const std::vector<std::pair<Case, Command>> cases = {
        {{"warnings only", "GetTrackList", warningsOnly.dump(), std::nullopt}, getTracks},
        {{"one error among warnings", "GetTrackList", oneError.dump(),
          QString::fromStdString(oneError.dump())},
         getTracks},
        {{"is_warning false", "GetTrackList", falseWarning.dump(), QString::fromStdString(falseWarning.dump())},
         getTracks},
        {{"error text kept untrimmed", "GetTrackList", "  " + falseWarning.dump() + "\n",
          QString::fromStdString("  " + falseWarning.dump() + "\n")},
         getTracks},
        {{"error text not JSON", "GetTrackList", "Pro Tools is busy", std::nullopt}, getTracks},
        {{"blank error text", "GetTrackList", "   ", std::nullopt}, getTracks},
        {{"empty errors list", "GetTrackList", R"({"errors":[]})", std::nullopt}, getTracks},
        {{"import with warnings only", "Import", warningsOnly.dump(),
          QStringLiteral("Import failed: ") + QString::fromStdString(warningsOnly.dump())},
         import},
    };
    connectClient();
    for (const auto &[c, command] : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRules();
        fake.replyError(c.command, c.errorText, 1);
        try {
            runTask(command(*client));
            // Reached when the command returned normally, which is right only for cases without an
            // expected message.
            EXPECT_FALSE(c.failure.has_value()) << "expected a failure";
        } catch (const PtslError &e) {
            ASSERT_TRUE(c.failure.has_value()) << e.what();
            // The message is the error text byte for byte, leading spaces and final newline
            // included. Import alone puts "Import failed: " in front.
            EXPECT_EQ(e.message(), *c.failure);
        }
    }
}

TEST_F(PtslClientTest, ALateReplyIsATimeoutNamingTheRealLimitAndCommand)
{
    const LimitFloor floor; // aims at a limit
    connectClient();
    setDelayPace(0.001); // 30 s and 120 s -> the floor of a paced limit
    const std::vector<std::tuple<std::string, QString, Command>> cases = {
        {"GetTrackList", "PTSL timeout after 30s for command GetTrackList",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.getAllTracks(); }},
        {"OpenSession", "PTSL timeout after 120s for command OpenSession",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.openSession(QStringLiteral("/s/a.ptx")); }},
    };
    for (const auto &[command, message, call] : cases) {
        SCOPED_TRACE(command);
        // At this pace 30 s becomes 30 ms and 120 s becomes 120 ms, and both are raised to the
        // floor. A reply after three floors is therefore late for either command, while the
        // message must still name the unscaled 30s or 120s.
        fake.delay(command, 3 * kAimedFloorMs, 1);
        try {
            runTask(call(*client));
            ADD_FAILURE() << "no time-out";
        } catch (const TimeoutError &e) {
            EXPECT_EQ(e.message(), message);
        }
    }
    // The late replies are dropped; the client goes on working.
    fake.clearRules();
    // Back to the real pace, so the follow-up command has its full limit and a slow machine can't
    // make it time out.
    setDelayPace(1.0);
    EXPECT_NO_THROW(runTask(client->getAllTracks()));
}

TEST_F(PtslClientTest, ACommandPastItsLimitIsCancelledBeforeTheTimeOutReachesTheCaller)
{
    const LimitFloor floor; // aims at a limit
    connectClient();
    setDelayPace(0.001);
    // Pro Tools would work on it far longer than the limit.
    fake.delay("GetTrackList", 40 * kAimedFloorMs, 1);
    EXPECT_THROW(runTask(client->getAllTracks()), TimeoutError);
    // The call was cancelled, so Pro Tools stopped on it, not merely left to
    // answer into the void while the next command starts.
    EXPECT_TRUE(waitUntil([&] { return !fake.abandonedCommands().empty(); }, 4 * kAimedFloorMs));
    EXPECT_EQ(fake.abandonedCommands(), std::vector<std::string>{"GetTrackList"});

    fake.clearRules();
    setDelayPace(1.0);
    EXPECT_NO_THROW(runTask(client->getAllTracks()));
}

TEST_F(PtslClientTest, AtQuitACallProToolsNeverAnswersEndsItsWaitAndIsCancelled)
{
    connectClient();
    // Pro Tools takes the command and keeps it far beyond any quit.
    fake.delay("GetTrackList", 3'600'000, 1);
    bool ended = false;
    bool answered = false;
    // A lambda's captures live in the lambda object and not in the coroutine's frame. It therefore
    // needs a name and must outlive the task; called as a temporary, it would leave the resumed
    // coroutine with dangling references.
    auto waits = [&]() -> QCoro::Task<void> {
        try {
            co_await client->getAllTracks();
            answered = true;
        } catch (const WorkEnded &) {
            // The end of work has an exception type of its own, so a quit can't be mistaken for a
            // time-out or a transport failure. Either of those would leave ended false.
            ended = true;
        }
    };
    QCoro::Task<void> pending = waits();
    // The quit must find a call that Pro Tools already has. Ending the work sooner could test a
    // command that was not yet sent.
    ASSERT_TRUE(waitUntil([&] { return fake.requestsFor("GetTrackList").size() == 1; }));
    ASSERT_FALSE(ended);

    endPendingWork();
    // Checked without turning the event loop in between, so endPendingWork itself must resume the
    // waiting coroutine before it returns.
    EXPECT_TRUE(ended) << "the wait ended at once, as the quit's other waits do";
    EXPECT_FALSE(answered);
    // The cancellation has to travel to the fake, so unlike the end of the wait it can't be
    // checked at once.
    EXPECT_TRUE(waitUntil([&] { return !fake.abandonedCommands().empty(); }));
    EXPECT_EQ(fake.abandonedCommands(), std::vector<std::string>{"GetTrackList"});
}

TEST_F(PtslClientTest, ACallLongAfterThePreviousOneUsesAFreshConnection)
{
    setDelayPace(0.2); // connection lifetime 10 s -> 2 s
    connectClient();
    runTask(client->getAllTracks());
    runTask(client->getAllTracks());
    // The delay is paced as well: 11 s at 0.2 is 2.2 s, just past the 2 s lifetime of the
    // connection.
    runTask(delay(11'000));
    runTask(client->getAllTracks());

    const auto calls = fake.requestsFor("GetTrackList");
    ASSERT_EQ(calls.size(), 3u);
    // peer is the client's end of the connection as the fake sees it. The first two calls follow
    // each other within the lifetime and must share it; the third comes after the pause and must
    // not.
    EXPECT_EQ(calls[0].peer, calls[1].peer) << "calls in quick succession share a connection";
    EXPECT_NE(calls[1].peer, calls[2].peer);
}

TEST_F(PtslClientTest, ANewChannelIsMadeAndConnectedOffTheEventLoop)
{
    // The worker is held before the client exists, so nothing the client hands to it can slip
    // through first.
    auto held = std::make_unique<HeldWorker>(*worker);
    PtslClient fresh(fake.address(), worker);
    bool registered = false;
    auto registration = [&]() -> QCoro::Task<void> {
        co_await fresh.connect();
        registered = true;
    };
    // A QCoro task starts running when it is called and goes on to its first suspension. The
    // registration is thus already under way, though nobody awaits it yet.
    QCoro::Task<void> pending = registration();
    // gRPC's start and connection wait for the worker; the event loop does not.
    EXPECT_TRUE(eventLoopRuns(20));
    // Twenty ticks have passed and the registration is still open, so it waits for the worker and
    // does not block the loop.
    EXPECT_FALSE(registered);
    EXPECT_TRUE(fake.requests().empty());

    // Destroying the holder frees the worker. This must come before the task is awaited, or
    // runTask would wait for work that can't start.
    held.reset();
    runTask(std::move(pending));
    EXPECT_TRUE(registered);
    EXPECT_TRUE(fresh.sessionId().has_value());
    // Once the channel has answered, a command needs no worker.
    HeldWorker again(*worker);
    // The second holder was declared after the client and is destroyed before it, so the worker is
    // free again when the client goes.
    EXPECT_NO_THROW(runTask(fresh.getAllTracks()));
}

TEST_F(PtslClientTest, AReplacedChannelIsMadeOffTheEventLoopAndItsWaitingCommandsAllGo)
{
    setDelayPace(0.01); // connection lifetime 10 s -> 100 ms
    connectClient();
    // 11 s at a pace of 0.01 is 110 ms, just past the 100 ms lifetime.
    runTask(delay(11'000)); // the next command opens a fresh channel
    auto held = std::make_unique<HeldWorker>(*worker);
    std::vector<QCoro::Task<void>> commands;
    // The three commands are started without awaiting any of them, so they all meet the channel
    // while its replacement is still waiting for the worker. None may be lost or left hanging.
    for (const char *name : {"Kick", "Bass", "Verb"})
        commands.push_back(client->selectTracks({QString::fromUtf8(name)}));
    EXPECT_TRUE(eventLoopRuns(5));
    // This relies on connectClient leaving no registration in the fake's log.
    EXPECT_TRUE(fake.requests().empty());
    held.reset();
    for (auto &command : commands)
        runTask(std::move(command));
    QStringList sent;
    for (const auto &request : fake.requestsFor("SelectTracksByName"))
        sent << QString::fromStdString(request.body.value_or(""));
    // The calls run side by side and may arrive in any order. The bodies share the same start, so
    // sorting them puts the names in the order Bass, Kick, Verb.
    sent.sort();
    // Must hold before the indexing below, which would otherwise run past the end of the list.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(sent[0].contains(QStringLiteral("Bass")));
    EXPECT_TRUE(sent[1].contains(QStringLiteral("Kick")));
    EXPECT_TRUE(sent[2].contains(QStringLiteral("Verb")));
}

TEST_F(PtslClientTest, AClosedChannelIsLetGoOnTheWorker)
{
    connectClient();
    runTask(client->getAllTracks());
    HeldWorker held(*worker);
    // Counted while the worker is held and before the close, so tasks can only be added from here
    // on and any rise comes from letting the client go.
    const int before = worker->pending();
    runTask(client->close());
    // Destroying the client must not wait for the held worker. If it did, the test would hang
    // here, since the holder is released only at the end of the scope.
    client.reset();
    // The event loop goes on while the worker still holds the channel.
    EXPECT_TRUE(eventLoopRuns(5));
    // The larger count shows that letting the channel go was queued for the worker and not done on
    // the event loop.
    EXPECT_GT(worker->pending(), before);
}

TEST_F(PtslClientTest, RepliesResumeTheCallerOnTheEventLoopThread)
{
    connectClient();
    // Starts as null, so a probe that never got past its await can't pass the comparison.
    QThread *resumedOn = nullptr;
    auto probe = [&]() -> QCoro::Task<void> {
        co_await client->getAllTracks();
        // Read after the await, so it names the thread that resumed the coroutine and not the one
        // that started it.
        resumedOn = QThread::currentThread();
    };
    runTask(probe());
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
}

TEST_F(PtslClientTest, TransportFailuresPassThroughAndCloseIsIdempotent)
{
    connectClient();
    runTask(client->close());
    // The second close must return normally and change nothing that the checks below look at.
    runTask(client->close());
    EXPECT_TRUE(client->isClosed());
    ASSERT_TRUE(client->sessionId().has_value()) << "the session id survives close";
    // As the session id survives, a closed client passes the "not connected" check and fails at
    // the transport instead. The error is therefore PtslTransportError and not StateError.
    try {
        runTask(client->getAllTracks());
        ADD_FAILURE() << "a closed client sent a command";
    } catch (const PtslTransportError &e) {
        // 14 is gRPC's status code UNAVAILABLE, the same one that an address without a server
        // gives below.
        EXPECT_EQ(e.statusCode(), 14);
    }

    // Nothing listening at all.
    const QString address = fake.address();
    // With the server stopped, the address copied above has nothing behind it.
    fake.stop();
    PtslClient orphan(address);
    try {
        runTask(orphan.connect());
        ADD_FAILURE() << "registered with nobody";
    } catch (const PtslTransportError &e) {
        EXPECT_EQ(e.statusCode(), 14);
        EXPECT_TRUE(e.message().contains("UNAVAILABLE")) << e.what();
    }
}

TEST_F(PtslClientTest, RegistrationReplyWithoutIdClearsItAndAnUnreadableOneKeepsIt)
{
    runTask(client->connect());
    const auto firstId = client->sessionId();

    // A reply that can't be read says nothing about the id. connect() throws and the earlier id
    // stays in use.
    fake.replyBody("RegisterConnection", "not json", 1);
    EXPECT_THROW(runTask(client->connect()), PtslError);
    EXPECT_EQ(client->sessionId(), firstId);

    // This reply can be read but holds no id. connect() succeeds and still clears the old one, so
    // the client is back in the state it had before its first registration.
    fake.replyBody("RegisterConnection", R"({"other":1})", 1);
    runTask(client->connect());
    EXPECT_FALSE(client->sessionId().has_value());
    // Without an id the command is refused by the client itself, hence StateError and not a
    // failure reported by Pro Tools.
    EXPECT_THROW(runTask(client->getAllTracks()), StateError);
}

// Every command's body, as Pro Tools receives it.
TEST_F(PtslClientTest, CommandBodiesAreSentExactly)
{
    using Sent = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // The two %s stand for the filter name and for the inverted flag, in that order. The flag goes
    // in without quotes, as a JSON boolean.
    const std::string trackList =
        R"({"track_filter_list":[{"filter":"%s","is_inverted":%s}],"is_filter_list_additive":true,"pagination_request":{"limit":0,"offset":0}})";
    // Each replace takes the first %s still in the text, so the filter must go in before the flag.
    // ("Selected", "true") gives "filter":"Selected","is_inverted":true, the list of unselected
    // tracks.
    auto listBody = [&](const char *filter, const char *inverted) {
        std::string s = trackList;
        s.replace(s.find("%s"), 2, filter);
        s.replace(s.find("%s"), 2, inverted);
        return s;
    };
    const std::string all = listBody("All", "false");
    const std::string selectBass =
        R"({"track_names":["Bass"],"selection_mode":"SM_Replace","pagination_request":{"limit":0,"offset":0}})";

    // Each case names the requests a call must send, in order. Bodies are compared as text, so the
    // order of keys counts too. For the GetSession commands, nullopt demands a request without a
    // body; for others, such as the repeated CreateMemoryLocation, it leaves the body unchecked.
    const std::vector<std::tuple<const char *, Command, Sent>> cases = {
        {"selectTrack", [](PtslClient &c) -> QCoro::Task<void> { co_await c.selectTrack("Bass"); },
         {{"SelectTracksByName", selectBass}}},
        {"selectTracks (empty)",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.selectTracks(QStringList()); },
         {{"SelectTracksByName",
           R"({"track_names":[],"selection_mode":"SM_Replace","pagination_request":{"limit":0,"offset":0}})"}}},
        {"selectAllClipsOnTrack",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.selectAllClipsOnTrack("Bass"); },
         {{"SelectTracksByName", selectBass}, {"SelectAllClipsOnTrack", R"({"track_name":"Bass"})"}}},
        {"getSelectedTracks", [](PtslClient &c) -> QCoro::Task<void> { co_await c.getSelectedTracks(); },
         {{"GetTrackList", listBody("Selected", "false")}}},
        {"getAllTracks", [](PtslClient &c) -> QCoro::Task<void> { co_await c.getAllTracks(); },
         {{"GetTrackList", all}}},
        {"getTracks", [](PtslClient &c) -> QCoro::Task<void> { co_await c.getTracks(); },
         {{"GetTrackList", listBody("Selected", "true")}}},
        {"getSelectedTracksExcludingTheOnesInRoutingFolders",
         [](PtslClient &c) -> QCoro::Task<void> {
             // One request for the selected tracks is all that goes out, so the client drops the
             // children of folders itself, from the reply.
             co_await c.getSelectedTracksExcludingTheOnesInRoutingFolders();
         },
         {{"GetTrackList", listBody("Selected", "false")}}},
        {"setOpenStateRoutingFolders",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.setOpenStateRoutingFolders(false); },
         {{"GetTrackList", all}, {"SetTrackOpenState", R"({"track_names":["Drums"],"enabled":false})"}}},
        {"createMemoryLocation", [](PtslClient &c) -> QCoro::Task<void> { co_await c.createMemoryLocation(); },
         {{"CreateMemoryLocation",
           R"({"number":999,"name":"trackconfig","time_properties":"TP_Selection","reference":"MLR_FollowTrackTimebase",)"
           R"("general_properties":{"zoom_settings":true,"pre_post_roll_times":true,"track_visibility":false,)"
           R"("track_heights":true,"group_enables":false,"window_configuration":true,"window_configuration_index":1,)"
           R"("venue_snapshot_index":1},"comments":"","color_index":1,"location":"MLC_Track","track_name":""})"}}},
        {"selectMemoryLocation", [](PtslClient &c) -> QCoro::Task<void> {
             // The location is created first, so that number 999 exists when it is selected and
             // then cleared. All three commands must agree on that number.
             co_await c.createMemoryLocation();
             co_await c.selectMemoryLocation();
             co_await c.clearMemoryLocation();
         },
         {{"CreateMemoryLocation", std::nullopt},
          {"SelectMemoryLocation", R"({"number":999})"},
          {"ClearMemoryLocation", R"({"location_list":[999]})"}}},
        {"renameTargetTrack",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.renameTargetTrack("Bass", "Bass DI"); },
         {{"RenameTargetTrack", R"({"current_name":"Bass","new_name":"Bass DI"})"}}},
        {"renameTargetClip",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.renameTargetClip("Bass", "Bass DI", true); },
         {{"RenameTargetClip", R"({"clip_name":"Bass","new_name":"Bass DI","rename_file":true})"}}},
        {"generateUniqueTrackName",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.generateUniqueTrackName("Bass"); },
         {{"GetTrackList", all}}},
        {"importAudioAsTrack", [](PtslClient &c) -> QCoro::Task<void> {
             // The quotes in the first name must arrive as \" in the body. Building the JSON by
             // pasting strings together would break on such a file.
             QStringList files{"/audio/Kick \"In\".wav", "/audio/Snare.aif"};
             co_await c.importAudioAsTrack(files, "ConvertAudio");
         },
         {{"Import", R"({"import_type":"Audio","audio_data":{"file_list":["/audio/Kick \"In\".wav","/audio/Snare.aif"],)"
                     R"("audio_operations":"ConvertAudio","destination":"MD_NewTrack","location":"ML_SessionStart",)"
                     R"("location_data":{"location_type":"Start","location_value":"00:00:00.000","location_options":"MinSecs"}}})"}}},
        {"getSessionInfo", [](PtslClient &c) -> QCoro::Task<void> { co_await c.getSessionInfo(); },
         {{"GetSessionName", std::nullopt},
          {"GetSessionPath", std::nullopt},
          {"GetSessionSampleRate", std::nullopt},
          {"GetSessionBitDepth", std::nullopt}}},
        {"openSession",
         [](PtslClient &c) -> QCoro::Task<void> { co_await c.openSession("/Sessions/Song 2/Song 2.ptx"); },
         {{"OpenSession", R"({"session_path":"/Sessions/Song 2/Song 2.ptx","behavior_options":{}})"}}},
        {"closeSession", [](PtslClient &c) -> QCoro::Task<void> { co_await c.closeSession(); },
         {{"CloseSession", R"({"save_on_close":true})"}}},
        {"getSelectionTimeline", [](PtslClient &c) -> QCoro::Task<void> { co_await c.getSelectionTimeline(); },
         {{"GetTimelineSelection", R"({"location_type":"TLType_Samples"})"}}},
        {"setTimelineToSelection", [](PtslClient &c) -> QCoro::Task<void> {
             // The booleans of the selection are sent as strings: true becomes "TB_True".
             // post_roll_enabled is left out here and must arrive as "TB_False" and not go
             // missing.
             Json selection = Json::parse(R"({"in_time":"0","out_time":"48000","pre_roll_enabled":true})");
             co_await c.setTimelineToSelection(selection);
         },
         {{"SetTimelineSelection",
           R"({"in_time":"0","out_time":"48000","pre_roll_enabled":"TB_True","post_roll_enabled":"TB_False"})"}}},
        {"setTrackMuteState", [](PtslClient &c) -> QCoro::Task<void> {
             QStringList names{"Bass", "Kick"};
             co_await c.setTrackMuteState(true, names);
         },
         {{"SetTrackMuteState", R"({"track_names":["Bass","Kick"],"enabled":true})"}}},
        {"setTrackSoloState", [](PtslClient &c) -> QCoro::Task<void> {
             QStringList names{"Bass"};
             co_await c.setTrackSoloState(false, names);
         },
         {{"SetTrackSoloState", R"({"track_names":["Bass"],"enabled":false})"}}},
    };

    connectClient();
    for (const auto &[name, command, expected] : cases) {
        SCOPED_TRACE(name);
        // The commands rename, select and close things in the fake's session, so each case starts
        // from a fresh one. Without this, a case would depend on those before it.
        fake.editSession([](FakeSessionState &s) { s = smallSession(); });
        // Drops the registration or the previous case's requests, so the count below covers this
        // case alone.
        fake.clearRequests();
        ASSERT_NO_THROW(runTask(command(*client)));
        const auto sent = fake.requests();
        // Also guards the loop, which indexes expected by the position in sent.
        ASSERT_EQ(sent.size(), expected.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].command, expected[i].first);
            EXPECT_EQ(sent[i].version, 5);
            // An expected body is always compared. Without one, the comparison is made only for
            // names that start with "GetSession", where it requires the body to be absent.
            if (expected[i].second || std::string(expected[i].first).rfind("GetSession", 0) == 0) {
                EXPECT_EQ(sent[i].body, expected[i].second);
            }
        }
    }
}

TEST_F(PtslClientTest, GenerateUniqueTrackNameNumbersPastTakenNames)
{
    connectClient();
    // A free name comes back unchanged, as with "Keys". A taken one gets the first number that is
    // free: with Bass, Bass 1 and Bass 2 in the session, "Bass" becomes "Bass 3".
    const std::vector<std::tuple<std::vector<std::string>, QString, QString>> cases = {
        {{"Bass", "Bass 1", "Bass 2"}, "Bass", "Bass 3"},
        {{"Kick"}, "Kick", "Kick 1"},
        {{"Kick", "Kick 1"}, "Kick", "Kick 2"},
        {{"Bass"}, "Keys", "Keys"},
    };
    for (const auto &[taken, desired, expected] : cases) {
        SCOPED_TRACE(desired.toStdString());
        fake.editSession([&](FakeSessionState &s) {
            // Replaces the whole track list, so names from the previous case don't count as taken.
            s.tracks.clear();
            for (const auto &name : taken)
                s.tracks.push_back(FakeTrack{.name = name});
        });
        EXPECT_EQ(runTask(client->generateUniqueTrackName(desired)), expected);
    }
}

TEST_F(PtslClientTest, TrackListRepliesHonourSelectionAndFolders)
{
    connectClient();
    // Reduces a reply to its track names in the order received, so the comparisons below check the
    // order as well.
    auto names = [](const Json &reply) {
        QStringList out;
        for (const auto &t : reply.at("track_list"))
            out << QString::fromStdString(t.at("name").get<std::string>());
        return out;
    };
    // Nothing selected: the unselected list is every track.
    EXPECT_EQ(names(runTask(client->getTracks())), QStringList({"Drums", "Kick", "Bass", "Verb"}));

    // Kick is a child of the folder Drums. With both selected, the folder stands for its child, so
    // the filtered list keeps Drums and Bass and leaves Kick out.
    const QStringList folderAndChild{"Drums", "Kick", "Bass"};
    runTask(client->selectTracks(folderAndChild));
    EXPECT_EQ(names(runTask(client->getTracks())), QStringList({"Verb"}));
    EXPECT_EQ(names(runTask(client->getSelectedTracksExcludingTheOnesInRoutingFolders())),
              QStringList({"Drums", "Bass"}));

    const QStringList childOnly{"Kick"};
    // Selecting replaces the earlier selection. Kick's folder is no longer selected, so Kick now
    // counts for itself and stays in the list.
    runTask(client->selectTracks(childOnly));
    EXPECT_EQ(names(runTask(client->getSelectedTracksExcludingTheOnesInRoutingFolders())),
              QStringList({"Kick"}));
}

TEST_F(PtslClientTest, TrackListReadersRefuseAnEntryThatIsNotAMap)
{
    connectClient();
    const std::vector<std::pair<const char *, Command>> readers = {
        {"folder children", [](PtslClient &c) -> QCoro::Task<void> {
             co_await c.getSelectedTracksExcludingTheOnesInRoutingFolders();
         }},
        {"unique name", [](PtslClient &c) -> QCoro::Task<void> { co_await c.generateUniqueTrackName("Bass"); }},
        {"routing folders", [](PtslClient &c) -> QCoro::Task<void> { co_await c.setOpenStateRoutingFolders(true); }},
    };
    // A number, a string, an array and null: each is valid JSON, so the reply parses, and the
    // refusal has to come from the code that reads the entries.
    for (const char *entry : {"5", "\"Bass\"", "[]", "null"}) {
        for (const auto &[what, call] : readers) {
            SCOPED_TRACE(std::string(what) + " / " + entry);
            // The bad entry follows a good one, so a reader that looks at the first entry alone
            // would miss it.
            fake.replyBody("GetTrackList", std::string(R"({"track_list":[{"name":"Drums"},)") + entry + "]}", 1);
            EXPECT_THROW(runTask(call(*client)), PtslError);
        }
    }
}

TEST_F(PtslClientTest, ADeeplyNestedReplyIsAReadError)
{
    connectClient();
    // The brackets balance, so the text is well-formed JSON and the nesting is the one thing to
    // refuse. The client must report it as an ordinary read error and not run out of stack.
    fake.replyBody("GetTrackList", std::string(100000, '[') + std::string(100000, ']'), 1);
    EXPECT_THROW(runTask(client->getAllTracks()), PtslError);
}

TEST_F(PtslClientTest, ImportRepliesAndRefusals)
{
    connectClient();
    // Index 2 is Bass, after Drums and Kick. Selecting it first lets the check below show that the
    // import replaces the selection and does not add to it.
    fake.editSession([](FakeSessionState &s) { s.tracks[2].selected = true; });
    const QStringList files{"/audio/Bass.wav", "/audio/Shaker.wav"};
    const Json done = runTask(client->importAudioAsTrack(files, "AddAudio"));
    EXPECT_EQ(done, Json::parse(R"({"success":true,"message":"Import completed successfully",)"
                                R"("imported_files":["/audio/Bass.wav","/audio/Shaker.wav"]})"));
    // The fake names the tracks after the files, numbered when taken, and
    // leaves them selected.
    EXPECT_EQ(fake.session().selectedNames(), (std::vector<std::string>{"Bass.1", "Shaker"}));
    EXPECT_TRUE(console.contains(QStringLiteral("Import request: ")
                                 + QString::fromStdString(*fake.requestsFor("Import").at(0).body)));

    // Once the error check has passed, an unreadable reply does not fail the import. The result
    // reports completion and hands the text back under raw_response.
    fake.replyBody("Import", "done!", 1);
    const Json raw = runTask(client->importAudioAsTrack(files, "AddAudio"));
    EXPECT_EQ(raw.at("message"), "Import completed successfully (no response data)");
    EXPECT_EQ(raw.at("raw_response"), "done!");

    // A reply that is readable JSON goes back to the caller as it is, without the success and
    // message keys of the first result.
    fake.replyBody("Import", R"({"file_list":[]})", 1);
    EXPECT_EQ(runTask(client->importAudioAsTrack(files, "AddAudio")), Json::parse(R"({"file_list":[]})"));

    fake.clearRequests();
    try {
        runTask(client->importAudioAsTrack(QStringList(), "AddAudio"));
        ADD_FAILURE() << "an empty import was accepted";
    } catch (const InvalidArgumentError &e) {
        EXPECT_EQ(e.message(), "audioFiles cannot be empty");
    }
    // The refusal comes before anything is sent, so an empty import leaves no trace in Pro Tools.
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(PtslClientTest, RepliesAreReadAsEachCommandDefines)
{
    connectClient();
    // selectTrack reads the body before the error check.
    fake.replyBody("SelectTracksByName", "", 1);
    // The empty body can't be read as JSON, so the call fails although the fake reported no error.
    EXPECT_THROW(runTask(client->selectTrack("Bass")), PtslError);

    EXPECT_TRUE(runTask(client->renameTargetTrack("Bass", "Bass DI")));
    fake.replyBody("RenameTargetTrack", R"({"success":false})", 1);
    // A reply of success false is returned as a plain false and not thrown. Callers have to look
    // at the result as well as catch errors.
    EXPECT_FALSE(runTask(client->renameTargetTrack("Bass DI", "Bass")));

    EXPECT_EQ(runTask(client->getSessionInfo()),
              Json::parse(R"({"session_name":"Song","session_path":"/tmp/velto-fake/Song/Song.ptx",)"
                          R"("sample_rate":"SR_48000","bit_depth":"Bit24"})"));
    fake.replyError("GetSessionPath", fakeErrorJson("no path"), 1);
    fake.clearRequests();
    EXPECT_THROW(runTask(client->getSessionInfo()), PtslError);
    // The session info takes four requests. The name is answered, the path fails, and the sample
    // rate and bit depth are not asked for, which makes two.
    EXPECT_EQ(fake.requests().size(), 2u) << "the first failure ends getSessionInfo";

    runTask(client->closeSession());
    EXPECT_TRUE(console.contains("close response: "));
    // Shows the effect of save_on_close in the fake's session, beyond the body text compared in
    // CommandBodiesAreSentExactly.
    EXPECT_TRUE(fake.session().savedOnClose);
}

TEST_F(PtslClientTest, OneSelectionAppliedTwiceSendsTheSameFlags)
{
    connectClient();
    // The flags are booleans here and strings in the request. If the conversion altered data
    // shared between the calls, the second one would meet "TB_True" where it expects true and
    // could send something else.
    const Json selection = Json::parse(R"({"in_time":"10","out_time":"20","pre_roll_enabled":true,"post_roll_enabled":false})");
    runTask(client->setTimelineToSelection(selection));
    runTask(client->setTimelineToSelection(selection));
    const auto sent = fake.requestsFor("SetTimelineSelection");
    ASSERT_EQ(sent.size(), 2u);
    // Equal bodies alone could be equally wrong, so the two checks after this one pin the flag
    // values of the second request.
    EXPECT_EQ(sent[0].body, sent[1].body);
    EXPECT_EQ(sent[1].jsonBody().at("pre_roll_enabled"), "TB_True");
    EXPECT_EQ(sent[1].jsonBody().at("post_roll_enabled"), "TB_False");
}

} // namespace
} // namespace velto::test
