/*
 * Drives the main window through a guarded pointer and turns some of its events into signals. The
 * constructor installs an event filter on the window; eventFilter() reports closing, activation
 * and restoring, and holds back a close while closing is prevented. Once the window is gone,
 * whether through destroy() or its host, the window calls do nothing.
 */
#include "platform/window_control.h"

#include "core/utils/delay.h"
#include "platform/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindowStateChangeEvent>

namespace velto {

WindowControl::WindowControl(QWidget *window, QObject *parent)
    : QObject(parent), m_window(window), m_quit([] {
          // Queued, so that quitting starts from the event loop after the caller of destroy() has
          // returned.
          QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                    Qt::QueuedConnection);
      })
{
    if (m_window)
        m_window->installEventFilter(this);
}

WindowControl::~WindowControl()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void WindowControl::ensureInitialized() { m_initialized = true; }

void WindowControl::setQuitHandler(std::function<void()> handler) { m_quit = std::move(handler); }

bool WindowControl::isVisible() const { return m_window && m_window->isVisible(); }

QCoro::Task<void> WindowControl::waitUntilReadyToShow(WindowOptions options)
{
    ensureInitialized();
    if (m_window) {
        m_window->setWindowTitle(options.title);
        m_window->setMinimumSize(options.minimumSize);
        m_window->resize(options.size);
        // Changing a shown window's flags hides it: only a real change.
        if (m_window->windowFlags().testFlag(Qt::Tool) != options.skipTaskbar)
            m_window->setWindowFlag(Qt::Tool, options.skipTaskbar);
    }
    co_await delay(0);
}

void WindowControl::show()
{
    if (m_window) {
        // Stays set after hide(), which is what lets reopen() bring a hidden window back.
        m_shownOnce = true;
        if (m_window->isMinimized())
            m_window->showNormal();
        else
            m_window->show();
    }
}

void WindowControl::hide()
{
    if (m_window)
        m_window->hide();
}

void WindowControl::focus()
{
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

void WindowControl::center()
{
    if (m_window)
        centreOnScreen(m_window);
}

void WindowControl::setPreventClose(bool prevent)
{
    m_preventClose = prevent;
}

void WindowControl::close()
{
    if (m_window)
        m_window->close();
}

void WindowControl::destroy()
{
    if (m_window) {
        // Taken off before hiding, so that events of the window going down are no longer reported.
        m_window->removeEventFilter(this);
        m_window->hide();
        // Deferred because destroy() may be called from a windowClose handler, while the window is
        // still delivering that event. The pointer is cleared by hand, as it would otherwise stay
        // set until the actual deletion.
        m_window->deleteLater();
        m_window = nullptr;
    }
    // An empty handler means that nothing quits.
    if (m_quit)
        m_quit();
}

void WindowControl::reopen()
{
    if (!m_window || !m_shownOnce)
        return;
    if (!m_window->isVisible() || m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

bool WindowControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (m_preventClose) {
            // An ignored close event keeps the window open, and returning true keeps the event
            // from the window's own handler, which could accept it.
            event->ignore();
            emit windowClose();
            return true;
        }
        break;
    case QEvent::WindowActivate:
        emit windowFocus();
        break;
    case QEvent::WindowStateChange: {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        // Only leaving the minimised state counts; going from maximised to normal is not reported.
        if ((change->oldState() & Qt::WindowMinimized) && !(m_window->windowState() & Qt::WindowMinimized))
            emit windowRestore();
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace velto
