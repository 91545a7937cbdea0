#pragma once

#include "platform/video_player.h"

#include <QList>
#include <QMetaObject>
#include <QUrl>

namespace velto::test {

// A player that notes the addresses it is given and is ready at once (on the
// next turn of the event loop). Tests never load a media back end or reach
// a video address.
class FakeVideoPlayer : public VideoPlayer {
public:
    explicit FakeVideoPlayer(QList<QUrl> *log) : m_log(log) {}
    void initialize(const QUrl &url) override
    {
        m_log->append(url);
        QMetaObject::invokeMethod(this, [this] { emit initialized(); }, Qt::QueuedConnection);
    }
    void setLooping(bool) override {}
    void play() override {}

private:
    QList<QUrl> *m_log;
};

} // namespace velto::test
