#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace velto {

// Over the prints area while the Pro Tools tracks are read: a card with
// "Reading buses from Pro Tools", what is read, and a progress that follows
// time alone, 1 - e^(-t/τ), never above 99%.
class BusReadingOverlay : public QWidget {
    Q_OBJECT
public:
    explicit BusReadingOverlay(int trackCount, QWidget *parent = nullptr);

    // A new count recomputes τ; the clock goes on.
    void setTrackCount(int trackCount);
    int trackCount() const { return m_trackCount; }

    // τ for n tracks: clamp(n > 0 ? 0.5·n : 6, 3, 600) / 1.9 seconds.
    static double tauFor(int trackCount);
    // The progress after `seconds` with that τ, within [0, 0.99].
    static double progressAt(double seconds, double tau);
    // The label of a progress: round(progress · 100) and "%".
    static QString percentText(double progress);
    // "Loading input and output routing for 1 track." and so on.
    static QString lineFor(int trackCount);

    QString line() const;
    QString percent() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void tick();

    int m_trackCount = 0;
    double m_tau = 0;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    QLabel *m_line = nullptr;
    QLabel *m_percent = nullptr;
    QProgressBar *m_bar = nullptr;
};

} // namespace velto
