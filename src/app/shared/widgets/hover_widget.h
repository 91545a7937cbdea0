#pragma once

#include <QEnterEvent>
#include <QIcon>
#include <QPixmap>
#include <QLayout>
#include <QWidget>

namespace velto {

// A custom-painted control that knows whether the mouse is over it and
// repaints when that changes.
class HoverWidget : public QWidget {
    Q_OBJECT
public:
    explicit HoverWidget(QWidget *parent = nullptr) : QWidget(parent) { setAttribute(Qt::WA_Hover, true); }

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        setHovered(true);
    }
    void leaveEvent(QEvent *event) override
    {
        QWidget::leaveEvent(event);
        setHovered(false);
    }
    virtual void hoverChanged(bool) {}

private:
    void setHovered(bool hovered)
    {
        m_hovered = hovered;
        hoverChanged(hovered);
        update();
    }

    bool m_hovered = false;
};

// The icon at the size, painted in one colour.
QPixmap tintedPixmap(const QIcon &icon, int size, const QColor &color);

// Empties a layout that is built again: its widgets leave the widget tree at
// once (so only the new ones are found) and are deleted later.
void clearLayout(QLayout *layout);

} // namespace velto
