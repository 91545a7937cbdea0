/*
 * Shows one content widget at a time without margins and announces content changes and its first
 * showing.
 */
#include "platform/main_window.h"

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
    // Setting the same widget again must not schedule it for deletion below.
    if (m_content == content)
        return;
    // Deferred, as the call may come from the old content's own handler.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        layout()->addWidget(content);
    emit contentChanged(content);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as on restoring a minimised window.
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        emit firstShown();
    }
}

} // namespace velto
