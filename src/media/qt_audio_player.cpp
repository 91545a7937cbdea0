// Qt Multimedia's audio player, in libVeltoMedia.

#include "platform/audio_player.h"
#include "platform/media_library.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace velto {

namespace {

// The media pipeline is made at the first preview, not with the list: a
// list that never plays costs nothing and never touches the audio system.
class QtAudioPlayer : public AudioPlayer {
public:
    using AudioPlayer::AudioPlayer;
    ~QtAudioPlayer() override
    {
        // A player taken down while it plays stops and says so; the
        // listeners here read the player that is going.
        if (m_player) {
            m_player->disconnect(this);
            m_player->stop();
            // Goes before m_output, which the player plays into until it is destroyed.
            m_player.reset();
        }
    }

    // The one call that makes the pipeline; until it has run, seek, resume, pause and stop do
    // nothing.
    void setSource(const QString &path) override
    {
        QMediaPlayer &p = player();
        p.stop();
        // Cleared before the new source is set: a failure reported from within setSource must stay
        // recorded, or the same file could fail twice.
        m_failed = false;
        p.setSource(QUrl::fromLocalFile(path));
    }
    void seek(qint64 positionMs) override
    {
        if (m_player)
            m_player->setPosition(positionMs);
    }
    void resume() override
    {
        if (m_player)
            m_player->play();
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
    std::optional<qint64> position() const override
    {
        return m_player ? std::optional<qint64>(m_player->position()) : std::nullopt;
    }
    std::optional<qint64> duration() const override
    {
        // A length of 0 counts as not known: 0 gives nullopt, 1500 gives 1500.
        return m_player && m_player->duration() > 0 ? std::optional<qint64>(m_player->duration()) : std::nullopt;
    }

private:
    // Builds the pipeline once and connects its signals at that moment, so later sources reuse the
    // same player without doubling the reports.
    QMediaPlayer &player()
    {
        if (!m_player) {
            m_output = std::make_unique<QAudioOutput>();
            m_player = std::make_unique<QMediaPlayer>();
            m_player->setAudioOutput(m_output.get());
            connect(m_player.get(), &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
                // Position changes while paused or stopped, such as a seek, are not passed on.
                if (m_player->playbackState() == QMediaPlayer::PlayingState)
                    emit positionReported(ms);
            });
            connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia)
                    emit completed();
                else if (status == QMediaPlayer::InvalidMedia)
                    fail(m_player->errorString());
            });
            // One bad file can raise both this signal and InvalidMedia; fail lets only the first
            // through.
            connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
                    [this](QMediaPlayer::Error, const QString &message) { fail(message); });
        }
        return *m_player;
    }

    void fail(const QString &message)
    {
        if (m_failed)
            return;
        // Set before stop, so that an error raised while stopping returns at the check above
        // instead of being emitted as well.
        m_failed = true;
        m_player->stop();
        emit failed(message.isEmpty() ? QStringLiteral("the file cannot be decoded") : message);
    }

    bool m_failed = false;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace

} // namespace velto

extern "C" Q_DECL_EXPORT velto::AudioPlayer *veltoMakeAudioPlayer(int interfaceVersion, QObject *parent)
{
    // A caller built for another interface version gets null rather than an object whose virtual
    // functions it could call wrongly.
    if (interfaceVersion != velto::kMediaInterface)
        return nullptr;
    return new velto::QtAudioPlayer(parent);
}
