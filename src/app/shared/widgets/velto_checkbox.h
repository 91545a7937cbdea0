#pragma once

#include "shared/widgets/hover_widget.h"

namespace velto {

// A checkbox: 18 × 18, corner radius 4, a 1.5-point border; filled with the
// tint and a check mark when set; a hairline halo on hover and press. It
// shows the value the caller gives; a tap emits toggled with the opposite
// value and leaves the value shown to the caller (setValue). Tab reaches
// it; Space and Return are a tap while it has the focus, which a ring
// round the box shows.
class VeltoCheckbox : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int kBox = 18;
    static constexpr int kHitArea = 32;

    explicit VeltoCheckbox(bool value = false, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    QRect boxRect() const;

    QSize sizeHint() const override { return {kHitArea, kHitArea}; }

signals:
    void toggled(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hoverChanged(bool hovered) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_value;
    bool m_pressed = false;
};

} // namespace velto
