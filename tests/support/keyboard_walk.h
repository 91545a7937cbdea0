#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <functional>

namespace velto::test {

// Shows the window and makes it the active one: only a widget of the
// active window has the keyboard focus.
inline bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// A key pressed and let go where the keyboard focus is, as the user types
// it (`autoRepeat`: a repeat of a key held down).
inline void typeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ")
                         : key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                         : key == Qt::Key_Tab ? QStringLiteral("\t")
                                              : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(focus, &press);
    QWidget *now = QApplication::focusWidget();
    if (!now)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(now, &release);
}

// Tab (Shift+Tab when `back`); the widget with the focus after it.
inline QWidget *tab(bool back = false)
{
    if (back)
        typeKey(Qt::Key_Backtab, Qt::ShiftModifier);
    else
        typeKey(Qt::Key_Tab);
    return QApplication::focusWidget();
}

// Tab until the focus is on a widget the predicate takes, at most `limit`
// times; that widget, or null.
inline QWidget *tabUntil(const std::function<bool(QWidget *)> &found, int limit = 60)
{
    for (int i = 0; i < limit; ++i)
        if (QWidget *w = tab(); w && found(w))
            return w;
    return nullptr;
}

} // namespace velto::test
