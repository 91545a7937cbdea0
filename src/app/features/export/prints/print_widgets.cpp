/*
 * Draws the small clickable controls and icon labels of the export screens. Each clickable control
 * wires one clicked signal to three sources, a pointer press, the keyboard and the accessible
 * press action, so a condition on clicks has to go into all three. The controls only report
 * clicks; it is up to the owner to react and set a new icon, colours or mode, which repaints the
 * control.
 */
#include "features/export/prints/print_widgets.h"

#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/widgets/velto_icons.h"

#include <QPainter>

namespace velto {

PrintRowAction::PrintRowAction(PrintIcon icon, const QString &tooltip, std::optional<QColor> color,
                               std::optional<QColor> hoverColor, QWidget *parent)
    : HoverWidget(parent),
      m_icon(icon),
      m_color(color.value_or(argb(kSecondaryTextColor))),
      m_hoverColor(hoverColor.value_or(QColor(Qt::white)))
{
    setCursor(Qt::PointingHandCursor);
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    setFixedSize(sizeHint());
    // The name is a function that reads the tooltip when asked, so a tooltip changed later changes
    // the accessible name too.
    setAccessibleControl(this, QString(),
                         {.role = QAccessible::Button,
                          .press =
                              [this] {
                                  if (!m_inert)
                                      emit clicked();
                              },
                          .name = [this] { return toolTip(); }});
    // An inert action stays enabled and still gets presses, so each of the three handlers tests
    // the flag itself.
    actOnSinglePress(this, [this] {
        if (!m_inert)
            emit clicked();
    });
    actOnKeys(this, [this] {
        if (!m_inert)
            emit clicked();
    });
}

void PrintRowAction::setIcon(PrintIcon icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

// An omitted colour goes back to its default; it does not keep the current one.
void PrintRowAction::setColors(std::optional<QColor> color, std::optional<QColor> hoverColor)
{
    m_color = color.value_or(argb(kSecondaryTextColor));
    m_hoverColor = hoverColor.value_or(QColor(Qt::white));
    update();
}

QColor PrintRowAction::currentColor() const
{
    return isHovered() && !m_inert ? m_hoverColor : m_color;
}

void PrintRowAction::setInert(bool inert)
{
    m_inert = inert;
    setCursor(inert ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void PrintRowAction::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPixmap pm = printIconPixmap(m_icon, m_size, currentColor());
    // The 16-pixel icon sits 4 pixels in from each edge of the 24-pixel widget.
    p.drawPixmap((width() - m_size) / 2, (height() - m_size) / 2, pm);
}

ColorChip::ColorChip(const QString &text, const QColor &color, QWidget *parent) : QLabel(text, parent), m_color(color)
{
    setContentsMargins(10, 3, 10, 3);
    setCursor(Qt::PointingHandCursor);
    setAccessibleControl(this, QString(),
                         {.role = QAccessible::Button, .press = [this] { emit clicked(); }, .name = [this] {
                              return QLabel::text();
                          }});
    actOnSinglePress(this, [this] { emit clicked(); });
    actOnKeys(this, [this] { emit clicked(); });
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // Maximum stops a layout from stretching the chip beyond its text and margins.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void ColorChip::paintEvent(QPaintEvent *event)
{
    {
        // This painter must end before QLabel opens its own on the same widget, hence the inner
        // block; the text then lands on top of the fill.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color;
        fill.setAlphaF(0.15);
        QColor border = m_color;
        border.setAlphaF(0.7);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // The half-pixel inset puts the centre of the 1-pixel outline inside the widget, so that
        // its outer half is not clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    QLabel::paintEvent(event);
}

PrintCardFrame::PrintCardFrame(QWidget *parent, int radius) : QFrame(parent), m_radius(radius) {}

void PrintCardFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(appTheme().hairline, 1));
    p.setBrush(argb(kCardColor));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

ModeBadge::ModeBadge(bool solo, QWidget *parent) : QWidget(parent), m_solo(solo)
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(solo ? QStringLiteral("Solo") : QStringLiteral("Mute"));
    setFixedSize(sizeHint());
    // The name is built from the tooltip, so the tooltip has to be set first.
    setAccessibleControl(this, QStringLiteral("Mode: ") + toolTip(),
                         {.role = QAccessible::Button, .press = [this] { emit clicked(); }});
    actOnSinglePress(this, [this] { emit clicked(); });
    actOnKeys(this, [this] { emit clicked(); });
}

void ModeBadge::setSolo(bool solo)
{
    if (solo == m_solo)
        return;
    m_solo = solo;
    setToolTip(solo ? QStringLiteral("Solo") : QStringLiteral("Mute"));
    // The accessible name was given as fixed text, so it has to be renewed along with the tooltip,
    // and after it.
    setAccessibleName(QStringLiteral("Mode: ") + toolTip());
    update();
}

void ModeBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF badge((width() - 20) / 2.0, (height() - 20) / 2.0, 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(argb(m_solo ? kSoloColor : kMuteColor));
    p.drawRoundedRect(badge, 5, 5);
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(m_solo ? QColor(Qt::black) : argb(kSecondaryTextColor));
    p.drawText(badge, Qt::AlignCenter, m_solo ? QStringLiteral("S") : QStringLiteral("M"));
}

// The message is escaped so that its angle brackets and ampersands show as typed, and it is filled
// in after the width so that a percent sign and digit inside it are not taken for a placeholder.
QLabel *infoIcon(const QString &message, int size, int maxTooltipWidth, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(veltoIconPixmap(VeltoIcon::info, size, argb(kSecondaryTextColor)));
    label->setFixedSize(size, size);
    // Rich text lets the tooltip wrap at a width.
    label->setToolTip(QStringLiteral("<div style=\"max-width:%1px; font-size:11.5px; line-height:1.4\">%2</div>")
                          .arg(maxTooltipWidth)
                          .arg(message.toHtmlEscaped()));
    // The plain message stays readable here, since the tooltip holds it escaped inside markup.
    label->setProperty("message", message);
    return label;
}

QLabel *iconLabel(PrintIcon icon, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(printIconPixmap(icon, size, color));
    label->setFixedSize(size, size);
    return label;
}

} // namespace velto
