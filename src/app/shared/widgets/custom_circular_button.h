#pragma once

#include "shared/widgets/hover_widget.h"

#include <QRect>

namespace velto {

// A round numbered button (25 × 25) with a shadow. While the mouse is over
// a removable one, a close mark in a 10 × 10 box sits at its top right
// corner, 2 points outside the circle. A tap in the circle emits clicked, one
// on the close mark closeClicked. Tab reaches it; Space and Return are a
// tap in the circle, Delete and Backspace one on the close mark of a
// removable one.
class CustomCircularButton : public HoverWidget {
    Q_OBJECT
public:
    static constexpr int kDiameter = 25;
    static constexpr int kCloseBox = 10;

    struct Options {
        int number = 0;
        bool active = false;
        bool removable = false;
    };

    explicit CustomCircularButton(Options options, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    void setActive(bool active);
    void setNumber(int number);

    QRect circleRect() const;
    QRect closeRect() const;
    bool isCloseMarkVisible() const { return m_options.removable && isHovered(); }

    QSize sizeHint() const override;

signals:
    void clicked();
    void closeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What a press at a point is on: the close mark (1), the circle (0) or
    // nothing (-1).
    int partAt(QPoint pos) const;

    Options m_options;
};

} // namespace velto
