#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QTimer;

namespace velto {

// A short message along the bottom of a window, over everything: a
// confirmation on the theme's primary colour, a failure on its red. Only
// the bar takes clicks (a click closes it); it hides itself after its
// display time. A new message replaces the one shown. A message given while
// the window is hidden or minimised waits: its display time starts when the
// window is shown again.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    enum class Tone { confirmation, failure };
    static constexpr int kConfirmationMs = 2000;
    static constexpr int kFailureMs = 6000;

    static SnackBar *show(QWidget *anyWidget, const QString &text, Tone tone = Tone::failure, int displayMs = 0);
    // The message shown over the widget's window, if any.
    static SnackBar *current(const QWidget *anyWidget);

    QString text() const;
    // Adds a line to the message shown and starts its display time again.
    void appendLine(const QString &line);
    Tone tone() const { return m_tone; }
    void hideBar();
    // Waits for its window to come back before its display time starts.
    bool waitingForWindow() const { return m_waiting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    SnackBar(QWidget *window, const QString &text, Tone tone);
    void place();
    // Starts the display time unless the window is out of sight.
    void startDisplayTime();

    QLabel *m_text = nullptr;
    Tone m_tone;
    QTimer *m_timer = nullptr;
    bool m_waiting = false;
};

} // namespace velto
