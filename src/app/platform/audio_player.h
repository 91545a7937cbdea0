#pragma once

// Plays one audio file at a time (the import screen's preview).

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace velto {

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces what is playing with the file (stopped, at its start).
    virtual void setSource(const QString &path) = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // None while no source is loaded.
    virtual std::optional<qint64> position() const = 0;
    virtual std::optional<qint64> duration() const = 0;

signals:
    void positionReported(qint64 positionMs);
    void completed();
    // The source cannot be played (unreadable, not audio, no decoder);
    // said once per source.
    void failed(const QString &message);
};

// Makes a player with the given parent.
using AudioPlayerFactory = std::function<std::unique_ptr<AudioPlayer>(QObject *parent)>;

// Qt Multimedia's player on the default audio output, from libVeltoMedia,
// which is opened at the first source (a library that cannot be opened
// fails that source with the reason).
std::unique_ptr<AudioPlayer> makeAudioPlayer(QObject *parent = nullptr);

} // namespace velto
