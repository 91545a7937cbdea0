#include "platform/start_screen.h"

#include "platform/spinner_frame.h"

#include <QPainter>
#include <QTimerEvent>

namespace velto {

StartScreen::StartScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startScreen"));
    setAccessibleName(QStringLiteral("Velto is starting"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(kBackground));
    setPalette(colours);
    setAutoFillBackground(true);
}

QRect StartScreen::spinnerRect() const
{
    // Where a centring layout puts it.
    return QRect((width() - kSpinnerDiameter) / 2, (height() - kSpinnerDiameter) / 2, kSpinnerDiameter,
                 kSpinnerDiameter);
}

void StartScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(spinnerRect().topLeft(),
                      renderSpinnerFrame(kSpinnerDiameter, m_angle, QColor::fromRgba(kSpinnerTrack),
                                         QColor::fromRgba(kSpinnerArc), devicePixelRatioF()));
}

// The same pace as the sign-in screen's spinner.
void StartScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_timer)
        m_timer = startTimer(16);
}

void StartScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
}

void StartScreen::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer)
        return;
    m_angle = (m_angle + 6) % 360;
    update(spinnerRect());
}

} // namespace velto
