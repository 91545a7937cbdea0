#pragma once

#include <QColor>
#include <QImage>
#include <QRgb>
#include <QWidget>

namespace velto {

// A small spinning progress indicator: the start screen's, and through
// VeltoSpinner (in the theme's tint) the screens'. It turns while shown.
class Spinner : public QWidget {
public:
    // The colours of the program's theme.
    static constexpr QRgb kTrack = 0x1F545458;
    static constexpr QRgb kArc = 0xFFFF6B3D;

    explicit Spinner(int diameter = 28, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

    // One frame: a ring in `track` under an arc of 100 degrees in `arc`,
    // with round ends, the arc starting at `angle` degrees clockwise from
    // three o'clock.
    static QImage renderFrame(int diameter, int angle, QColor track, QColor arc, qreal pixelRatio = 1);

protected:
    // Read at every frame.
    virtual QColor trackColour() const { return QColor::fromRgba(kTrack); }
    virtual QColor arcColour() const { return QColor::fromRgba(kArc); }

    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    int m_angle = 0;
    int m_timer = 0;
};

} // namespace velto
