#pragma once

// Mouse gestures as a widget receives them, and as the window system makes
// them. Qt hands a widget a double click as press, release, double-click
// event, release: the window's second press itself never reaches a widget,
// and QWidget's default takes the double-click event for a press.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace velto::test {

// One mouse event of the left button, sent straight to `widget`.
inline void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

enum class Gesture {
    releaseOnly,        // a release whose press went elsewhere
    pressInReleaseOut,  // pressed inside, let go outside
    pressOutReleaseIn,  // pressed outside, let go inside
    click,              // pressed and let go inside
    doubleClick,        // two clicks inside, the second one a double click
};

inline const char *gestureName(Gesture g)
{
    switch (g) {
    case Gesture::releaseOnly:
        return "release without a press";
    case Gesture::pressInReleaseOut:
        return "press inside, release outside";
    case Gesture::pressOutReleaseIn:
        return "press outside, release inside";
    case Gesture::click:
        return "click";
    case Gesture::doubleClick:
        return "double click";
    }
    return "?";
}

// Sends the gesture's events to `widget`: `inside` is a point where a
// press counts, `outside` one where it does not.
inline void perform(QWidget *widget, Gesture gesture, QPoint inside, QPoint outside)
{
    switch (gesture) {
    case Gesture::releaseOnly:
        sendMouse(widget, QEvent::MouseButtonRelease, inside);
        break;
    case Gesture::pressInReleaseOut:
        sendMouse(widget, QEvent::MouseButtonPress, inside);
        sendMouse(widget, QEvent::MouseButtonRelease, outside);
        break;
    case Gesture::pressOutReleaseIn:
        sendMouse(widget, QEvent::MouseButtonPress, outside);
        sendMouse(widget, QEvent::MouseButtonRelease, inside);
        break;
    case Gesture::click:
        sendMouse(widget, QEvent::MouseButtonPress, inside);
        sendMouse(widget, QEvent::MouseButtonRelease, inside);
        break;
    case Gesture::doubleClick:
        sendMouse(widget, QEvent::MouseButtonPress, inside);
        sendMouse(widget, QEvent::MouseButtonRelease, inside);
        sendMouse(widget, QEvent::MouseButtonDblClick, inside);
        sendMouse(widget, QEvent::MouseButtonRelease, inside);
        break;
    }
}

// A double click at `pos` (in the coordinates of the shown top-level
// `window`) made through the window system, which finds the widget under
// the pointer for each press and turns the second press into a double
// click. `betweenClicks` runs after the first click: a user's two clicks
// are apart in time, so the event loop runs there and what the first click
// rebuilt is what the second one meets.
inline void windowDoubleClick(QWidget *window, QPoint pos, const std::function<void()> &betweenClicks = {})
{
    // Time stamps of their own, far apart from one gesture to the next.
    static int stamp = 1'000'000;
    stamp += 100'000;
    QWindow *handle = window->windowHandle();
    const QPointF global = handle->mapToGlobal(QPointF(pos));
    const auto send = [&](QEvent::Type type, int at) {
        qt_handleMouseEvent(handle, QPointF(pos), global,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                            Qt::NoModifier, at);
    };
    send(QEvent::MouseButtonPress, stamp);
    send(QEvent::MouseButtonRelease, stamp + 1);
    if (betweenClicks)
        betweenClicks();
    send(QEvent::MouseButtonPress, stamp + 2);
    send(QEvent::MouseButtonRelease, stamp + 3);
}

// Lets the event loop run as between two clicks: widgets given up are
// deleted, new ones shown and laid out.
inline void settleWidgets()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

} // namespace velto::test
