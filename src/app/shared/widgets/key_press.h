#pragma once

#include <QColor>
#include <QPainterPath>
#include <functional>

class QPainter;
class QWidget;

namespace velto {

// What a control that paints itself does from the keyboard. Tab reaches it
// (a click leaves the focus where it was, as on the icon buttons); while it
// has the focus a ring in the theme's tint goes round it, and the keys
// below act on it. A key held down acts once: its repeats do nothing.
struct KeyPress {
    // Space, Return and Enter. Unset on a QAbstractButton: Return and Enter
    // click it and Space stays the button's own (a click when let go).
    std::function<void()> press{};
    // Left and Up (-1), Right and Down (+1): a segmented control or a list
    // moving its choice. Unset: the arrows pass on.
    std::function<void(int step)> move{};
    // Delete and Backspace: a removable control's close mark.
    std::function<void()> remove{};
    // Where the ring goes, in the control's coordinates. Unset: a rounded
    // rectangle just inside the control.
    std::function<QPainterPath()> ring{};
    // The ring's colour where the theme's tint would not show (on a control
    // filled with it). Unset: the tint.
    std::function<QColor()> ringColor{};
    Qt::FocusPolicy focusPolicy = Qt::TabFocus;
};

// Gives `control` that keyboard behaviour. Called again, it replaces the
// earlier one.
void actOnKeys(QWidget *control, KeyPress keys);
// The same with one action for Space, Return and Enter.
void actOnKeys(QWidget *control, std::function<void()> press);

// The colour of the ring round the control that has the focus.
QColor focusRingColor();
// Draws that ring along `path` on a painter of the control.
void paintFocusRing(QPainter &painter, const QPainterPath &path, const QColor &color = focusRingColor());

} // namespace velto
