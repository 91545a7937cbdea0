#pragma once

#include <QRgb>
#include <QWidget>

namespace velto {

class Spinner;

// The window's content from its first frame until the App library is
// loaded and the root view takes its place: the sign-in screen as it first
// shows, the theme's background with its spinner in the middle, so that the
// change to the real screen is not seen (LoginScreenTest holds the two
// alike).
class StartScreen : public QWidget {
public:
    static constexpr QRgb kBackground = 0xFF1E1E1E;
    static constexpr int kSpinnerDiameter = 36;

    explicit StartScreen(QWidget *parent = nullptr);

    Spinner *spinner() const { return m_spinner; }

private:
    Spinner *m_spinner;
};

} // namespace velto
