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

using VideoPlayerFactory = std::function<std::unique_ptr<VideoPlayer>()>;

// Makes the player of the process (Qt Multimedia from libVeltoMedia, opened
// when the player is initialised, unless a test set another; nullptr gives
// it back).
std::unique_ptr<VideoPlayer> makeVideoPlayer();
void setVideoPlayerFactory(VideoPlayerFactory factory);

} // namespace velto
