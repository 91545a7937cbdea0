#pragma once

#include "platform/video_player.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QUrl>

namespace velto::test {

// A player that notes the addresses it is given and, on the next turn of
// the event loop, is ready (or fails, or never answers, as told). Tests
// never load a media back end or reach a video address.
//
// Like Qt's player it shows a frame of its own as soon as it plays, and
// while it is taken down it still reports: its sink lets go of the last
// frame (an empty one). A listener that is half gone by then breaks here as
// it does with the real player.
class FakeVideoPlayer : public VideoPlayer {
public:
    enum class Answer { ready, fail, silence };
    explicit FakeVideoPlayer(QList<QUrl> *log, Answer answer = Answer::ready) : m_log(log), m_answer(answer) {}
    ~FakeVideoPlayer() override
    {
        if (m_playing) {
            m_playing = false;
            emit frameChanged(QImage());
        }
    }
    void initialize(const QUrl &url) override
    {
        m_log->append(url);
        if (m_answer == Answer::ready)
            QMetaObject::invokeMethod(this, [this] { emit initialized(); }, Qt::QueuedConnection);
        else if (m_answer == Answer::fail)
            QMetaObject::invokeMethod(
                this, [this] { emit failed(QStringLiteral("Resource not found")); }, Qt::QueuedConnection);
    }
    void setLooping(bool) override {}
    void play() override
    {
        m_playing = true;
        QMetaObject::invokeMethod(this, [this] { showFrame(); }, Qt::QueuedConnection);
    }

    // A new picture of its own, as a decoded frame is.
    void showFrame()
    {
        QImage frame(64, 36, QImage::Format_RGB32);
        frame.fill(QColor::fromHsv(int(++m_frames * 37 % 360), 200, 200));
        emit frameChanged(frame);
    }
    bool isPlaying() const { return m_playing; }

private:
    QList<QUrl> *m_log;
    Answer m_answer;
    bool m_playing = false;
    qint64 m_frames = 0;
};

} // namespace velto::test
