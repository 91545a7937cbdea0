/*
 * Bounces whole prints through PTSLRepository against the fake Pro Tools, with a fake osascript
 * standing by for the prompts and countdowns on screen. A print applies its stored timeline
 * selection, then for each format or track sets solo or mute, sends ExportMix, waits for the file
 * and undoes the solo or mute; at the end it puts back the selection it found. The tests compare
 * the order of those requests, the files on disk and the result, whose applyTo writes the outcome
 * into the print model. Failure and cancellation have to undo the same changes as success.
 */
#include "app/core/daw/ptsl/ptsl_fixture.h"

#include "core/daw/ptsl/ptsl_errors.h"
#include "core/daw/ptsl/ptsl_repository.h"
#include "core/daw/scripts/pro_tools_bounce_scripts.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_notifications.h"
#include "support/bounce_scan_answers.h"
#include "support/limit_floor.h"
#include "support/stop_when.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

namespace velto::test {
namespace {

using Ending = PrintBounceResult::Ending;

// Adds to the base fixture a repository with its own client, real folders for the files, and
// recorders for scripts and notifications.
class PtslPrintTest : public PtslFixture {
protected:
    // The base has to run first: it starts the fake, whose address the client needs, and installs
    // the small session that is edited here.
    void SetUp() override
    {
        PtslFixture::SetUp();
        // Makes paced waits twenty times shorter; the base TearDown sets the pace back to 1.0.
        setDelayPace(0.05);
        // Moves the session from its fixed path into a temporary folder, because one test bounces
        // into "Bounced Files" beside the session file.
        const std::string sessionPath = QDir(sessionDir.path()).filePath("Song/Song.ptx").toStdString();
        fake.editSession([&](FakeSessionState &s) {
            s.path = sessionPath;
            s.timelineSelection = Json{{"in_time", "48000"}, {"out_time", "96000"},
                                       {"pre_roll_enabled", false}, {"post_roll_enabled", false}};
        });
        // Not connected here: the repository registers by itself when a print needs it.
        shared = std::make_shared<PtslClient>(fake.address());
        repo = std::make_unique<PTSLRepository>(shared, notices);
    }
    void TearDown() override
    {
        // Lets go of the repository and then its client while the fake is still running; the base
        // stops the fake afterwards.
        repo.reset();
        shared.reset();
        PtslFixture::TearDown();
    }

    // Two formats into the chosen folder, from the bus "Mix Bus".
    ExportDataModel twoFormats() const
    {
        ExportDataModel data;
        data.baseFileName = "base";
        data.method = Method::offline;
        // False means the folder given here; true, as one test sets it, means the session's own
        // folder.
        data.location = LocationModel(false, chosenDir.path());
        data.routeOutput = RouteOutput("Mix Bus", QStringLiteral("bus"));
        // The order matters: the WAV is bounced first, and tests that want one format drop the MP3
        // with pop_back.
        data.multipleAudioFormats = {
            MultipleAudioFormatModel({.audioFormat = AudioFormat::wav, .bitDepth = 24, .sampleRate = 48000}),
            MultipleAudioFormatModel(
                {.audioFormat = AudioFormat::mp3, .bitDepth = 16, .mp3Quality = MP3Quality::low, .sampleRate = 44100})};
        return data;
    }
    // Kick and Bass selected, Verb offered but not selected.
    PrintModel print(bool individual = false, bool solo = true) const
    {
        PrintModel p;
        p.name = "print";
        p.selected = true;
        // Chooses how the tracks are isolated: true sends solo requests, false sends mute
        // requests.
        p.isSetSoloExport = solo;
        p.format = FormatModel(Channel::stereo, individual);
        // Verb is there to show that a track not selected stays out of the solo and mute requests.
        p.tracks = {TrackModel({.name = "Kick", .selected = true}), TrackModel({.name = "Verb", .selected = false}),
                    TrackModel({.name = "Bass", .selected = true})};
        return p;
    }
    PrintBounceResult bounce(const ExportDataModel &data, const PrintModel &p, StopToken stop = {})
    {
        return runTask(repo->exportMix(data, p, stop), 60000);
    }
    // The solo, mute and ExportMix requests in order, as "Solo on Kick,Bass".
    QStringList stateAndBounceRequests() const
    {
        // Other commands are left out, so a test can compare the order of these three kinds
        // without listing track or selection queries.
        QStringList out;
        for (const auto &r : fake.requests()) {
            const Json body = r.jsonBody();
            if (r.command == "SetTrackSoloState" || r.command == "SetTrackMuteState") {
                QStringList names;
                for (const auto &n : body.at("track_names"))
                    names << QString::fromStdString(n.get<std::string>());
                out << QStringLiteral("%1 %2 %3")
                           .arg(r.command == "SetTrackSoloState" ? "Solo" : "Mute",
                                body.at("enabled").get<bool>() ? "on" : "off", names.join(u','));
            } else if (r.command == "ExportMix") {
                out << QStringLiteral("ExportMix ") + QString::fromStdString(body.at("file_name").get<std::string>());
            }
        }
        return out;
    }

    // Root of the fake session; its "Song" folder is where bounces for the session location end
    // up.
    QTemporaryDir sessionDir;
    QTemporaryDir chosenDir;
    FakeTools tools{{kOsascript}};
    std::shared_ptr<RecordingNotifications> notices = std::make_shared<RecordingNotifications>();
    std::shared_ptr<PtslClient> shared;
    std::unique_ptr<PTSLRepository> repo;
};

TEST_F(PtslPrintTest, TwoFormatsSendTheirExactBodiesWithSuffixesAndSoloAroundEachBounce)
{
    PrintModel stored = print();
    // Differs from the 48000 to 96000 of the session, so the value put back at the end can be told
    // from the one applied.
    stored.selectionTimeline = Json{{"in_time", "1"}, {"out_time", "2"}};
    const PrintBounceResult result = bounce(twoFormats(), stored);

    EXPECT_EQ(result.ending, Ending::done) << result.error.toStdString();
    const QString dir = chosenDir.path();
    // The paths follow the order of the formats. The WAV keeps the plain name, while the MP3 gets
    // its rate and depth as a suffix: 44100 and 16 give "_44-1k@16".
    EXPECT_EQ(result.paths, QStringList({dir + "/base_print.wav", dir + "/base_print_44-1k@16.mp3"}));
    for (const QString &path : result.paths)
        EXPECT_GT(QFileInfo(path).size(), 0) << path.toStdString();

    const auto sent = fake.requestsFor("ExportMix");
    ASSERT_EQ(sent.size(), 2u);
    // Both bodies share this part, as the two formats go to the same folder.
    const std::string location = R"("location_info":{"file_destination":"EM_FD_Directory","directory":")"
        + dir.toStdString() + R"(/","import_after_bounce":"TB_False"})";
    EXPECT_EQ(*sent[0].body,
              R"({"file_name":"base_print","file_type":"EM_WAV",)" + location +
                  R"(,"audio_info":{"export_format":"EM_Interleaved","bit_depth":"Bit24","sample_rate":"SR_48000",)"
                  R"("pad_to_frame_boundary":"TB_False","delivery_format":"EM_DF_SingleFile"},)"
                  R"("video_info":{"include_video":"TB_False"},"offline_bounce":"TB_True",)"
                  R"("mix_source_list":[{"source_type":"Output","name":"Mix Bus"}]})");
    // Beyond the audio values, the MP3 body differs by audio_encoding_options, where
    // MP3Quality::low becomes 128 kbps and "MP3EOQuality_Low".
    EXPECT_EQ(*sent[1].body,
              R"({"file_name":"base_print_44-1k@16","file_type":"EM_MP3",)" + location +
                  R"(,"audio_info":{"export_format":"EM_Interleaved","bit_depth":"Bit16","sample_rate":"SR_44100",)"
                  R"("pad_to_frame_boundary":"TB_False","delivery_format":"EM_DF_SingleFile"},)"
                  R"("video_info":{"include_video":"TB_False"},)"
                  R"("audio_encoding_options":{"encoding_options_mp3":{"bit_rate":"MP3EOCBRate_128kbps","quality":"MP3EOQuality_Low"}},)"
                  R"("offline_bounce":"TB_True","mix_source_list":[{"source_type":"Output","name":"Mix Bus"}]})");

    // The solo is taken back after each format and set again for the next, not held across both
    // bounces.
    EXPECT_EQ(stateAndBounceRequests(),
              QStringList({"Solo on Kick,Bass", "ExportMix base_print", "Solo off Kick,Bass", "Solo on Kick,Bass",
                           "ExportMix base_print_44-1k@16", "Solo off Kick,Bass"}));
    // The selection read first is put back last.
    const auto requests = fake.requests();
    ASSERT_EQ(requests.back().command, "SetTimelineSelection");
    EXPECT_EQ(requests.back().jsonBody().at("in_time"), "48000");
    // The user's selection is read once for the whole print, even with two formats.
    EXPECT_EQ(fake.requestsFor("GetTimelineSelection").size(), 1u);

    // One notification for each format, and each is closed again by the time the print ends.
    ASSERT_EQ(notices->shown.size(), 2);
    EXPECT_EQ(notices->shown[0].title, "Kestro is bouncing");
    EXPECT_EQ(notices->shown[0].body, "Bouncing print");
    EXPECT_EQ(notices->shown[1].body, "Bouncing print (44-1k@16)");
    EXPECT_EQ(notices->closed.size(), 2);
    // The MP3 bounce alone has its prompt watched (by a script started
    // beside the bounce, which may still be starting).
    ASSERT_TRUE(waitUntil([&] { return !tools.callsOf(kOsascript).isEmpty(); }));
    const auto scripts = tools.callsOf(kOsascript);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts[0].argv.value(1), scripts::buildConfirmMp3MetadataScript());

    // Applied to the print: its paths replaced.
    PrintModel p = print();
    // The old path has to disappear, since applyTo replaces the list and does not append to it.
    p.paths = {"/old.wav"};
    result.applyTo(p);
    EXPECT_EQ(p.paths, result.paths);

    // A print without a stored selection leaves Pro Tools' selection as it
    // is: nothing is read to be put back, and no registration is repeated.
    fake.clearRequests();
    ExportDataModel again = twoFormats();
    // Another base name gives new files, so this run does not meet those of the first.
    again.baseFileName = "again";
    EXPECT_EQ(bounce(again, print()).ending, Ending::done);
    EXPECT_TRUE(fake.requestsFor("GetTimelineSelection").empty());
    EXPECT_TRUE(fake.requestsFor("SetTimelineSelection").empty());
    EXPECT_TRUE(fake.requestsFor("RegisterConnection").empty());
    // One query for the online tracks plus three requests for each of two formats: 1 + 2 * 3 = 7.
    EXPECT_EQ(fake.requests().size(), 7u); // the online tracks, then solo, ExportMix, solo per format
}

TEST_F(PtslPrintTest, IndividualTracksGoToTheSessionsBouncedFilesFolderOnePerTrack)
{
    ExportDataModel data = twoFormats();
    // The session folder needs no path from the user; it is worked out from the session path that
    // Pro Tools reports.
    data.location = LocationModel(true, {});
    data.multipleAudioFormats.pop_back();
    // Gives the file names their rate and depth even though there is just one format, hence
    // "_48k@24" below.
    data.usePrefixSampleRate = true;
    // With recall off, the selection stored on the print below must be neither applied nor kept.
    data.timelineRecall = false;
    PrintModel p = print(true, false); // mute mode
    p.selectionTimeline = Json{{"in_time", "0"}, {"out_time", "10"}, {"pre_roll_enabled", true},
                               {"post_roll_enabled", false}};

    const PrintBounceResult result = bounce(data, p);

    ASSERT_EQ(result.ending, Ending::done) << result.error.toStdString();
    const QString folder = sessionDir.filePath("Song/Bounced Files/");
    // One file per selected track, in the print's order, with the track name between the print
    // name and the suffix; Verb gets none.
    EXPECT_EQ(result.paths, QStringList({folder + "base_print_Kick_48k@24.wav", folder + "base_print_Bass_48k@24.wav"}));
    for (const QString &path : result.paths)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // Mute mode mutes one track and un-mutes the print's tracks afterwards.
    EXPECT_EQ(stateAndBounceRequests(),
              QStringList({"Mute on Kick", "ExportMix base_print_Kick_48k@24", "Mute off Kick,Bass", "Mute on Bass",
                           "ExportMix base_print_Bass_48k@24", "Mute off Kick,Bass"}));
    EXPECT_EQ(fake.requestsFor("ExportMix")[0].jsonBody().at("location_info").at("file_destination"),
              "EM_FD_SessionFolder");
    EXPECT_EQ(fake.requestsFor("GetSessionPath").size(), 1u) << "the session folder is read once per print";
    // Index 1 is the second track's bounce, so the text names Bass.
    EXPECT_EQ(notices->shown[1].body, "Bouncing track Bass of print (48k@24)");
    // Timeline recall off: the stored selection is dropped, nothing is put back.
    EXPECT_TRUE(result.dropSelectionTimeline);
    EXPECT_TRUE(fake.requestsFor("SetTimelineSelection").empty());
    // applyTo carries out the drop that the result only announces, which is why the print still
    // has its selection up to here.
    result.applyTo(p);
    EXPECT_FALSE(p.selectionTimeline.has_value());
}

// Each case breaks the export at a different step, then the same checks run on all of them: an
// error with the right text, no paths, and the solo undone.
TEST_F(PtslPrintTest, FailedBouncesAreFailedPrintsWithoutTheirPathAndTheSoloIsUndone)
{
    const LimitFloor floor; // aims at a limit
    const struct Case {
        const char *name;
        // Sets up the failure, either in the fake or in the export data, just before the bounce
        // runs.
        std::function<void(FakeProTools &, ExportDataModel &)> arrange;
        const char *message;
        // False where the failure comes before ExportMix is sent. The solo has been set by then
        // even so, and must be undone.
        bool bounceSent;
    } cases[] = {
        {"refused",
         [](FakeProTools &f, ExportDataModel &) {
             // All three source types have to be refused, because one that is accepted would let
             // the retry succeed.
             for (const char *source : {"Output", "Bus", "PhysicalOutput"})
                 f.refuseExportSource(source);
         },
         "Pro Tools refused to bounce \"base_print\": ", true},
        {"never written", [](FakeProTools &f, ExportDataModel &) { f.skipBounceFiles(); }, "never appeared", true},
        {"empty", [](FakeProTools &f, ExportDataModel &) { f.setBounceFileBytes(0); }, "stayed empty", true},
        // A file of the same name from an earlier export is not this bounce.
        {"left from before",
         [this](FakeProTools &f, ExportDataModel &) {
             // Pro Tools accepts the bounce but writes nothing, so the old file of 4096 bytes is
             // all there is to find. Its existence and size alone would look like success.
             f.skipBounceFiles();
             QFile old(chosenDir.filePath("base_print.wav"));
             ASSERT_TRUE(old.open(QIODevice::WriteOnly));
             old.write(QByteArray(4096, 'x'));
         },
         "is unchanged since before the bounce", true},
        {"no folder", [](FakeProTools &, ExportDataModel &d) { d.location.reset(); },
         "No folder is chosen for the bounced files", false},
        {"timeline refused",
         [](FakeProTools &f, ExportDataModel &) {
             // Needs the stored selection given to the print below; without one, no
             // SetTimelineSelection would be sent for this to answer.
             f.replyError("SetTimelineSelection", fakeErrorJson("selection out of range"), 1);
         },
         "selection out of range", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the refusals and errors of the case before, which would otherwise hide the failure
        // meant for this one.
        fake.clearRules();
        fake.clearRequests();
        fake.editSession([](FakeSessionState &) {});
        ExportDataModel data = twoFormats();
        c.arrange(fake, data);
        PrintModel p = print();
        p.selectionTimeline = Json{{"in_time", "1"}, {"out_time", "2"}};

        const PrintBounceResult result = bounce(data, p);

        EXPECT_EQ(result.ending, Ending::failed);
        EXPECT_TRUE(result.error.contains(c.message)) << result.error.toStdString();
        EXPECT_TRUE(result.paths.isEmpty());
        // Both sides are true when nothing was sent: an empty request list has to go with
        // bounceSent being false.
        EXPECT_EQ(fake.requestsFor("ExportMix").empty(), !c.bounceSent);
        // Only the first format was tried, and its solo was taken back.
        const QStringList order = stateAndBounceRequests();
        // Stops here if the list is too short, since first and last below need entries to read.
        ASSERT_GE(order.size(), 2);
        EXPECT_EQ(order.first(), "Solo on Kick,Bass");
        EXPECT_EQ(order.last(), "Solo off Kick,Bass");
        // A failure ends the print, so the MP3 is not tried after the WAV has failed.
        EXPECT_FALSE(order.contains("ExportMix base_print_44-1k@16"));
        // A path from an earlier export, to show that applying a failed result clears it.
        p.paths = {"/old.wav"};
        result.applyTo(p);
        EXPECT_TRUE(p.paths.isEmpty()) << "a failed print records no path it did not write";
        EXPECT_THROW(result.throwIfFailed(), PrintBounceError);
        // Fresh files for the next case.
        QDir(chosenDir.path()).removeRecursively();
        // Creates the folder again under the same path, which the export data of the next case
        // still names.
        QDir().mkpath(chosenDir.path());
        // The "empty" case set this to 0; later cases need bounces with content.
        fake.setBounceFileBytes(4096);
        fake.editSession([](FakeSessionState &) {});
    }
}

// Whichever way a print ends, every track keeps the mute and solo the user
// had given it before, and Pro Tools gets back the timeline selection it
// had once the print applied its own.
TEST_F(PtslPrintTest, EveryEndingLeavesMuteSoloAndSelectionAsTheUserHadThem)
{
    // How the case is brought about, as opposed to Ending, which is what the result should report.
    enum class How { done, failed, stopped };
    const struct Case {
        const char *name;
        How how;
        bool solo;
        // With one bounce per track, mute is set and undone several times in a print, so there are
        // more points at which the user's state could be lost.
        bool individual;
        Ending ending;
    } cases[] = {
        {"solo, done", How::done, true, false, Ending::done},
        {"solo, failed", How::failed, true, false, Ending::failed},
        {"solo, stopped", How::stopped, true, false, Ending::cancelled},
        {"mute, done", How::done, false, false, Ending::done},
        {"mute per track, done", How::done, false, true, Ending::done},
        {"mute per track, failed", How::failed, false, true, Ending::failed},
        {"mute per track, stopped", How::stopped, false, true, Ending::cancelled},
    };
    // Kick (in the print) is muted and soloed by the user, Verb (offered,
    // not selected) soloed, the Drums folder muted; Bass is neither.
    const auto userMix = [](FakeSessionState &s) {
        // Clears what the case before may have left, so each case starts from the same mix.
        for (auto &t : s.tracks)
            t.muted = t.soloed = false;
        // Kick has both flags set, so a solo or mute that is simply switched off after the bounce
        // would lose the user's own setting.
        s.track("Kick")->muted = s.track("Kick")->soloed = true;
        s.track("Verb")->soloed = true;
        s.track("Drums")->muted = true;
        s.timelineSelection = Json{{"in_time", "48000"}, {"out_time", "96000"},
                                   {"pre_roll_enabled", false}, {"post_roll_enabled", false}};
    };
    // Snapshot of every track by name as muted and soloed, which lets the whole mix be compared in
    // one step.
    const auto mixOf = [this] {
        std::map<std::string, std::pair<bool, bool>> out;
        for (const auto &t : fake.session().tracks)
            out[t.name] = {t.muted, t.soloed};
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fake.clearRules();
        fake.clearRequests();
        fake.editSession(userMix);
        // Taken after the user's mix is installed and before the print touches it.
        const auto before = mixOf();
        if (c.how == How::failed)
            for (const char *source : {"Output", "Bus", "PhysicalOutput"})
                fake.refuseExportSource(source);
        PrintModel p = print(c.individual, c.solo);
        // Gives the print a selection of its own, so that finding 48000 and 96000 afterwards means
        // they were put back.
        p.selectionTimeline = Json{{"in_time", "1"}, {"out_time", "2"}};
        // Stopped once the first bounce was sent.
        const StopWhen stop([&] { return c.how == How::stopped && !fake.requestsFor("ExportMix").empty(); });

        const PrintBounceResult result = bounce(twoFormats(), p, stop.token());

        EXPECT_EQ(result.ending, c.ending) << result.error.toStdString();
        // Makes sure the print got as far as a bounce; one that ended earlier could leave the mix
        // alone without restoring anything.
        EXPECT_FALSE(fake.requestsFor("ExportMix").empty());
        // The print did set its own solo or mute meanwhile.
        EXPECT_FALSE(stateAndBounceRequests().filter(QStringLiteral("%1 on ").arg(c.solo ? "Solo" : "Mute")).isEmpty());
        // Covers tracks outside the print too, such as the soloed Verb and the muted Drums folder.
        EXPECT_EQ(mixOf(), before);
        EXPECT_EQ(fake.session().timelineSelection.at("in_time"), "48000");
        EXPECT_EQ(fake.session().timelineSelection.at("out_time"), "96000");
        QDir(chosenDir.path()).removeRecursively();
        QDir().mkpath(chosenDir.path());
    }
}

// The mute and solo are read from Pro Tools' track list; an attribute left
// out is off.
TEST(PtslPrintTrackFactsTest, MuteAndSoloComeFromTheTrackAttributes)
{
    // Bass has no is_muted and Pad has no attributes at all within its object; both must read as
    // off.
    const Json reply = Json::parse(R"({"track_list":[
        {"name":"Kick","type":"TT_Audio","track_attributes":{"is_muted":true,"is_soloed":false,"is_online":false}},
        {"name":"Bass","type":"TT_Audio","track_attributes":{"is_soloed":true,"is_online":true}},
        {"name":"Pad","type":"TT_Audio","track_attributes":{}}]})");
    const auto facts = PTSLRepository::printTrackFactsFromReply(reply);
    // Kick says false and Pad says nothing about is_online, so Bass alone is listed.
    EXPECT_EQ(facts.online, QStringList{"Bass"});
    EXPECT_TRUE(facts.mix.value("Kick").muted);
    EXPECT_FALSE(facts.mix.value("Kick").soloed);
    EXPECT_TRUE(facts.mix.value("Bass").soloed);
    EXPECT_FALSE(facts.mix.value("Bass").muted);
    EXPECT_FALSE(facts.mix.value("Pad").muted || facts.mix.value("Pad").soloed);
    // Leaving out the whole track_attributes object is an error, unlike an empty one, so unknown
    // states are not taken for off.
    EXPECT_THROW(PTSLRepository::printTrackFactsFromReply(Json::parse(R"({"track_list":[{"name":"X","type":"TT_Audio"}]})")),
                 PtslError);
}

TEST_F(PtslPrintTest, AMixSourceThatIsNeitherABusNorAnOutputFailsBeforeAnyChange)
{
    // Three routes that cannot be bounced: a type that is neither bus nor output, a route without
    // a type, and no route.
    for (const std::optional<RouteOutput> &route :
         {std::optional<RouteOutput>(RouteOutput("Cue", QStringLiteral("aux"))),
          std::optional<RouteOutput>(RouteOutput("Cue", std::nullopt)), std::optional<RouteOutput>()}) {
        fake.clearRequests();
        ExportDataModel data = twoFormats();
        data.routeOutput = route;
        const PrintBounceResult result = bounce(data, print());
        EXPECT_EQ(result.ending, Ending::failed);
        EXPECT_TRUE(result.error.startsWith("Print \"print\" was not bounced: ")) << result.error.toStdString();
        // Here not even the solo is set, so the route is checked earlier than the folder, whose
        // absence shows up only after the solo.
        EXPECT_TRUE(stateAndBounceRequests().isEmpty());
        EXPECT_TRUE(fake.requestsFor("SetTimelineSelection").empty());
    }
}

TEST_F(PtslPrintTest, ACancelBeforeAFormatReturnsAtOnceKeepingWhatWasWritten)
{
    // Stopped once the first bounce's solo was undone.
    const StopWhen afterFirst([&] { return stateAndBounceRequests().contains("Solo off Kick,Bass"); });
    // The stop is requested between the two formats, when the WAV is finished and the MP3 has not
    // begun.
    const PrintBounceResult result = bounce(twoFormats(), print(), afterFirst.token());
    EXPECT_EQ(result.ending, Ending::cancelled);
    // A cancelled print still reports the file it completed, unlike a failed one, which reports no
    // paths.
    EXPECT_EQ(result.paths, QStringList({chosenDir.path() + "/base_print.wav"}));
    EXPECT_EQ(fake.requestsFor("ExportMix").size(), 1u);
    EXPECT_TRUE(fake.requestsFor("SetTimelineSelection").empty()) << "a print without a stored selection changes none";
    EXPECT_TRUE(console.hasLineContaining("Bounce cancelled — skipping remaining formats for print"));

    // Stopped from the start: nothing at all is changed in Pro Tools.
    fake.clearRequests();
    StopSource stopped;
    // Requested before the print starts, so even the first solo must not be sent.
    stopped.request_stop();
    const PrintBounceResult none = bounce(twoFormats(), print(), stopped.get_token());
    EXPECT_EQ(none.ending, Ending::cancelled);
    EXPECT_TRUE(none.paths.isEmpty());
    EXPECT_TRUE(stateAndBounceRequests().isEmpty());

    // A print that is not selected is skipped and keeps its paths.
    PrintModel off = print();
    off.selected = false;
    off.paths = {"/kept.wav"};
    const PrintBounceResult skipped = bounce(twoFormats(), off);
    EXPECT_EQ(skipped.ending, Ending::skipped);
    // Applying a skipped result leaves the paths alone, whereas a failed result clears them.
    skipped.applyTo(off);
    EXPECT_EQ(off.paths, QStringList{"/kept.wav"});
}

TEST_F(PtslPrintTest, AnOnlineTrackOfASelectedPrintMakesItARealTimeBounceWatchedToItsEnd)
{
    // Kick is selected in Pro Tools (the print came from the selection) and online.
    fake.editSession([](FakeSessionState &s) {
        // Changes the track in the fake session only; the print model has no word of it, so the
        // repository must learn it from the track list.
        s.track("Kick")->selected = true;
        s.track("Kick")->online = true;
    });
    // The file grows by 20 chunks of 1000 bytes after its first 4096, like a recording in real
    // time.
    fake.growOnlineBounces(20, 5, 1000);
    // The countdown runs from 0:03 to 0:01 and then the bounce window is gone, which the watch
    // reads as a normal end.
    tools.answerInTurn(kOsascript, {kBounceScanMark},
                       {scanBouncing("0:03"), scanBouncing("0:02"), scanBouncing("0:01"), scanDone(), scanDone(), scanDone()});
    ExportDataModel data = twoFormats();
    data.multipleAudioFormats.pop_back();

    const PrintBounceResult result = bounce(data, print());

    ASSERT_EQ(result.ending, Ending::done) << result.error.toStdString();
    ASSERT_EQ(result.paths.size(), 1);
    // The full 4096 + 20 * 1000 = 24096 bytes show that the print did not end while the file was
    // still growing.
    EXPECT_EQ(QFileInfo(result.paths[0]).size(), 4096 + 20 * 1000);
    // The method in the data is still offline; the online track overrides it.
    EXPECT_EQ(fake.requestsFor("ExportMix").at(0).jsonBody().at("offline_bounce"), "TB_False");
    EXPECT_TRUE(console.hasLineContaining("Online bounce finished (countdown reached ~0)"));
    // The solo may be undone only after the recording ends, since a change to the mix would be
    // heard in the file.
    EXPECT_FALSE(fake.session().bounces.at(0).mixChangedWhileRecording);
}

TEST_F(PtslPrintTest, WithoutACountdownTheSoloStaysUntilTheRealTimeBounceHasEnded)
{
    setDelayPace(0.1); // the watch gives up after 21 scans
    // Pro Tools records on until well after the watch has given up: 50 more
    // chunks after the 21st scan.
    int chunksAfterWatch = 0;
    // Asked as the file grows. The count starts only once 21 scans were made, because && skips the
    // increment before that, and growth ends at a count of 50.
    fake.growOnlineBouncesUntil(
        [&] { return tools.callsOf(kOsascript).size() >= 21 && ++chunksAfterWatch >= 50; }, 10, 100);
    // The scans report no countdown at any time, so the watch cannot tell from them that the
    // bounce is still running.
    tools.answerInTurn(kOsascript, {kBounceScanMark}, {scanDone()});
    ExportDataModel data = twoFormats();
    data.method = Method::online;
    data.multipleAudioFormats.pop_back();

    const PrintBounceResult result = bounce(data, print());

    ASSERT_EQ(result.ending, Ending::done) << result.error.toStdString();
    ASSERT_EQ(result.paths.size(), 1);
    const qint64 size = QFileInfo(result.paths[0]).size();
    // At least 4096 + 50 * 100 = 9096 bytes, so the print kept waiting on the file after the watch
    // had given up.
    EXPECT_GE(size, 4096 + 50 * 100);
    // Nothing but whole chunks of 100 bytes follow the first 4096.
    EXPECT_EQ((size - 4096) % 100, 0);
    // Exactly the 21 scans and no other script: giving up the watch must not stop the bounce in
    // Pro Tools.
    EXPECT_EQ(tools.callsOf(kOsascript).size(), 21);
    const auto bounces = fake.session().bounces;
    ASSERT_EQ(bounces.size(), 1u);
    EXPECT_FALSE(bounces[0].mixChangedWhileRecording) << "the solo was undone while Pro Tools still recorded";
}

TEST_F(PtslPrintTest, ACancelDuringARealTimeBounceStopsItAndUndoesTheSolo)
{
    // Enough growth that the recording is still going on when the cancel arrives.
    fake.growOnlineBounces(200, 5, 100);
    // The countdown stands at 1:00, so the watch has no reason of its own to end.
    tools.answerInTurn(kOsascript, {kBounceScanMark}, {scanBouncing("1:00")});
    ExportDataModel data = twoFormats();
    data.method = Method::online;
    // Three scans mean that the bounce is under way and being watched, which makes this a cancel
    // in the middle of a recording.
    const StopWhen afterThreeScans([&] { return tools.callsOf(kOsascript).size() >= 3; });
    const PrintBounceResult result = bounce(data, print(), afterThreeScans.token());
    EXPECT_EQ(result.ending, Ending::cancelled);
    // The file was begun but cut short, so its path is not reported.
    EXPECT_TRUE(result.paths.isEmpty());
    // The stop script comes last, so no scan follows once the bounce was told to stop.
    EXPECT_EQ(tools.callsOf(kOsascript).last().argv.value(1), scripts::stopBounceScript());
    // The solo is undone as after a normal bounce, and the MP3 format is not started.
    EXPECT_EQ(stateAndBounceRequests(), QStringList({"Solo on Kick,Bass", "ExportMix base_print", "Solo off Kick,Bass"}));
    // The notification of the bounce that was cut short is closed as well; the second format never
    // showed one.
    EXPECT_EQ(notices->closed.size(), 1);
}

} // namespace
} // namespace velto::test
