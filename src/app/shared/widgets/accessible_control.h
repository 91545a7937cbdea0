#pragma once

#include <QAccessible>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace velto {

// What assistive technology (a screen reader, the end-to-end roads over
// AT-SPI) learns of a control that paints itself and takes the mouse
// itself: its role, whether it is checked, what pressing it does and, for a
// control made of segments, one child per segment.
struct AccessibleControl {
    QAccessible::Role role = QAccessible::Button;
    // The "Press" action (also "Toggle" for a checkable control); none: the
    // control offers no action.
    std::function<void()> press{};
    // Set: the control is checkable, and this says whether it is checked.
    std::function<bool()> checked{};
    // The name when the widget has no accessible name of its own (a
    // control whose text changes: what it shows).
    std::function<QString()> name{};
    // A pop-up the control opened (its menu), if any: its last child while
    // it is shown. Qt leaves pop-up windows out of the application's tree,
    // so a menu opened from a custom control is otherwise found by nobody.
    // The pop-up's parent widget must be the control.
    std::function<QWidget *()> popup{};

    // A control made of segments (a segmented control, a two-way switch):
    // each segment is a child with its label as name, selectable and
    // selected when it is the current one, pressed to choose it.
    struct Segments {
        QAccessible::Role role = QAccessible::PageTab;
        std::function<QStringList()> labels{};
        std::function<int()> selected{};
        std::function<QRect(int)> rect{}; // in the control's coordinates
        std::function<void(int)> choose{};
    };
    std::optional<Segments> segments{};
};

// Gives a widget that accessible face and, when `name` is not empty, its
// accessible name. Call it before the widget is first shown.
void setAccessibleControl(QWidget *widget, const QString &name, AccessibleControl control);

// Tells assistive technology that a control's checked state changed (Qt's
// own buttons do it themselves).
void notifyAccessibleChecked(QWidget *widget, bool checked);

// Tells assistive technology that the selected segment changed.
void notifyAccessibleSegments(QWidget *widget);

} // namespace velto
