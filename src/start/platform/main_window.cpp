#include "platform/main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velto {

MainWindow::MainWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Velto"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    resize(kWidth, kHeight);
}

void MainWindow::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content) {
        // Out of the layout and off the screen at once: the window may
        // already show it (the start screen), and a content still laid out
        // beside the new one until its deletion would share the window
        // with it for a frame.
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        layout()->addWidget(content);
        // In a window on the screen: shown now, not on a later pass of the
        // event loop.
        if (isVisible() && !(content->isHidden() && content->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            content->show();
    }
    // The content fills the window (a layout without margins): when it
    // paints its own background, the window's would only be painted over,
    // a fill of the whole window on every full repaint, the first frame's
    // included.
    setAttribute(Qt::WA_NoSystemBackground, content && content->autoFillBackground());
    emit contentChanged(content);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        emit firstShown();
    }
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace velto
