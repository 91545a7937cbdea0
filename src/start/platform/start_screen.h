#pragma once

#include <QRgb>
#include <QWidget>

namespace velto {

// The window's content from its first frame until the App library is
// loaded and the root view takes its place: the sign-in screen as it first
// shows, the theme's background with its spinner in the middle, so that the
// change to the real screen is not seen. The colours are the theme's
// (StartScreenTest holds them to it).
class StartScreen : public QWidget {
public:
    static constexpr QRgb kBackground = 0xFF1E1E1E;
    static constexpr QRgb kSpinnerTrack = 0x1F545458;
    static constexpr QRgb kSpinnerArc = 0xFFFF6B3D;
    static constexpr int kSpinnerDiameter = 36;

    explicit StartScreen(QWidget *parent = nullptr);

    // Where the spinner is drawn.
    QRect spinnerRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_angle = 0;
    int m_timer = 0;
};

} // namespace velto
