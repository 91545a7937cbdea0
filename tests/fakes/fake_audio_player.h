#pragma once

#include "platform/audio_player.h"

#include <QStringList>

#include <functional>

namespace velto::test {

// A player that plays nothing and records each call ("source /a.wav",
// "seek 120", "resume", "pause", "stop"). Tests move its position and send
// its reports themselves. Like Qt's player, one taken down while it plays
// stops and reports where it stopped from its destructor: a listener that
// is half gone by then breaks here as it does with the real player.
class FakeAudioPlayer : public AudioPlayer {
public:
    using AudioPlayer::AudioPlayer;
    ~FakeAudioPlayer() override
    {
        if (playing) {
            playing = false;
            emit positionReported(positionMs);
        }
    }

    void setSource(const QString &path) override
    {
        calls << QStringLiteral("source ") + path;
        source = path;
        positionMs = 0;
    }
    void seek(qint64 ms) override
    {
        calls << QStringLiteral("seek %1").arg(ms);
        positionMs = ms;
    }
    void resume() override
    {
        calls << QStringLiteral("resume");
        playing = true;
    }
    void pause() override
    {
        calls << QStringLiteral("pause");
        playing = false;
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        playing = false;
        if (onStop)
            onStop();
    }
    std::optional<qint64> position() const override
    {
        return source.isEmpty() ? std::nullopt : std::optional<qint64>(positionMs);
    }
    std::optional<qint64> duration() const override { return durationMs; }

    // Called from stop(), while the player is whole.
    std::function<void()> onStop{};

    void report(qint64 ms)
    {
        positionMs = ms;
        emit positionReported(ms);
    }
    void finish() { emit completed(); }
    void fail(const QString &message)
    {
        playing = false;
        emit failed(message);
    }

    QStringList calls;
    QString source;
    qint64 positionMs = 0;
    std::optional<qint64> durationMs;
    bool playing = false;
};

} // namespace velto::test
