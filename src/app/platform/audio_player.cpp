#include "platform/audio_player.h"

#include "core/logging/log.h"
#include "platform/media_library.h"

#include <QPointer>

namespace velto {

namespace {

// Stands for Qt Multimedia's player until the first source: only then is
// the media library opened, so a list that never plays loads none of it.
// A library that cannot be opened fails that source (and each later one)
// with the reason.
class DeferredAudioPlayer : public AudioPlayer {
public:
    using AudioPlayer::AudioPlayer;
    // What the real player says while it is taken down is not passed on.
    ~DeferredAudioPlayer() override
    {
        if (m_player)
            m_player->disconnect(this);
    }

    void setSource(const QString &path) override
    {
        if (!m_player && !open())
            return;
        m_player->setSource(path);
    }
    void seek(qint64 positionMs) override
    {
        if (m_player)
            m_player->seek(positionMs);
    }
    void resume() override
    {
        if (m_player)
            m_player->resume();
    }
    void pause() override
    {
        if (m_player)
            m_player->pause();
    }
    void stop() override
    {
        if (m_player)
            m_player->stop();
    }
    std::optional<qint64> position() const override { return m_player ? m_player->position() : std::nullopt; }
    std::optional<qint64> duration() const override { return m_player ? m_player->duration() : std::nullopt; }

private:
    bool open()
    {
        QString problem;
        m_player = openMediaPlayer<AudioPlayer, AudioPlayerEntry>(kAudioPlayerEntry, problem, nullptr);
        if (!m_player) {
            const QString message = QStringLiteral("Audio preview is unavailable: ") + problem;
            logDebug(message, LogLevel::error);
            // Said after the call, as a player that cannot decode a file does.
            QMetaObject::invokeMethod(this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
            return false;
        }
        connect(m_player.get(), &AudioPlayer::positionReported, this, &AudioPlayer::positionReported);
        connect(m_player.get(), &AudioPlayer::completed, this, &AudioPlayer::completed);
        connect(m_player.get(), &AudioPlayer::failed, this, &AudioPlayer::failed);
        return true;
    }

    std::unique_ptr<AudioPlayer> m_player;
};

} // namespace

std::unique_ptr<AudioPlayer> makeAudioPlayer(QObject *parent)
{
    return std::make_unique<DeferredAudioPlayer>(parent);
}

} // namespace velto
