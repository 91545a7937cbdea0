/*
 * Draws a 270-degree arc and turns it by 30 degrees every 50 ms, one round in 0.6 s; the timer
 * starts on show and stops on hide, so a hidden spinner asks for no repaints.
 */
#include "features/import/screen/busy_spinner.h"

#include <QPainter>

namespace velto {

BusySpinner::BusySpinner(int diameter, QWidget *parent) : QWidget(parent)
{
    setFixedSize(diameter, diameter);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::WindowText), 2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Qt takes sixteenths of a degree, counter-clockwise, so the negated angle turns clockwise.
    p.drawArc(rect().adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
}

} // namespace velto
