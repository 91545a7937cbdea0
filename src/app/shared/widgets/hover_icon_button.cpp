#include "shared/widgets/hover_icon_button.h"

#include "shared/widgets/accessible_control.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velto {

HoverIconButton::HoverIconButton(VeltoIcon icon, QColor color, std::optional<QColor> hoverColor, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_color(std::move(color)), m_hoverColor(std::move(hoverColor))
{
    setMinimumSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    setAccessibleControl(this, QString(), {.role = QAccessible::Button, .press = [this] { emit clicked(); }});
}

QColor HoverIconButton::shownColor() const { return m_hovered && m_hoverColor ? *m_hoverColor : m_color; }

void HoverIconButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void HoverIconButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void HoverIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void HoverIconButton::paintEvent(QPaintEvent *)
{
    constexpr int kIconSize = 18;
    QPainter p(this);
    p.drawPixmap((width() - kIconSize) / 2, (height() - kIconSize) / 2,
                 veltoIconPixmap(m_icon, kIconSize, shownColor()));
}

} // namespace velto
