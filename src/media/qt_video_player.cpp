// Qt Multimedia's video player, in libVeltoMedia.

#include "platform/media_library.h"
#include "platform/video_player.h"

#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

namespace velto {

namespace {
class MediaVideoPlayer : public VideoPlayer {
public:
    MediaVideoPlayer()
    {
        m_player.setVideoSink(&m_sink);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::LoadedMedia && !m_ready) {
                m_ready = true;
                emit initialized();
            } else if (status == QMediaPlayer::InvalidMedia) {
                emit failed(m_player.errorString());
            }
        });
        connect(&m_player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString &message) { emit failed(message); });
        connect(&m_sink, &QVideoSink::videoFrameChanged, this,
                [this](const QVideoFrame &frame) { emit frameChanged(frame.toImage()); });
    }
    ~MediaVideoPlayer() override
    {
        // Stopping the player and letting go of the sink report a last
        // (empty) frame and a new state: nobody listens by then.
        m_sink.disconnect(this);
        m_player.disconnect(this);
        m_player.stop();
        m_player.setVideoSink(nullptr);
    }
    void initialize(const QUrl &url) override { m_player.setSource(url); }
    void setLooping(bool looping) override { m_player.setLoops(looping ? QMediaPlayer::Infinite : 1); }
    void play() override { m_player.play(); }

private:
    // The sink outlives the player that draws into it.
    QVideoSink m_sink;
    QMediaPlayer m_player;
    bool m_ready = false;
};

} // namespace

} // namespace velto

extern "C" Q_DECL_EXPORT velto::VideoPlayer *veltoMakeVideoPlayer(int interfaceVersion)
{
    if (interfaceVersion != velto::kMediaInterface)
        return nullptr;
    return new velto::MediaVideoPlayer;
}
