#include "shared/widgets/velto_menu_search_field.h"

#include "shared/theme/velto_theme.h"

#include <QPainter>
#include <QProxyStyle>

namespace velto {

namespace {
// A 2-point text cursor.
class SearchFieldStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

VeltoMenuSearchField::VeltoMenuSearchField(const QString &hint, QWidget *parent) : QLineEdit(parent)
{
    auto *style = new SearchFieldStyle;
    style->setParent(this);
    setStyle(style);
    const AppleHigTheme hig = appTheme();
    setPlaceholderText(hint);
    setAccessibleName(hint);
    setFrame(false);
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, hig.label);
    pal.setColor(QPalette::PlaceholderText, hig.tertiaryLabel);
    pal.setColor(QPalette::Base, Qt::transparent);
    // The cursor is drawn in the text colour's place by the style; the tint
    // shows as the selection and the focused underline.
    pal.setColor(QPalette::Highlight, hig.tint);
    setPalette(pal);
    // Room for the search icon in front; 8 points above and below the text.
    setTextMargins(kIconBox, 8, 4, 8);
}

QColor VeltoMenuSearchField::underlineColor() const
{
    return hasFocus() ? appTheme().tint : appTheme().hairline;
}

void VeltoMenuSearchField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void VeltoMenuSearchField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
}

void VeltoMenuSearchField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Search icon: 18 points in a 30 × 30 box, a lens and its handle.
    const QRectF box(0, (height() - kIconBox) / 2.0, kIconBox, kIconBox);
    const QPointF c = box.center() - QPointF(1.5, 1.5);
    p.setPen(QPen(appTheme().tertiaryLabel, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 5.5, 5.5);
    p.drawLine(c + QPointF(4, 4), c + QPointF(8, 8));
    // The underline, with the top corners rounded by 4.
    p.setPen(QPen(underlineColor(), hasFocus() ? 2 : 1));
    p.drawLine(QPointF(0, height() - 1), QPointF(width(), height() - 1));
}

} // namespace velto
