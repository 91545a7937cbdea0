#include "platform/video_player.h"

#include "core/logging/log.h"
#include "platform/media_library.h"

namespace velto {

namespace {

// Stands for Qt Multimedia's player until it is initialised: only then is
// the media library opened. A library that cannot be opened is the
// player's failure, with the reason.
class DeferredVideoPlayer : public VideoPlayer {
public:
    // What the real player says while it is taken down is not passed on.
    ~DeferredVideoPlayer() override
    {
        if (m_player)
            m_player->disconnect(this);
    }
    void initialize(const QUrl &url) override
    {
        if (!m_player && !open())
            return;
        m_player->setLooping(m_looping);
        m_player->initialize(url);
    }
    void setLooping(bool looping) override
    {
        m_looping = looping;
        if (m_player)
            m_player->setLooping(looping);
    }
    void play() override
    {
        if (m_player)
            m_player->play();
    }

private:
    bool open()
    {
        QString problem;
        m_player = openMediaPlayer<VideoPlayer, VideoPlayerEntry>(kVideoPlayerEntry, problem);
        if (!m_player) {
            const QString message = QStringLiteral("Video is unavailable: ") + problem;
            logDebug(message, LogLevel::error);
            QMetaObject::invokeMethod(this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
            return false;
        }
        connect(m_player.get(), &VideoPlayer::initialized, this, &VideoPlayer::initialized);
        connect(m_player.get(), &VideoPlayer::failed, this, &VideoPlayer::failed);
        connect(m_player.get(), &VideoPlayer::frameChanged, this, &VideoPlayer::frameChanged);
        return true;
    }

    std::unique_ptr<VideoPlayer> m_player;
    bool m_looping = false;
};

} // namespace

std::unique_ptr<VideoPlayer> makeVideoPlayer()
{
    return std::make_unique<DeferredVideoPlayer>();
}

} // namespace velto
