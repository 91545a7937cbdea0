#pragma once

#include <QColor>
#include <QIcon>
#include "shared/widgets/hover_widget.h"

#include <QString>

class QMenu;

namespace velto {

// The shape of picker menus: a rounded rectangle with a hairline border.
struct VeltoMenuShape {
    int radius = 10;
    QColor border;
};
VeltoMenuShape veltoMenuShape();
// The menus' background.
QColor veltoMenuColor();
// Gives a menu the shape and colour above.
void applyVeltoMenuStyle(QMenu *menu);

// A list tile of a menu: icon and text in the secondary label colour on a
// faint fill; the elevated background while hovered or focused. A press of
// the tile (not the space below it; a double click is one press) or Return,
// Enter, Space while focused emits clicked.
class VeltoTile : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int kSpaceBelow = 8;
    static constexpr int kTileHeight = 36;

    VeltoTile(QString text, QIcon icon, QWidget *parent = nullptr);

    QRect tileRect() const;
    QColor currentFill() const;
    const QString &text() const { return m_text; }

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_text;
    QIcon m_icon;
};

VeltoTile *veltoTile(const QString &text, const QIcon &icon);

} // namespace velto
