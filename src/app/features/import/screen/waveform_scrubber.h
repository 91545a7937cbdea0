#pragma once

// The waveform of the dropped-file tile: its played part, the play head and
// seeking by a press or a drag. Between the player's position reports a
// frame ticker moves the head on.

#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace velto {

class AudioPlayer;

class WaveformScrubber : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<double> samples;
        double durationSec = 0;
        bool playing = false;
        double startPositionMs = 0;
        int width = 300;
        int height = 40;
        std::function<void()> onFinished{};
        std::function<void(double positionMs)> onSeek{};
    };

    WaveformScrubber(AudioPlayer &player, Options options, QWidget *parent = nullptr);
    ~WaveformScrubber() override;

    // Parameter changes.
    void setSamples(const QList<double> &samples);
    void setDuration(double seconds);
    void setPlaying(bool playing);
    void setStartPosition(double ms);

    double progress() const { return m_progress; }
    double maxMs() const { return m_maxMs > 0 ? m_maxMs : m_options.durationSec * 1000; }
    bool isTicking() const { return m_ticker.isActive(); }
    // Advances as the frame ticker does after `elapsedMs` since the last frame.
    void tick(double elapsedMs);

    QSize sizeHint() const override { return {m_options.width, m_options.height}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateProgress();
    void activate();
    void adoptPlayerDuration();
    void onTick();
    void handleFinished();
    void startTicker();
    void stopTicker();
    double fractionFromDx(double x) const;
    void previewFraction(double f);
    void commitFraction(double f);
    void renderWaves();

    AudioPlayer &m_player;
    Options m_options;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    double m_lastElapsed = 0;
    double m_progress = 0;
    double m_positionMs = 0;
    double m_maxMs = 0;
    bool m_dragging = false;
    bool m_pressed = false;
    double m_pressX = 0;
    bool m_finished = false;
    bool m_awaitingFirstPosition = false;
    QPixmap m_dimWave;
    QPixmap m_playedWave;
};

} // namespace velto
