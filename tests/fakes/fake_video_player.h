#pragma once

#include "platform/video_player.h"

#include <QList>
#include <QMetaObject>
#include <QUrl>

namespace velto::test {

// A player that notes the addresses it is given and, on the next turn of
// the event loop, is ready (or fails, or never answers, as told). Tests
// never load a media back end or reach a video address.
class FakeVideoPlayer : public VideoPlayer {
public:
    enum class Answer { ready, fail, silence };
    explicit FakeVideoPlayer(QList<QUrl> *log, Answer answer = Answer::ready) : m_log(log), m_answer(answer) {}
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
    void play() override {}

private:
    QList<QUrl> *m_log;
    Answer m_answer;
};

} // namespace velto::test
