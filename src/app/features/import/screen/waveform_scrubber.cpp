/*
 * Keeps one position in milliseconds and turns it into a progress from 0 to 1, which paints as a
 * bright wave clipped over a dim one. While playing, the position comes from the player's reports
 * and from a timer that adds the elapsed time between them; a press or drag sets it from the mouse
 * instead. Starting to play only arms a wait, and the first report then starts the timer. Reaching
 * the end, by the timer or by the player, goes through one handler that a flag keeps from running
 * twice.
 */
#include "features/import/screen/waveform_scrubber.h"

#include "features/import/screen/track_tile_style.h"
#include "platform/audio_player.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace velto {

namespace {
// The tiles' colours: the dim wave in their text colour, the played part in
// the primary colour, the play head in the warning colour.
const QColor &kDimWave = track_tile::kNormalText;
const QColor &kPlayedWave = track_tile::kPrimary;
const QColor &kPlayHead = track_tile::kWarning;
constexpr int kFrameMs = 16;
} // namespace

WaveformScrubber::WaveformScrubber(AudioPlayer &player, Options options, QWidget *parent)
    : QWidget(parent), m_player(player), m_options(std::move(options))
{
    // Without samples nothing is painted, and the widget keeps a height of 40 whatever the options
    // ask for.
    setFixedHeight(m_options.samples.isEmpty() ? 40 : m_options.height);
    setMinimumWidth(10);
    m_maxMs = m_options.durationSec * 1000;
    m_positionMs = m_options.startPositionMs;
    m_ticker.setInterval(kFrameMs);
    connect(&m_ticker, &QTimer::timeout, this, &WaveformScrubber::onTick);
    updateProgress();
    // Reports are ignored during a drag, so that the head stays under the mouse. The first one
    // after a start also sets the ticker going: the head does not run ahead of a player that is
    // still loading.
    connect(&m_player, &AudioPlayer::positionReported, this, [this](qint64 ms) {
        if (!m_options.playing || m_dragging || m_finished)
            return;
        m_positionMs = double(ms);
        updateProgress();
        if (m_awaitingFirstPosition) {
            m_awaitingFirstPosition = false;
            startTicker();
        }
    });
    connect(&m_player, &AudioPlayer::completed, this, [this] {
        if (m_options.playing)
            handleFinished();
    });
    // A file that cannot play stops the head where it is; the list says why.
    connect(&m_player, &AudioPlayer::failed, this, [this] {
        m_finished = true;
        m_awaitingFirstPosition = false;
        stopTicker();
    });
    if (m_options.playing)
        activate();
}

WaveformScrubber::~WaveformScrubber() { m_ticker.stop(); }

void WaveformScrubber::updateProgress()
{
    // An unknown length gives progress 0 instead of a division by zero. An unchanged progress
    // causes no repaint.
    const double max = maxMs();
    const double p = max > 0 ? std::clamp(m_positionMs / max, 0.0, 1.0) : 0.0;
    if (p == m_progress)
        return;
    m_progress = p;
    update();
}

void WaveformScrubber::activate()
{
    m_finished = false;
    m_positionMs = m_options.startPositionMs;
    updateProgress();
    m_awaitingFirstPosition = true;
    adoptPlayerDuration();
}

// Once playing, the player's own duration replaces the length from the options, so the same
// position can give another progress. A missing or zero duration leaves the old length in place.
void WaveformScrubber::adoptPlayerDuration()
{
    const auto duration = m_player.duration();
    if (m_options.playing && duration && *duration > 0) {
        m_maxMs = double(*duration);
        if (!m_dragging && !m_finished)
            updateProgress();
    }
}

void WaveformScrubber::onTick()
{
    // The step is measured, not assumed to be one interval: clock readings of 16 and then 40 move
    // the head by 24 ms, so late frames do not slow it.
    const double now = double(m_clock.elapsed());
    tick(now - m_lastElapsed);
    m_lastElapsed = now;
}

void WaveformScrubber::tick(double elapsedMs)
{
    if (m_dragging || m_finished)
        return;
    const double max = maxMs();
    m_positionMs += elapsedMs;
    // At 9990 of 10000 ms a step of 16 ends the run at exactly 10000. With an unknown length the
    // position is held at 0 by the clamp below, and the end can only come from the player.
    if (max > 0 && m_positionMs >= max) {
        m_positionMs = max;
        updateProgress();
        handleFinished();
        return;
    }
    m_positionMs = std::clamp(m_positionMs, 0.0, std::max(max, 0.0));
    updateProgress();
}

void WaveformScrubber::handleFinished()
{
    if (m_finished)
        return;
    // Set before the callback runs, so a completion from the player after the ticker reached the
    // end does not call onFinished again. A seek or a new start clears it.
    m_finished = true;
    stopTicker();
    if (m_options.onFinished)
        m_options.onFinished();
}

void WaveformScrubber::startTicker()
{
    // A running ticker keeps its clock; restarting it would drop the time since the last frame.
    // After a stop both values start afresh, so the pause is not counted as played time.
    if (m_ticker.isActive())
        return;
    m_lastElapsed = 0;
    m_clock.start();
    m_ticker.start();
}

void WaveformScrubber::stopTicker() { m_ticker.stop(); }

void WaveformScrubber::setSamples(const QList<double> &samples)
{
    if (samples == m_options.samples)
        return;
    m_options.samples = samples;
    // The height comes first, because the images are drawn at the widget's current size.
    setFixedHeight(samples.isEmpty() ? 40 : m_options.height);
    renderWaves();
    update();
}

void WaveformScrubber::setDuration(double seconds)
{
    if (seconds == m_options.durationSec)
        return;
    m_options.durationSec = seconds;
    // A length already known, perhaps from the player, is kept.
    if (m_maxMs <= 0)
        m_maxMs = seconds * 1000;
}

void WaveformScrubber::setPlaying(bool playing)
{
    if (playing == m_options.playing)
        return;
    m_options.playing = playing;
    if (playing) {
        activate();
    } else {
        m_awaitingFirstPosition = false;
        stopTicker();
        // Stopping puts the head back at the start position, not where it was.
        m_positionMs = m_options.startPositionMs;
        updateProgress();
    }
}

void WaveformScrubber::setStartPosition(double ms)
{
    if (ms == m_options.startPositionMs)
        return;
    m_options.startPositionMs = ms;
    // During play the new start is only stored; it takes effect at the next start or stop.
    if (!m_options.playing) {
        m_positionMs = ms;
        updateProgress();
    }
}

double WaveformScrubber::fractionFromDx(double x) const
{
    return width() > 0 ? std::clamp(x / width(), 0.0, 1.0) : 0.0;
}

void WaveformScrubber::previewFraction(double f)
{
    m_finished = false;
    m_positionMs = maxMs() * f;
    // Set directly rather than worked out from the position, so the head follows the mouse even
    // when the length is unknown and the position stays 0.
    m_progress = f;
    update();
}

void WaveformScrubber::commitFraction(double f)
{
    previewFraction(f);
    // A fraction of 0.25 in a 10000 ms file seeks to 2500. When playing, the ticker starts at
    // once, without waiting for a report.
    m_player.seek(qRound64(m_positionMs));
    if (m_options.playing) {
        m_player.resume();
        startTicker();
    } else {
        stopTicker();
        m_player.pause();
    }
    if (m_options.onSeek)
        m_options.onSeek(m_positionMs);
}

void WaveformScrubber::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_pressX = event->position().x();
    commitFraction(fractionFromDx(m_pressX));
    event->accept();
}

void WaveformScrubber::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const double x = event->position().x();
    // A press has already sought; moves under 2 pixels do not turn it into a drag. A drag only
    // previews, and the player is sought once, on release.
    if (!m_dragging && std::abs(x - m_pressX) >= 2)
        m_dragging = true;
    if (m_dragging)
        previewFraction(fractionFromDx(x));
    event->accept();
}

void WaveformScrubber::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    if (m_dragging) {
        // Cleared before the seek, since ticks and reports are ignored while it is set.
        m_dragging = false;
        commitFraction(m_progress);
    }
    event->accept();
}

void WaveformScrubber::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    renderWaves();
}

void WaveformScrubber::renderWaves()
{
    if (m_options.samples.isEmpty() || width() <= 0 || height() <= 0) {
        m_dimWave = {};
        m_playedWave = {};
        return;
    }
    // Both images have the same shape and differ only in colour, so painting can lay one over the
    // other. They are drawn in device pixels to stay sharp on scaled screens.
    auto draw = [&](const QColor &color) {
        QPixmap pixmap(size() * devicePixelRatioF());
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const int w = width();
        const double mid = height() / 2.0;
        const auto &s = m_options.samples;
        double peak = 0;
        for (double v : s)
            peak = std::max(peak, std::abs(v));
        // An all-silent file would otherwise divide by zero.
        if (peak <= 0)
            peak = 1;
        for (int x = 0; x < w; ++x) {
            const qsizetype from = qsizetype(double(x) / w * s.size());
            // Each column shows the loudest sample it covers, and at least one. With 1000 samples
            // on 300 pixels column 0 takes samples 0 to 2; with 100 samples column 4 takes just
            // sample 1.
            const qsizetype to = std::max(from + 1, qsizetype(double(x + 1) / w * s.size()));
            double v = 0;
            for (qsizetype i = from; i < to && i < s.size(); ++i)
                v = std::max(v, std::abs(s[i]));
            const double h = std::max(1.0, v / peak * mid);
            p.drawRect(QRectF(x, mid - h, 1, 2 * h));
        }
        return pixmap;
    };
    m_dimWave = draw(kDimWave);
    m_playedWave = draw(kPlayedWave);
}

void WaveformScrubber::paintEvent(QPaintEvent *)
{
    if (m_options.samples.isEmpty())
        return;
    if (m_dimWave.isNull())
        renderWaves();
    QPainter p(this);
    p.drawPixmap(0, 0, m_dimWave);
    const double x = m_progress * width();
    // The played clip: from the left edge to the progress.
    p.save();
    p.setClipRect(QRectF(0, 0, x, height()));
    p.drawPixmap(0, 0, m_playedWave);
    p.restore();
    p.fillRect(QRectF(x - 0.75, 0, 1.5, height()), kPlayHead);
}

} // namespace velto
