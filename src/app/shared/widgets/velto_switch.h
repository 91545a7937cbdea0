#pragma once

#include <QAbstractButton>

namespace velto {

// An on/off switch: a rounded track, the tint when on, and a round knob. A
// click emits toggled with the new value, as a checkable Qt button does.
class VeltoSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit VeltoSwitch(bool on = false, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {36, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velto
