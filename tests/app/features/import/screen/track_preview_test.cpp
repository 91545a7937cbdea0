/*
 * Covers listening to a track and loading its waveform. Fetching asks the fake server for the
 * samples in growing passes and stores them on the track, while playing and expanding drive the
 * fake player and the flags for playing and opened tracks. Samples already on a track spare the
 * request, which the playback test relies on.
 */
#include "app/features/import/screen/track_list_fixture.h"

namespace velto::test {
namespace {

using TrackPreviewTest = TrackListFixture;

TEST_F(TrackPreviewTest, WaveformComesInThreePassesFromTheOriginalFile)
{
    fill({"a.wav"});
    Instrument converted = tracks().tracks()[0];
    converted.originalFilePath = "/orig/a b.wav";
    tracks().updateInstrument(converted);
    const quint64 key = converted.key();
    QList<int> sizes;
    // Each rebuild notes how many samples the track has at that moment, so the list shows that
    // every pass reaches the view and not just the last one.
    QObject::connect(&controller, &TrackListController::rebuild, [&] { sizes << int(controller.track(key)->samples.size()); });
    runTask(controller.preview().fetchWave(1000, key));
    EXPECT_EQ(sizes, (QList<int>{1000, 10000, 30000}));
    const auto requests = server.requestsTo("/wave");
    ASSERT_EQ(requests.size(), 3);
    // The query is read fully decoded because the space in the path is encoded in the request.
    EXPECT_EQ(requests[0].query.queryItemValue("filename", QUrl::FullyDecoded), "/orig/a b.wav");
    EXPECT_EQ(requests[2].query.queryItemValue("num_points"), "30000");
}

TEST_F(TrackPreviewTest, FailedWavePassKeepsEarlierSamples)
{
    fill({"a.wav"});
    // The second answer holds a string where a number belongs. That pass fails, the two samples of
    // the first remain, and the third pass is not requested.
    server.respondSequence("GET", "/wave",
                           {FakeResponse::json({{"wave", {0.1, 0.2}}}), FakeResponse::json({{"wave", {"x"}}})});
    const quint64 key = tracks().tracks()[0].key();
    runTask(controller.preview().fetchWave(1000, key));
    EXPECT_EQ(controller.track(key)->samples, (QList<double>{0.1, 0.2}));
    EXPECT_EQ(server.requestsTo("/wave").size(), 2);
}

TEST_F(TrackPreviewTest, PlayPauseResumeAtTheStoredPosition)
{
    fill({"a.wav", "b.wav"});
    const TrackPreview &preview = controller.preview();
    const quint64 a = tracks().tracks()[0].key();
    const quint64 b = tracks().tracks()[1].key();
    tracks().setSamples(a, {0.5});
    tracks().setSamples(b, {0.5});
    runTask(controller.preview().togglePlay(0));
    EXPECT_TRUE(preview.isPlaying(a));
    EXPECT_TRUE(preview.isOpened(a));
    // Pausing stores the player's position. The next play loads the source again and therefore has
    // to seek to 12345 before it resumes, while the first play started without a seek.
    player.positionMs = 12345;
    runTask(controller.preview().togglePlay(0));
    EXPECT_EQ(preview.playbackPosition(a), 12345.0);
    EXPECT_FALSE(preview.isPlaying(a));
    runTask(controller.preview().togglePlay(0));
    EXPECT_EQ(player.calls, (QStringList{"source /s/a.wav", "resume", "pause", "source /s/a.wav", "seek 12345",
                                         "resume"}));
    // Another track's play stops the first one's flag but keeps it expanded;
    // its expand collapses the first one.
    runTask(controller.preview().togglePlay(1));
    EXPECT_FALSE(preview.isPlaying(a));
    EXPECT_TRUE(preview.isPlaying(b));
    EXPECT_TRUE(preview.isOpened(a));
    runTask(controller.preview().toggleExpand(1)); // collapses row 1 (it was opened by play)
    EXPECT_FALSE(preview.isOpened(b));
    EXPECT_FALSE(preview.isPlaying(b));
    // Expanding also starts playback, so row 1 plays again without a call to togglePlay.
    runTask(controller.preview().toggleExpand(1));
    EXPECT_FALSE(preview.isOpened(a));
    EXPECT_TRUE(preview.isOpened(b));
    EXPECT_TRUE(preview.isPlaying(b));
    EXPECT_TRUE(server.requestsTo("/wave").isEmpty()); // samples were there
}

} // namespace
} // namespace velto::test
