#include "shared/widgets/hover_icon_button.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/single_press.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

namespace velto {

HoverIconButton::HoverIconButton(VeltoIcon icon, QColor color, std::optional<QColor> hoverColor, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_color(std::move(color)), m_hoverColor(std::move(hoverColor))
{
    setMinimumSize(32, 32);
    // Laid out as the plain widget it was: at least 32 square, taking the
    // room its row gives it (QAbstractButton's own policy is fixed height).
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    ignoreDoubleClickPress(this);
}

QColor HoverIconButton::shownColor() const { return m_hovered && m_hoverColor ? *m_hoverColor : m_color; }

QColor HoverIconButton::focusRingColor() const { return appTheme().tint; }

void HoverIconButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void HoverIconButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void HoverIconButton::keyPressEvent(QKeyEvent *event)
{
    // Space is QAbstractButton's own (a click when it is let go).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void HoverIconButton::paintEvent(QPaintEvent *)
{
    constexpr int kIconSize = 18;
    QPainter p(this);
    p.drawPixmap((width() - kIconSize) / 2, (height() - kIconSize) / 2,
                 veltoIconPixmap(m_icon, kIconSize, shownColor()));
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(focusRingColor(), 2));
        p.setBrush(Qt::NoBrush);
        const int side = std::min(std::min(width(), height()) - 2, kIconSize + 10);
        QRectF ring(0, 0, side, side);
        ring.moveCenter(QRectF(rect()).center());
        p.drawRoundedRect(ring, 6, 6);
    }
}

} // namespace velto
