/*
 * Runs a PTSLRepository against the fixture's fake Pro Tools and checks both what reaches the fake
 * and what comes back to the caller. A test scripts the fake with canned replies, refusals, delays
 * or session edits, drives a coroutine to its end with runTask, then reads the recorded requests.
 * The order of these steps matters: scripted rules stay until used up or cleared, and recorded
 * requests pile up until clearRequests. Registration is the thread through the first half, namely
 * when it is sent, shared, repeated or given up. The second half covers how track replies turn
 * into models and which errors are logged rather than thrown.
 */
#include "app/core/daw/ptsl/ptsl_fixture.h"

#include "core/daw/engine_services.h"
#include "core/daw/ptsl/ptsl_errors.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "state/state_container.h"
#include "support/limit_floor.h"

namespace velto::test {
namespace {

// Gives a test one client and one repository over it, not registered until the first operation.
// Tests that need a connection in its first state build their own repository, over this client or
// a new one.
class PtslRepositoryTest : public PtslFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the client below needs the fake's address.
        PtslFixture::SetUp();
        shared = std::make_shared<PtslClient>(fake.address());
        repo = std::make_unique<PTSLRepository>(shared);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the repository, then the client, then whatever
        // the base holds.
        repo.reset();
        shared.reset();
        PtslFixture::TearDown();
    }
    bool printedContaining(const QString &text) const { return console.hasLineContaining(text); }

    // The session id lives in this client, while the registered state belongs to a repository. A
    // second repository over the same client therefore starts unregistered but shares the id.
    std::shared_ptr<PtslClient> shared;
    std::unique_ptr<PTSLRepository> repo;
};

using Operation = std::function<QCoro::Task<void>(PTSLRepository &)>;

// Runs each operation twice on a new connection and reads the trace: one registration at the
// front, then commands only. A new repository operation belongs in this table, or nothing here
// checks that it registers first.
TEST_F(PtslRepositoryTest, EachConnectionRegistersOnceBeforeItsFirstCommand)
{
    // The lambdas are coroutines and capture nothing, so no state is tied to the life of the
    // closure. The repository comes in by reference and must outlive the task, which holds because
    // runTask finishes before `fresh` goes out of scope.
    const std::vector<std::pair<const char *, Operation>> operations = {
        {"selectAllClipsOnTrack", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.selectAllClipsOnTrack("Bass"); }},
        {"selectTracksString", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.selectTracksString("Bass"); }},
        {"selectTracksList", [](PTSLRepository &r) -> QCoro::Task<void> {
             QStringList names{"Bass", "Kick"};
             co_await r.selectTracksList(names);
         }},
        {"getSelectedTracks", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.getSelectedTracks(); }},
        {"getAllTracks", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.getAllTracks(); }},
        {"getIndividualFoldersSelection", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.getIndividualFoldersSelection(); }},
        {"getOnlineTracks", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.getOnlineTracks(); }},
        {"memory location", [](PTSLRepository &r) -> QCoro::Task<void> {
             // Three operations in one entry, so the second and third are also seen to reuse the
             // registration made by the first.
             co_await r.createMemoryLocation();
             co_await r.selectMemoryLocation();
             co_await r.clearMemoryLocation();
         }},
        {"setOpenStateRoutingFolders", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.setOpenStateRoutingFolders(true); }},
        {"renameTargetClips", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.renameTargetClips("Bass", "Bass DI", false); }},
        {"renameTargetTrack", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.renameTargetTrack("Bass", "Bass DI"); }},
        {"getSelectionTimeline", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.getSelectionTimeline(); }},
        {"setTimelineToSelection", [](PTSLRepository &r) -> QCoro::Task<void> {
             // The pre-roll flag is a plain JSON boolean here; the check at the end of the loop
             // expects it as "TB_True" on the wire.
             Json selection = Json::parse(R"({"in_time":"1","out_time":"2","pre_roll_enabled":true})");
             co_await r.setTimelineToSelection(selection);
         }},
        {"openSession", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.openSession("/s/Other.ptx"); }},
        {"closeSession", [](PTSLRepository &r) -> QCoro::Task<void> { co_await r.closeSession(); }},
    };
    for (const auto &[name, operation] : operations) {
        SCOPED_TRACE(name);
        // A new connection: its first operation registers, before any
        // command; the second one finds it registered.
        PTSLRepository fresh(std::make_shared<PtslClient>(fake.address()));
        fake.clearRequests();
        // Ids are counted as a difference, so those issued to earlier entries of the table do not
        // matter.
        const size_t idsBefore = fake.issuedSessionIds().size();
        for (int run = 0; run < 2; ++run) {
            // The session is put back before both runs, so the second does not depend on what the
            // first did to it, such as renaming Bass or closing the session.
            fake.editSession([](FakeSessionState &s) { s = smallSession(); });
            ASSERT_NO_THROW(runTask(operation(fresh))) << "run " << run;
        }

        const auto sent = fake.requests();
        const auto ids = fake.issuedSessionIds();
        // One registration and at least one command from both runs make three; fewer would mean a
        // run that sent nothing.
        ASSERT_GE(sent.size(), 3u);
        ASSERT_EQ(ids.size(), idsBefore + 1);
        EXPECT_EQ(sent.front().command, "RegisterConnection");
        // Starts at 1 because request 0 is the registration, which is what brings the id. The
        // requests after it must carry the newest id.
        for (size_t i = 1; i < sent.size(); ++i) {
            EXPECT_NE(sent[i].command, "RegisterConnection") << "request " << i;
            EXPECT_EQ(sent[i].sessionId, ids.back()) << sent[i].command;
            EXPECT_EQ(sent[i].version, 5);
        }
        EXPECT_TRUE(fresh.isRegistered());
        if (std::string(name) == "setTimelineToSelection") { // converted once, by the client
            EXPECT_EQ(fake.requestsFor("SetTimelineSelection").at(0).jsonBody().at("pre_roll_enabled"), "TB_True");
        }
    }
}

// Separates three kinds of failure by their effect on the registration: an unknown session id
// renews it and repeats the operation once, another refusal leaves it alone, and a lost connection
// drops it.
TEST_F(PtslRepositoryTest, RegistersAgainWhenProToolsNoLongerKnowsTheSessionOrTheConnectionFails)
{
    // The error type is what asks for a new registration. The "session busy" refusal further down
    // is built without it and gets none.
    const Json unregistered = fakeErrorJson("Invalid session id", false, "PT_InvalidSessionId");
    // Reads the fake afresh at each call, so the result covers the commands since the last
    // clearRequests, in order of arrival.
    auto commands = [&] {
        std::vector<std::string> out;
        for (const auto &r : fake.requests())
            out.push_back(r.command);
        return out;
    };
    // Registers first, so that the traces below begin with GetTrackList and not with
    // RegisterConnection.
    runTask(repo->getAllTracks());
    ASSERT_TRUE(repo->isRegistered());

    // Pro Tools restarted and forgot the session id: one registration, and
    // the operation's commands run once more.
    fake.clearRequests();
    // The last argument is how many requests are refused. With 1, the first attempt fails and the
    // repeat gets the fake's own session.
    fake.replyError("GetTrackList", unregistered, 1);
    EXPECT_EQ(runTask(repo->getAllTracks()).size(), qsizetype(smallSession().tracks.size()));
    EXPECT_EQ(commands(), (std::vector<std::string>{"GetTrackList", "RegisterConnection", "GetTrackList"}));
    // The repeat has to carry the new id; sent with the old one it would still name the forgotten
    // session.
    EXPECT_EQ(fake.requests().back().sessionId, fake.issuedSessionIds().back());

    // A guarded operation takes the same road rather than logging the refusal.
    fake.clearRequests();
    fake.replyError("GetTrackList", unregistered, 1);
    console.clear();
    runTask(repo->setOpenStateRoutingFolders(true));
    // The one refusal is used up by the first attempt, the repeat succeeds, and the guard has
    // nothing to log.
    EXPECT_FALSE(printedContaining("Error setting routing folder open state: "));
    EXPECT_EQ(fake.requestsFor("RegisterConnection").size(), 1u);

    // Refused again right after registering: the refusal reaches the
    // caller, with no third attempt.
    fake.clearRequests();
    // Two refusals cover the first attempt and the repeat. The trace is as long as in the
    // successful case, and the second refusal becomes the exception.
    fake.replyError("GetTrackList", unregistered, 2);
    EXPECT_THROW(runTask(repo->getAllTracks()), PtslError);
    EXPECT_EQ(commands(), (std::vector<std::string>{"GetTrackList", "RegisterConnection", "GetTrackList"}));

    // Other refusals leave the registration standing.
    fake.clearRequests();
    fake.replyError("GetTrackList", fakeErrorJson("session busy"), 1);
    EXPECT_THROW(runTask(repo->getAllTracks()), PtslError);
    EXPECT_TRUE(repo->isRegistered());
    // Also shows that the call refused twice above left the repository registered, or a
    // registration would have gone ahead of this command.
    EXPECT_TRUE(fake.requestsFor("RegisterConnection").empty());

    // A lost connection: the next operation registers first.
    fake.stop();
    // Comes last because the fake is not started again. The transport error clears the registered
    // state, unlike the refusals above.
    EXPECT_THROW(runTask(repo->getAllTracks()), PtslTransportError);
    EXPECT_FALSE(repo->isRegistered());
}

// Two operations overlap on an unregistered repository. The second must wait for the registration
// already under way instead of sending its own, which would replace the session id under the
// first.
TEST_F(PtslRepositoryTest, OperationsStartedTogetherShareOneRegistration)
{
    PTSLRepository fresh(shared);
    fake.clearRequests();
    // A coroutine lambda keeps its captures in the closure and not in the coroutine's frame, so
    // the closure has to live until the task ends. Naming it ensures that.
    auto both = [&fresh]() -> QCoro::Task<void> {
        // Tasks start at once: the second asks while the first registers.
        QCoro::Task<TrackList> first = fresh.getAllTracks();
        QCoro::Task<Json> second = fresh.getSelectionTimeline();
        const TrackList tracks = co_await first;
        const Json selection = co_await second;
        EXPECT_FALSE(tracks.isEmpty());
        EXPECT_TRUE(selection.is_object());
    };
    runTask(both());
    EXPECT_EQ(fake.requestsFor("RegisterConnection").size(), 1u);
    // One registration and one command from each of the two operations.
    EXPECT_EQ(fake.requests().size(), 3u);
}

TEST_F(PtslRepositoryTest, TrackListsBecomeTrackModels)
{
    // Seven tracks go in and five come out: "Hidden" is dropped for is_hidden and "Off" for
    // is_inactive. The rest leave out fields or give odd values to show the defaults.
    const Json reply = Json::parse(R"({"track_list":[
        {"id":"f1","name":"Drums","type":"TT_RoutingFolder","parent_folder_name":"","color":"#ff3a7bd5",
         "track_attributes":{"is_inactive":"None","is_hidden":"None"}},
        {"id":"a1","name":"Kick","type":"TT_Audio","parent_folder_name":"Drums","color":"#3a7bd5",
         "track_attributes":{"is_inactive":"None","is_hidden":"None"}},
        {"id":"x1","name":"Hidden","type":"TT_Audio","track_attributes":{"is_inactive":"None","is_hidden":"SetExplicitly"}},
        {"id":"x2","name":"Off","type":"TT_Audio","track_attributes":{"is_inactive":"SetExplicitly"}},
        {"name":"Verb","type":"TT_Aux","color":"#"},
        {"id":"m1","name":"Midi","type":"TT_Midi","color":"#zz"},
        {"id":"v1","name":"Viola","type":"TT_Audio","parent_folder_name":"Strings"}
    ]})");
    // Set without a count, so the three reads below all see this same list.
    fake.replyBody("GetTrackList", reply.dump());

    const TrackList first = runTask(repo->getAllTracks());
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first[0].id, "f1");
    EXPECT_EQ(first[0].type, TrackType::routingFolder);
    // Eight digits are read as one number with the alpha in front: ff, then 3a7bd5.
    EXPECT_EQ(first[0].color, 0xff3a7bd5u);
    EXPECT_EQ(first[1].parent, "Drums");
    EXPECT_EQ(first[1].color, 0x003a7bd5u) << "six digits give an alpha of 0";
    EXPECT_EQ(first[2].name, "Verb");
    EXPECT_EQ(first[2].type, TrackType::aux);
    // A lone "#" has no digits, so the default colour applies, as it does for "#zz" and for a
    // colour left out.
    EXPECT_EQ(first[2].color, 0x66151515u);
    EXPECT_EQ(first[2].parent, "");
    // TT_Midi comes out as an audio track rather than being dropped or refused.
    EXPECT_EQ(first[3].type, TrackType::audio);
    EXPECT_EQ(first[3].color, 0x66151515u);
    // The folder's name is kept although no track called Strings is in the reply.
    EXPECT_EQ(first[4].parent, "Strings");
    for (const auto &t : first) {
        EXPECT_FALSE(t.selected);
        EXPECT_TRUE(t.exportable);
        EXPECT_EQ(t.category, "");
        EXPECT_EQ(t.channelLabel, "");
    }
    // A track without an id gets a new one on every read.
    const TrackList second = runTask(repo->getAllTracks());
    EXPECT_FALSE(first[2].id.isEmpty());
    // Such a track cannot be matched by id between two reads.
    EXPECT_NE(first[2].id, second[2].id);

    // Kick sits in the selected folder Drums and is left out; Viola's folder
    // is not selected, so it stays, listed without its folder.
    const TrackList selected = runTask(repo->getIndividualFoldersSelection());
    // The five kept tracks less Kick leave Drums, Verb, Midi and Viola, in the reply's order.
    ASSERT_EQ(selected.size(), 4);
    EXPECT_EQ(selected[1].name, "Verb");
    EXPECT_EQ(selected[3].name, "Viola");
    // The reply says nothing about selection. The flag follows from the call: false for
    // getAllTracks above, true for a read of the selection.
    EXPECT_TRUE(selected[3].selected);
    EXPECT_EQ(selected[3].parent, "");

    fake.clearRules();
    // A missing id is filled in, but a missing name fails the whole read instead of skipping the
    // track.
    fake.replyBody("GetTrackList", R"({"track_list":[{"id":"1","type":"TT_Audio"}]})");
    EXPECT_THROW(runTask(repo->getAllTracks()), PtslError);
    fake.clearRules();
    // Without "track_list" the reply is an error; reading it as an empty session would hide the
    // fault.
    fake.replyBody("GetTrackList", R"({"tracks":[]})");
    EXPECT_THROW(runTask(repo->getAllTracks()), PtslError);
}

// The guard of getSelectedTracks turns a refused command into a log line and an empty list, while
// a registration that fails still throws.
TEST_F(PtslRepositoryTest, GetSelectedTracksSwallowsPtslErrorsButNotARegistrationFailure)
{
    const LimitFloor floor; // aims at a limit
    // Index 3 is Verb in the fixture's session, as the name check below confirms.
    fake.editSession([](FakeSessionState &s) { s.tracks[3].selected = true; });
    const TrackList tracks = runTask(repo->getSelectedTracks());
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].name, "Verb");
    EXPECT_TRUE(tracks[0].selected);

    fake.replyError("GetTrackList", fakeErrorJson("session busy"), 1);
    // To the caller a refusal looks like an empty selection; the log tells them apart.
    EXPECT_TRUE(runTask(repo->getSelectedTracks()).isEmpty());
    EXPECT_TRUE(printedContaining("Error getting selected tracks: "));
    EXPECT_TRUE(printedContaining("session busy"));

    // The registration's limit (8 s) becomes the floor of a paced limit, the
    // call's own (30 s) three floors: the reply comes between the two. A
    // second repository over the client is a connection not registered yet.
    setDelayPace(kAimedFloorMs / 10'000.0);
    // The pace turns 30 s into 30000 / 10000 = 3 floors and 8 s into 0.8 of a floor, raised to
    // one. A reply after 2 floors is too late for the registration's limit but within the call's
    // own, so a timeout here can come only from the former.
    fake.delay("RegisterConnection", 2 * kAimedFloorMs, 1);
    // The id from the first registration, kept so that the wait below can tell when the late one
    // arrives.
    const auto before = shared->sessionId();
    PTSLRepository unregistered(shared);
    EXPECT_THROW(runTask(unregistered.getSelectedTracks()), TimeoutError);
    EXPECT_FALSE(unregistered.isRegistered());
    // Both requests come from the two calls at the top of the test.
    EXPECT_EQ(fake.requestsFor("GetTrackList").size(), 2u) << "no command after a failed registration";
    // The slow registration still lands and replaces the session id.
    EXPECT_TRUE(waitUntil([&] { return shared->sessionId() != before; }, 5 * kAimedFloorMs));
    // The id belongs to the client, so a registration whose caller has given up still changes it
    // for the repositories sharing that client.
    EXPECT_EQ(shared->sessionId(), QString::fromStdString(fake.issuedSessionIds().back()));
}

// Three rules are told apart. selectTracksString logs even a lost connection,
// setOpenStateRoutingFolders logs refusals but lets a failed registration out, and
// renameTargetTrack and openSession throw. When an operation moves from one rule to another, its
// callers gain or lose an exception.
TEST_F(PtslRepositoryTest, GuardsFollowEachOperationsRule)
{
    // Guarded after registration: logged with the operation's text.
    runTask(repo->selectAllClipsOnTrack("Nope"));
    EXPECT_TRUE(printedContaining("Error selecting all clips on track: "));
    runTask(repo->renameTargetClips("Nope", "New", true));
    EXPECT_TRUE(printedContaining("Error renaming target clips: "));

    // Unguarded: the refusal reaches the caller.
    EXPECT_THROW(runTask(repo->renameTargetTrack("Nope", "New")), PtslError);
    // A selection the caller goes on to act on is reported when refused.
    fake.replyError("SelectTracksByName", fakeErrorJson("no such track"), 1);
    EXPECT_THROW(runTask(repo->selectTracksList(QStringList{"Nope"})), PtslError);
    // A refused open leaves Pro Tools on another session: the caller knows.
    fake.replyError("OpenSession", fakeErrorJson("File not found", false, "PT_FileNotFound"), 1);
    EXPECT_THROW(runTask(repo->openSession("/s/Song.ptx")), PtslError);

    // With Pro Tools absent, these complete and only log.
    fake.stop();
    // Cleared so that the UNAVAILABLE text found next can come only from the call with the fake
    // stopped.
    console.clear();
    EXPECT_NO_THROW(runTask(repo->selectTracksString("Bass")));
    EXPECT_TRUE(printedContaining("UNAVAILABLE"));
    EXPECT_THROW(runTask(repo->selectTracksList(QStringList{"Bass"})), PtslTransportError);
    EXPECT_THROW(runTask(repo->openSession("/s/Song.ptx")), PtslTransportError);
    // ... while an operation guarded only after registration fails.
    EXPECT_THROW(runTask(repo->setOpenStateRoutingFolders(true)), PtslTransportError);
}

// Online state is independent of selection, so one unfiltered read must do; filtering by selection
// would lose Kick here.
TEST_F(PtslRepositoryTest, OnlineTracksAreReadFromEveryTrackSelectedOrNot)
{
    fake.editSession([](FakeSessionState &s) {
        s.tracks[1].online = true;  // Kick
        s.tracks[2].online = true;  // Bass, selected below
        s.tracks[2].selected = true;
    });
    // Names come in session order, Kick at index 1 before Bass at index 2, whatever is selected.
    EXPECT_EQ(runTask(repo->getOnlineTracks()), QStringList({"Kick", "Bass"}));
    const auto sent = fake.requestsFor("GetTrackList");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].jsonBody().at("track_filter_list"),
              Json::parse(R"([{"filter":"All","is_inverted":false}])"));

    // A track without attributes does not tell whether it is online. getAllTracks accepts such a
    // track, but here it is an error rather than a silent "offline".
    fake.replyBody("GetTrackList", R"({"track_list":[{"name":"Kick","type":"TT_Audio"}]})");
    EXPECT_THROW(runTask(repo->getOnlineTracks()), PtslError);
}

// One unfiltered read can give both names and selection, but only if no track leaves out
// is_selected. Otherwise a second read with the "Selected" filter decides.
TEST_F(PtslRepositoryTest, NamesAndSelectionComeFromOneReadingWhenEachTrackTellsItsSelection)
{
    struct Case {
        const char *what;
        const char *reply;
        QStringList names, selected;
        std::vector<std::string> filters; // of the GetTrackList requests, in order
    };
    // In the first case Kick and Kick.1 count as selected, explicitly or implicitly and with
    // either spelling. Ghost is selected but hidden, so it stays in the names and drops out of the
    // selection. In the second case Snare has no attributes, and that gap is not taken for
    // "unselected".
    const std::vector<Case> cases = {
        {"every track tells",
         R"({"track_list":[
             {"name":"Drums","type":"TT_RoutingFolder","track_attributes":{"is_selected":"None"}},
             {"name":"Kick","type":"TT_Audio","track_attributes":{"is_selected":"SetExplicitly"}},
             {"name":"Kick.1","type":"TT_Audio","track_attributes":{"is_selected":"TAState_SetImplicitly"}},
             {"name":"Ghost","type":"TT_Audio","track_attributes":{"is_selected":"SetExplicitly","is_hidden":"SetExplicitly"}},
             {"name":"Verb","type":"TT_Aux","track_attributes":{"is_selected":"TAState_None"}}]})",
         {"Drums", "Kick", "Kick.1", "Ghost", "Verb"},
         {"Kick", "Kick.1"},
         {"All"}},
        {"a track does not tell: the selection is read apart",
         R"({"track_list":[
             {"name":"Kick","type":"TT_Audio","track_attributes":{"is_selected":"SetExplicitly"}},
             {"name":"Snare","type":"TT_Audio"}]})",
         {"Kick", "Snare"},
         {"Kick", "Snare"}, // the second reading gives the same reply
         {"All", "Selected"}},
    };
    for (const Case &c : cases) {
        // The canned reply of the previous case has no count, so it is cleared before the next one
        // is set.
        fake.clearRules();
        fake.clearRequests();
        fake.replyBody("GetTrackList", c.reply);
        runTask(repo->ensureRegistered());
        const PTSLApi::TracksAndSelection read = runTask(repo->sessionTracksAndSelection());
        EXPECT_EQ(read.names, c.names) << c.what;
        QStringList selected;
        for (const auto &t : read.selected) {
            selected << t.name;
            // The flag must be set whether the selection came from the attributes or from the
            // second read.
            EXPECT_TRUE(t.selected) << c.what;
        }
        EXPECT_EQ(selected, c.selected) << c.what;
        // The length of this list is the number of reads, so an unneeded second one fails the
        // comparison.
        std::vector<std::string> filters;
        for (const auto &r : fake.requestsFor("GetTrackList"))
            filters.push_back(r.jsonBody().at("track_filter_list").at(0).at("filter").get<std::string>());
        EXPECT_EQ(filters, c.filters) << c.what;
    }

    // Against the session itself: the selected tracks, hidden ones left out.
    fake.clearRules();
    // The other tracks are unselected first, so Kick is the whole selection whatever the session
    // started with.
    fake.editSession([](FakeSessionState &s) {
        for (auto &t : s.tracks)
            t.selected = false;
        s.tracks[1].selected = true; // Kick
    });
    const PTSLApi::TracksAndSelection read = runTask(repo->sessionTracksAndSelection());
    ASSERT_EQ(read.selected.size(), 1);
    EXPECT_EQ(read.selected[0].name, "Kick");
    // The names cover the whole session, not just the selected track.
    EXPECT_EQ(read.names.size(), qsizetype(fake.session().tracks.size()));
}

// A track is kept unless is_inactive or is_hidden is really set. Taking "TAState_None" for a set
// value would drop all tracks of a session printed that way.
TEST_F(PtslRepositoryTest, UnsetAttributesInEitherSpellingKeepTheTrack)
{
    // Pro Tools' protobuf JSON may print the enumeration's own name.
    struct Case {
        const char *attributes;
        bool kept;
    };
    // The attributes count separately and a missing one counts as unset: {} keeps the track, while
    // is_inactive "SetExplicitly" drops it even with is_hidden unset.
    const Case cases[] = {
        {R"({"is_inactive":"None","is_hidden":"None"})", true},
        {R"({"is_inactive":"TAState_None","is_hidden":"TAState_None"})", true},
        {R"({"is_inactive":"TAState_None","is_hidden":"None"})", true},
        {R"({"is_hidden":"TAState_None"})", true},
        {R"({})", true},
        {R"({"is_inactive":"TAState_None","is_hidden":"SetExplicitly"})", false},
        {R"({"is_inactive":"SetExplicitly","is_hidden":"TAState_None"})", false},
    };
    for (const Case &c : cases) {
        Json entry = Json::parse(R"({"id":"a","name":"Kick","type":"TT_Audio"})");
        entry["track_attributes"] = Json::parse(c.attributes);
        // The nested braces make an object with one member, {"track_list":[entry]}, and
        // Json::array keeps the single entry inside a list.
        const Json reply{{"track_list", Json::array({entry})}};
        EXPECT_EQ(PTSLRepository::tracksFromReply(reply, false).size(), c.kept ? 1 : 0) << c.attributes;
    }
    // A whole session printed with the enumeration names is not read as empty.
    fake.replyBody("GetTrackList", R"({"track_list":[
        {"id":"1","name":"Kick","type":"TT_Audio","track_attributes":{"is_inactive":"TAState_None","is_hidden":"TAState_None"}},
        {"id":"2","name":"Bass","type":"TT_Audio","track_attributes":{"is_inactive":"TAState_None","is_hidden":"TAState_None"}}]})");
    EXPECT_EQ(runTask(repo->getAllTracks()).size(), 2);
}

// Only "#" and one to eight hexadecimal digits make a colour. Prefixes, signs and blanks, which
// common number parsers let through, must give the default.
TEST_F(PtslRepositoryTest, ColourTextsThatAreNotPlainHexadecimalGiveTheDefault)
{
    struct Case {
        const char *color;
        quint32 expected;
    };
    // "#FF" is read as the number 0xff, without padding or an alpha. Nine digits would not fit in
    // 32 bits and give the default instead of a cut-off value.
    const Case cases[] = {
        {"#ff3a7bd5", 0xff3a7bd5u}, {"#3a7bd5", 0x003a7bd5u}, {"#FF", 0xffu},
        {"#0xff", 0x66151515u},     {"# ff", 0x66151515u},    {"#+ff", 0x66151515u},
        {"#ff ", 0x66151515u},      {"#-1", 0x66151515u},     {"#", 0x66151515u},
        {"#123456789", 0x66151515u}, {"", 0x66151515u},
    };
    for (const Case &c : cases) {
        Json entry = Json::parse(R"({"id":"a","name":"Kick","type":"TT_Audio"})");
        entry["color"] = c.color;
        const Json reply{{"track_list", Json::array({entry})}};
        const TrackList tracks = PTSLRepository::tracksFromReply(reply, false);
        // A bad colour costs the track its colour, not its place in the list.
        ASSERT_EQ(tracks.size(), 1);
        EXPECT_EQ(tracks[0].color, c.expected) << c.color;
    }
}

TEST_F(PtslRepositoryTest, TheProviderKeepsOneRepositoryForTheContainersLife)
{
    PeerAddresses peers;
    peers.ptsl = fake.address();
    // Declared before the container that refers to it, so it is destroyed after it.
    EngineServices engine(nullptr, {}, {}, peers);
    StateContainer container(engine);
    PTSLApi &api = container.ptslApiProvider();
    EXPECT_EQ(&api, &container.ptslApiProvider());
    EXPECT_EQ(&api, &engine.ptsl()) << "the container hands out the engine's repository";
    EXPECT_EQ(runTask(api.getAllTracks()).size(), 4);
    EXPECT_EQ(runTask(api.getAllTracks()).size(), 4);
    const auto sent = fake.requestsFor("GetTrackList");
    ASSERT_EQ(sent.size(), 2u);
    // The peer is the client's end of the connection. A repository and client built anew for each
    // read could show two different ones.
    EXPECT_EQ(sent[0].peer, sent[1].peer) << "one channel for every read";
}

} // namespace
} // namespace velto::test
