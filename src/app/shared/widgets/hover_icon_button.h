#pragma once

#include "shared/widgets/velto_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <optional>

namespace velto {

// A small icon button that takes its hover colour under the pointer. It is
// a button: a press and its release inside it click it once (a double
// click clicks once), Tab reaches it, Space and Return click it while it
// has the focus, which a ring shows, and assistive technology sees a push
// button with its accessible name and the "Press" action.
class HoverIconButton : public QAbstractButton {
    Q_OBJECT
public:
    HoverIconButton(VeltoIcon icon, QColor color, std::optional<QColor> hoverColor, QWidget *parent = nullptr);
    bool hovered() const { return m_hovered; }
    QColor shownColor() const;
    // The ring drawn around the icon while the button has the focus.
    QColor focusRingColor() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    VeltoIcon m_icon;
    QColor m_color;
    std::optional<QColor> m_hoverColor;
    bool m_hovered = false;
};

} // namespace velto
