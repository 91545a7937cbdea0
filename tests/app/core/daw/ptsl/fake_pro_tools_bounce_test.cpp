// The fake Pro Tools writes its bounces as audio files of the format the
// request names, and its session dump tells what each bounce was asked for
// and which tracks it held, so that a road can check a print's format and
// content from outside the program.

#include "fakes/audio_file_facts.h"
#include "fakes/fake_pro_tools_session.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Builds an ExportMix request with a fixed name, an offline bounce and one output as its source.
// The name Demo_Mix matters to the dump test, which expects "/Demo_Mix.wav" in the bounce's path.
// audioInfo goes in untouched, so a case can leave a key out or set it to null.
Json exportBody(const std::string &dir, const std::string &fileType, const Json &audioInfo)
{
    // The directory is sent with a trailing slash. The dump test expects a single slash before the
    // file name, so "/tmp/x/" must give "/tmp/x/Demo_Mix.wav".
    Json location{{"file_destination", "EM_FD_Directory"}, {"directory", dir + "/"}, {"import_after_bounce", "TB_False"}};
    return Json{{"file_name", "Demo_Mix"},
                {"file_type", fileType},
                {"location_info", location},
                {"audio_info", audioInfo},
                {"offline_bounce", "TB_True"},
                {"mix_source_list", Json::array({Json{{"source_type", "Output"}, {"name", "Out 1-2"}}})}};
}

// One request (fileType and audioInfo) and the facts its written header must yield. sampleRate is
// in Hz, so "SR_96000" pairs with 96000, and "EF_Mono" pairs with one channel.
struct FormatCase {
    const char *fileType;
    Json audioInfo;
    QString format;
    int sampleRate;
    int bitDepth;
    int channels;
};

TEST(FakeProToolsBounce, WritesTheHeaderOfTheRequestedFormatInTheSameNumberOfBytes)
{
    const FormatCase cases[] = {
        {"EM_WAV", Json{{"sample_rate", "SR_96000"}, {"bit_depth", "Bit16"}, {"export_format", "EM_Interleaved"}},
         "wav", 96000, 16, 2},
        {"EM_WAV", Json{{"sample_rate", "SR_44100"}, {"bit_depth", "Bit32Float"}, {"export_format", "EF_Mono"}},
         "wav", 44100, 32, 1},
        {"EM_AIFF", Json{{"sample_rate", "SR_88200"}, {"bit_depth", "Bit24"}, {"export_format", "EF_Mono"}},
         "aiff", 88200, 24, 1},
        // A rate and a depth the request leaves out are the session's.
        {"EM_WAV", Json{{"sample_rate", nullptr}, {"export_format", "EM_Interleaved"}}, "wav", 48000, 24, 2},
    };
    // Three of the four cases write Demo_Mix.wav, so each gets a directory and a session of its
    // own. That also keeps the bounce count at exactly one.
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(std::string(c.fileType) + " " + c.audioInfo.dump());
        QTemporaryDir dir;
        FakeProToolsSession session;
        const FakeAnswer answer =
            session.handle("ExportMix", exportBody(dir.path().toStdString(), c.fileType, c.audioInfo).dump());
        ASSERT_FALSE(answer.errorJson) << *answer.errorJson;
        ASSERT_EQ(session.state.bounces.size(), 1u);
        const QString path = QString::fromStdString(session.state.bounces[0].path);
        // The size must equal bounceBytes for every format, so the header counts towards that
        // number and does not add to it.
        EXPECT_EQ(QFileInfo(path).size(), session.bounceBytes);
        QString problem;
        const auto facts = readAudioFileFacts(path, &problem);
        // Stops here when the header can't be read, as the checks below dereference facts.
        ASSERT_TRUE(facts) << problem.toStdString();
        EXPECT_EQ(facts->format, c.format);
        EXPECT_EQ(facts->sampleRate, c.sampleRate);
        EXPECT_EQ(facts->bitDepth, c.bitDepth);
        EXPECT_EQ(facts->channels, c.channels);
        // A positive duration shows that the header declares sample data beyond itself.
        EXPECT_GT(facts->durationSec, 0);
    }
}

TEST(FakeProToolsBounce, AFileTooSmallForAHeaderKeepsItsSize)
{
    QTemporaryDir dir;
    FakeProToolsSession session;
    // Zero bytes leave no room for a header. The export must still succeed and leave an empty
    // file.
    session.bounceBytes = 0;
    const Json info{{"sample_rate", "SR_48000"}, {"bit_depth", "Bit24"}, {"export_format", "EM_Interleaved"}};
    ASSERT_FALSE(session.handle("ExportMix", exportBody(dir.path().toStdString(), "EM_WAV", info).dump()).errorJson);
    EXPECT_EQ(QFileInfo(QString::fromStdString(session.state.bounces.at(0).path)).size(), 0);
}

TEST(FakeProToolsBounce, TheDumpTellsWhatEachBounceWasAskedForAndWhichTracksItHeld)
{
    QTemporaryDir dir;
    FakeProToolsSession session;
    session.state.tracks = {fakeTrack("1", "Kick"), fakeTrack("2", "Snare"), fakeTrack("3", "Lead Vocal")};
    // Solo and mute are set by commands, as a client would, so the bounce has to pick them up from
    // the session's live state.
    ASSERT_FALSE(session.handle("SetTrackSoloState", R"({"track_names":["Kick","Snare"],"enabled":true})").errorJson);
    ASSERT_FALSE(session.handle("SetTrackMuteState", R"({"track_names":["Lead Vocal"],"enabled":true})").errorJson);
    const Json body = exportBody(dir.path().toStdString(), "EM_WAV",
                                 Json{{"sample_rate", "SR_96000"}, {"bit_depth", "Bit16"}});
    ASSERT_FALSE(session.handle("ExportMix", body.dump()).errorJson);
    // The solo is lifted after the export and before the dump. "soloed" below can still list Kick
    // and Snare only if the bounce recorded them when it was made.
    ASSERT_FALSE(session.handle("SetTrackSoloState", R"({"track_names":["Kick","Snare"],"enabled":false})").errorJson);

    const Json dumped = session.state.toJson();
    ASSERT_EQ(dumped.at("bounces").size(), 1u);
    const Json &bounce = dumped.at("bounces").at(0);
    EXPECT_EQ(bounce.at("path"), dir.path().toStdString() + "/Demo_Mix.wav");
    EXPECT_EQ(bounce.at("request"), body);
    EXPECT_EQ(bounce.at("soloed"), Json::array({"Kick", "Snare"}));
    EXPECT_EQ(bounce.at("muted"), Json::array({"Lead Vocal"}));
    EXPECT_EQ(bounce.at("offline"), "TB_True");
    // A session file with bounces loads as the session it describes.
    EXPECT_EQ(FakeSessionState::fromJson(dumped).tracks.size(), 3u);
}

} // namespace
} // namespace velto::test
