#include "platform/audio_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace velto {

namespace {

class QtAudioPlayer : public AudioPlayer {
public:
    explicit QtAudioPlayer(QObject *parent) : AudioPlayer(parent)
    {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
            if (m_player.playbackState() == QMediaPlayer::PlayingState)
                emit positionReported(ms);
        });
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                emit completed();
        });
    }

    QCoro::Task<void> setSource(QString path) override
    {
        m_player.stop();
        m_player.setSource(QUrl::fromLocalFile(path));
        m_loaded = true;
        co_return;
    }
    QCoro::Task<void> seek(qint64 positionMs) override
    {
        m_player.setPosition(positionMs);
        co_return;
    }
    QCoro::Task<void> resume() override
    {
        m_player.play();
        co_return;
    }
    QCoro::Task<void> pause() override
    {
        m_player.pause();
        co_return;
    }
    void stop() override { m_player.stop(); }
    std::optional<qint64> position() const override
    {
        return m_loaded ? std::optional<qint64>(m_player.position()) : std::nullopt;
    }
    std::optional<qint64> duration() const override
    {
        return m_loaded && m_player.duration() > 0 ? std::optional<qint64>(m_player.duration()) : std::nullopt;
    }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
    bool m_loaded = false;
};

std::function<std::unique_ptr<AudioPlayer>(QObject *)> &factory()
{
    static std::function<std::unique_ptr<AudioPlayer>(QObject *)> f;
    return f;
}

} // namespace

std::unique_ptr<AudioPlayer> makeAudioPlayer(QObject *parent)
{
    if (factory())
        return factory()(parent);
    return std::make_unique<QtAudioPlayer>(parent);
}

void setAudioPlayerFactory(std::function<std::unique_ptr<AudioPlayer>(QObject *)> f) { factory() = std::move(f); }

} // namespace velto
