/*
 * Paints an icon in one colour, and empties a layout, nested ones included, before it is filled
 * again.
 */
#include "shared/widgets/hover_widget.h"

#include <QPainter>

namespace velto {

QPixmap tintedPixmap(const QIcon &icon, int size, const QColor &color)
{
    QPixmap pm = icon.pixmap(size, size);
    QPainter tint(&pm);
    // SourceIn keeps the icon's alpha and replaces its colour.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(pm.rect(), color);
    return pm;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        // takeAt hands the item over, so it is deleted here.
        delete item;
    }
}

} // namespace velto
