#pragma once

#include <QPoint>
#include <functional>

class QAbstractButton;
class QWidget;

namespace velto {

// How a control that takes the mouse itself counts its presses, the way
// QAbstractButton counts them: the left button pressed on a part of the
// control and released on that same part is one press of that part. A
// release whose press the control never saw (the press went to a window
// that closed meanwhile), a release off the part it was pressed on, and the
// second press of a double click do nothing. Qt hands that second press to
// a widget as a double-click event, which QWidget would take for one more
// press: a double click on a queue row's delete icon removed two entries,
// the second one from the row that had moved up under the mouse.
struct SinglePress {
    // The part at a point of the control (in its own coordinates); -1
    // where a press counts for nothing. Unset: the whole control is part 0.
    std::function<int(QPoint)> partAt{};
    // What a press of a part does; `modifiers` are the keys held at the
    // release.
    std::function<void(int part, Qt::KeyboardModifiers modifiers)> act{};
};

// Makes `control` count its presses as above and act on each one. The
// control's own mouse press, release and double-click handlers no longer
// see the left button on its parts; presses elsewhere pass as before.
// Called again, it replaces the earlier behaviour.
void actOnSinglePress(QWidget *control, SinglePress press);
// The same with the whole control as one part.
void actOnSinglePress(QWidget *control, std::function<void()> act);

// A QAbstractButton counts its presses itself; this takes the second press
// of a double click from it, so that a double click clicks once.
void ignoreDoubleClickPress(QAbstractButton *button);

} // namespace velto
