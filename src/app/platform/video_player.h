#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

namespace velto {

// A network video player: initialised from an address, then played in a
// loop. Frames arrive as images; the screen paints them.
class VideoPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VideoPlayer() override = default;

    // Starts loading; initialized() or failed() follows.
    virtual void initialize(const QUrl &url) = 0;
    virtual void setLooping(bool looping) = 0;
    virtual void play() = 0;

signals:
    void initialized();
    void failed(const QString &message);
    void frameChanged(const QImage &frame);
};

// Makes a player.
using VideoPlayerFactory = std::function<std::unique_ptr<VideoPlayer>()>;

// Qt Multimedia's player, from libVeltoMedia, which is opened when the
// player is initialised.
std::unique_ptr<VideoPlayer> makeVideoPlayer();

} // namespace velto
