/*
 * Runs the client's exportMix against the fake Pro Tools and checks both ends of the call: the
 * requests that arrived and the outcome that came back. A refused bounce is tried again with the
 * next source type, from Output to Bus to PhysicalOutput, while a timeout ends the attempts at
 * once. A timeline selection, when one is given, has to reach Pro Tools before the bounce does.
 * Each test connects first, which also empties the request log, so the counts cover only what the
 * export sent.
 */
#include "app/core/daw/ptsl/ptsl_fixture.h"
#include "support/limit_floor.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace velto::test {
namespace {

class PtslExportMixTest : public PtslFixture {
protected:
    // A complete set of settings that a test copies and then changes. The keys are flat here,
    // while the request spreads them over location_info and audio_info.
    Json settings() const
    {
        Json s;
        s["file_destination"] = "EM_FD_Directory";
        // The slash at the end is part of the directory that the request is expected to carry.
        s["location_directory"] = (bounceDir.path() + u'/').toStdString();
        s["import_after_bounce"] = "TB_False";
        s["bit_depth"] = "Bit24";
        s["audio_format"] = "EM_WAV";
        s["sample_rate"] = "SR_48000";
        s["export_format"] = "EM_Interleaved";
        s["name"] = "base_print";
        return s;
    }
    // Waits for the export to finish. The "TB_True" passed here is what the body shows as
    // offline_bounce, and leaving out the selection is logged as "timeline selection: null".
    ExportMixOutcome exportMix(const Json &sources, const Json &s,
                               std::optional<Json> selection = std::nullopt)
    {
        return runTask(client->exportMix("base_print", sources, s, "TB_True", selection));
    }

    QTemporaryDir bounceDir;
    const Json outputSource = Json::array({Json{{"source_type", "Output"}, {"name", "Out 1-2"}}});
};

TEST_F(PtslExportMixTest, ARefusedOutputIsRetriedAsBusAndTheBounceIsWritten)
{
    connectClient();
    // Refuses only Output, so the second attempt, as Bus, goes through.
    fake.refuseExportSource("Output");
    const ExportMixOutcome outcome = exportMix(outputSource, settings());

    EXPECT_TRUE(outcome.accepted());
    EXPECT_EQ(outcome.sourceType, "Bus");
    const auto sent = fake.requestsFor("ExportMix");
    ASSERT_EQ(sent.size(), 2u);
    // Compares the raw text and not parsed JSON, so the order of the keys is checked along with
    // their values.
    EXPECT_EQ(*sent[0].body,
              R"({"file_name":"base_print","file_type":"EM_WAV","location_info":{"file_destination":"EM_FD_Directory",)"
              R"("directory":")" + bounceDir.path().toStdString() + R"(/","import_after_bounce":"TB_False"},)"
              R"("audio_info":{"export_format":"EM_Interleaved","bit_depth":"Bit24","sample_rate":"SR_48000",)"
              R"("pad_to_frame_boundary":"TB_False","delivery_format":"EM_DF_SingleFile"},)"
              R"("video_info":{"include_video":"TB_False"},"offline_bounce":"TB_True",)"
              R"("mix_source_list":[{"source_type":"Output","name":"Out 1-2"}]})");
    // The retry changes the source type alone; the name "Out 1-2" stays.
    EXPECT_EQ(sent[1].jsonBody().at("mix_source_list"),
              Json::parse(R"([{"source_type":"Bus","name":"Out 1-2"}])"));
    EXPECT_TRUE(QFileInfo::exists(bounceDir.filePath("base_print.wav")));
    for (const QString line : {"exporting mix with name base_print", "timeline selection: null",
                               "Sending export mix request for base_print", "Export mix response: "})
        EXPECT_TRUE(console.contains(line)) << line.toStdString();
}

TEST_F(PtslExportMixTest, MissingSettingsAreNullAndEncodingOptionsFollowTheVideoInfo)
{
    connectClient();
    Json s = settings();
    // A setting that is absent must still appear in the body as an explicit null, not vanish from
    // it.
    s.erase("sample_rate");
    s["audio_format"] = "EM_MP3";
    s["audio_encoding_options"] = Json::parse(
        R"({"encoding_options_mp3":{"bit_rate":"MP3EOCBRate_320kbps","quality":"MP3EOQuality_Highest"}})");
    ASSERT_TRUE(exportMix(outputSource, s).accepted());
    const std::string body = *fake.requestsFor("ExportMix").at(0).body;
    EXPECT_NE(body.find(R"("sample_rate":null)"), std::string::npos) << body;
    // Matches across the neighbouring keys to pin the position of the options: after video_info
    // and before offline_bounce.
    EXPECT_NE(body.find(R"("video_info":{"include_video":"TB_False"},"audio_encoding_options":{"encoding_options_mp3":)"
                        R"({"bit_rate":"MP3EOCBRate_320kbps","quality":"MP3EOQuality_Highest"}},"offline_bounce")"),
              std::string::npos)
        << body;
    EXPECT_TRUE(QFileInfo::exists(bounceDir.filePath("base_print.mp3")));
}

TEST_F(PtslExportMixTest, ATimeoutOnOutputSendsNothingMore)
{
    const LimitFloor floor; // aims at a limit
    connectClient();
    setDelayPace(0.00001); // 3600 s -> the floor of a paced limit
    // Holds the answer for three times the floor, so the client's limit runs out before the answer
    // comes.
    fake.delay("ExportMix", 3 * kAimedFloorMs, 1);
    const ExportMixOutcome outcome = exportMix(outputSource, settings());

    EXPECT_EQ(outcome.status, ExportMixOutcome::Status::timedOut);
    // The message quotes the full 3600 s, not the shortened wait the test really had.
    EXPECT_EQ(outcome.error, "PTSL timeout after 3600s for command ExportMix");
    EXPECT_TRUE(console.contains(
        "ExportMix timed out, not retrying source: PTSL timeout after 3600s for command ExportMix"));
    // One request shows that neither Bus nor PhysicalOutput was tried after the timeout.
    EXPECT_EQ(fake.requestsFor("ExportMix").size(), 1u);
}

TEST_F(PtslExportMixTest, ABounceNobodyAcceptedIsReportedAsRefused)
{
    connectClient();
    const Json warning = fakeErrorJson("Output busy", true);
    // The warning answers the first attempt, Output; the two rules below refuse the other source
    // types, which leaves no attempt to succeed.
    fake.replyError("ExportMix", warning, 1); // warnings refuse a bounce too
    fake.refuseExportSource("Bus");
    fake.refuseExportSource("PhysicalOutput");
    ExportMixOutcome outcome = exportMix(outputSource, settings());
    EXPECT_EQ(outcome.status, ExportMixOutcome::Status::refused);
    // The error reported is that of the last attempt, while the warning from the first is still
    // found in the console.
    EXPECT_TRUE(outcome.error.contains("mix source PhysicalOutput is not available")) << outcome.error.toStdString();
    const auto sent = fake.requestsFor("ExportMix");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].jsonBody()["mix_source_list"][0]["source_type"], "PhysicalOutput");
    EXPECT_TRUE(console.contains(QString::fromStdString(warning.dump())));

    fake.clearRequests();
    // With no source to bounce the outcome is refused without a request being sent.
    outcome = exportMix(Json::array(), settings());
    EXPECT_EQ(outcome.status, ExportMixOutcome::Status::refused);
    EXPECT_TRUE(fake.requestsFor("ExportMix").empty());
}

TEST_F(PtslExportMixTest, AStoredSelectionIsAppliedFirstAndAnEmptyOneIsNot)
{
    connectClient();
    const Json selection = Json::parse(R"({"in_time":"48000","out_time":"96000","pre_roll_enabled":true})");
    ASSERT_TRUE(exportMix(outputSource, settings(), selection).accepted());
    // Takes the requests of all commands, since the order between the two commands is what counts.
    auto sent = fake.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].command, "SetTimelineSelection");
    EXPECT_EQ(sent[1].command, "ExportMix");
    EXPECT_EQ(fake.session().timelineSelection.at("in_time"), "48000");

    fake.clearRequests();
    // An empty object is a selection that is present but holds nothing; it must be treated like
    // none at all.
    ASSERT_TRUE(exportMix(outputSource, settings(), Json::object()).accepted());
    sent = fake.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "ExportMix");
}

} // namespace
} // namespace velto::test
