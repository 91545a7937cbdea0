/*
 * Styles picker menus and draws their list tiles from the current theme. applyVeltoMenuStyle turns
 * the shape and colour into a style sheet for a QMenu, while a VeltoTile paints itself. Mouse
 * presses, keys and the accessible press action all end in the one signal clicked. Painting and
 * hit testing share tileRect, so the gap below a tile is neither painted nor pressed.
 */
#include "shared/widgets/velto_menu.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/single_press.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace velto {

VeltoMenuShape veltoMenuShape() { return {10, appTheme().hairline}; }

QColor veltoMenuColor() { return appTheme().elevatedBackground; }

void applyVeltoMenuStyle(QMenu *menu)
{
    const VeltoMenuShape shape = veltoMenuShape();
    const QColor bg = veltoMenuColor();
    menu->setWindowFlag(Qt::FramelessWindowHint, true);
    // Without a translucent window the corners outside the rounded border would show as a filled
    // square.
    menu->setAttribute(Qt::WA_TranslucentBackground, true);
    // HexArgb keeps the alpha of both colours, which the default name() would drop.
    menu->setStyleSheet(QStringLiteral("QMenu { background-color: %1; border: 1px solid %2; border-radius: %3px; }")
                            .arg(bg.name(QColor::HexArgb), shape.border.name(QColor::HexArgb))
                            .arg(shape.radius));
}

VeltoTile::VeltoTile(QString text, QIcon icon, QWidget *parent)
    : HoverWidget(parent), m_text(std::move(text)), m_icon(std::move(icon))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleControl(this, m_text, {.role = QAccessible::MenuItem, .press = [this] { emit clicked(); }});
    actOnSinglePress(this, {.partAt = [this](QPoint at) { return tileRect().contains(at) ? 0 : -1; },
                            .act = [this](int, Qt::KeyboardModifiers) { emit clicked(); }});
}

VeltoTile *veltoTile(const QString &text, const QIcon &icon)
{
    return new VeltoTile(text, icon);
}

QSize VeltoTile::sizeHint() const { return {200, kTileHeight + kSpaceBelow}; }

// Only the gap is fixed: at the hinted height of 44 the tile is 36 high, and a taller widget gets
// a taller tile.
QRect VeltoTile::tileRect() const { return {0, 0, width(), height() - kSpaceBelow}; }

QColor VeltoTile::currentFill() const
{
    if (isHovered() || hasFocus())
        return appTheme().elevatedBackground;
    return QColor(255, 255, 255, qRound(255 * 0.04));
}

void VeltoTile::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void VeltoTile::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// A repeated press of the three keys is swallowed here; other keys go to QWidget, which leaves
// them to the parent.
void VeltoTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // A key held down repeats; it is one press all the same.
        if (!event->isAutoRepeat())
            emit clicked();
    } else
        QWidget::keyPressEvent(event);
}

void VeltoTile::paintEvent(QPaintEvent *)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(tileRect());
    p.setPen(Qt::NoPen);
    p.setBrush(currentFill());
    p.drawRoundedRect(tile, 10, 10);
    // The text starts at 16 without an icon and at 16 + 18 + 16 = 50 with one.
    int x = 16;
    if (!m_icon.isNull()) {
        constexpr int kIcon = 18;
        p.drawPixmap(x, int(tile.center().y()) - kIcon / 2, tintedPixmap(m_icon, kIcon, hig.secondaryLabel));
        x += kIcon + 16;
    }
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(hig.secondaryLabel);
    p.drawText(tile.adjusted(x, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

} // namespace velto
