#pragma once

#include "shared/widgets/velto_icons.h"

#include <QColor>
#include <QWidget>
#include <optional>

namespace velto {

// A small icon button that takes its hover colour under the pointer.
class HoverIconButton : public QWidget {
    Q_OBJECT
public:
    HoverIconButton(VeltoIcon icon, QColor color, std::optional<QColor> hoverColor, QWidget *parent = nullptr);
    bool hovered() const { return m_hovered; }
    QColor shownColor() const;

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    VeltoIcon m_icon;
    QColor m_color;
    std::optional<QColor> m_hoverColor;
    bool m_hovered = false;
};

} // namespace velto
