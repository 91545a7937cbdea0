#include "shared/widgets/hover_widget.h"

#include <QPainter>

namespace velto {

QPixmap tintedPixmap(const QIcon &icon, int size, const QColor &color)
{
    QPixmap pm = icon.pixmap(size, size);
    QPainter tint(&pm);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(pm.rect(), color);
    return pm;
}

} // namespace velto
