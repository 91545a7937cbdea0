// The audio preview and video players open libVeltoMedia (Qt Multimedia)
// at their first source; a library that cannot be opened is the player's
// failure with the reason, never a crash.

#include "core/utils/program_library.h"
#include "platform/audio_player.h"
#include "platform/media_library.h"
#include "platform/video_player.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

class MediaPlayersTest : public ::testing::Test {
protected:
    // The library path is set for the whole process. Clearing it here, which happens even after a
    // failed assertion, lets the next test look for the library in the usual place.
    void TearDown() override { setProgramLibraryPath(QString::fromLatin1(kMediaLibrary), {}); }
};

TEST_F(MediaPlayersTest, WithoutTheLibraryEachSourceFailsWithTheReason)
{
    const QString missing = QStringLiteral("/nonexistent/libVeltoMedia.so");
    // Has to come before the first source, since that is when a player opens the library.
    setProgramLibraryPath(QString::fromLatin1(kMediaLibrary), missing);

    auto audio = makeAudioPlayer();
    QSignalSpy audioFailed(audio.get(), &AudioPlayer::failed);
    // With no source there is no player to carry these calls out. They have to pass without effect
    // and must not open the library, which would already report a failure.
    audio->seek(10);
    audio->resume();
    audio->pause();
    audio->stop();
    EXPECT_EQ(audioFailed.count(), 0) << "nothing asked for a source yet";
    // The second round shows that a failed opening does not silence the player: each new source
    // reports again, so the count goes to 1 and then to 2.
    for (int source = 1; source <= 2; ++source) {
        audio->setSource(QStringLiteral("/tmp/stem-%1.wav").arg(source));
        audio->resume();
        ASSERT_TRUE(waitUntil([&] { return audioFailed.count() == source; }, 5000));
        const QString message = audioFailed.last().at(0).toString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Audio preview is unavailable: "))) << message.toStdString();
        EXPECT_TRUE(message.contains(missing)) << message.toStdString();
        EXPECT_FALSE(audio->position().has_value());
        EXPECT_FALSE(audio->duration().has_value());
    }

    auto video = makeVideoPlayer();
    QSignalSpy videoFailed(video.get(), &VideoPlayer::failed);
    QSignalSpy initialized(video.get(), &VideoPlayer::initialized);
    video->setLooping(true);
    // Nothing has to answer at this address, because the library fails before the video could be
    // fetched; initialized therefore stays at 0.
    video->initialize(QUrl(QStringLiteral("http://127.0.0.1:9/tour.mp4")));
    video->play();
    ASSERT_TRUE(waitUntil([&] { return videoFailed.count() == 1; }, 5000));
    EXPECT_TRUE(videoFailed.last().at(0).toString().startsWith(QStringLiteral("Video is unavailable: ")));
    EXPECT_TRUE(videoFailed.last().at(0).toString().contains(missing));
    EXPECT_EQ(initialized.count(), 0);
}

TEST_F(MediaPlayersTest, TheLibraryBesideTheAppLibraryMakesTheRealPlayer)
{
    auto audio = makeAudioPlayer();
    QSignalSpy audioFailed(audio.get(), &AudioPlayer::failed);
    // A position without a value means that no player exists, which differs from a player standing
    // at 0.
    EXPECT_FALSE(audio->position().has_value()) << "no player before the first source";
    QTemporaryDir dir;
    audio->setSource(dir.filePath(QStringLiteral("missing.wav")));
    // Qt Multimedia's player exists from here on (its position reads 0).
    EXPECT_TRUE(audio->position().has_value());
    // The file does not exist, so the real player may report a failure of its own. Only a message
    // that calls the library unavailable would be wrong here, so the loop accepts others, and none
    // at all.
    for (int i = 0; i < audioFailed.count(); ++i)
        EXPECT_FALSE(audioFailed.at(i).at(0).toString().contains(QStringLiteral("unavailable")));
    audio->stop();
}

} // namespace
} // namespace velto::test
