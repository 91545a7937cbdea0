#include "features/import/screen/track_tile_style.h"

#include "core/config/app_globals.h"

#include <QWidget>

namespace velto::track_tile {

QColor selectedText()
{
    QColor tint = kPrimary;
    tint.setAlphaF(0.18);
    return QColor::fromRgba(readableTextColor(tint.rgba()));
}

void setColor(QWidget *w, const QColor &c)
{
    const QString name = c.name(QColor::HexArgb);
    if (w->property("textColor").toString() == name)
        return;
    w->setProperty("textColor", name);
    w->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(name));
}

} // namespace velto::track_tile
