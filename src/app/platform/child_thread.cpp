#include "platform/child_thread.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

namespace velto {

ChildThread &ChildThread::instance()
{
    static ChildThread *thread = new ChildThread; // stopped with the application, never destroyed
    return *thread;
}

bool ChildThread::post(std::function<void()> task)
{
    if (!QCoreApplication::instance())
        return false;
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("Children"));
        m_host = new QObject;
        m_host->moveToThread(m_thread);
        m_thread->start();
        qAddPostRoutine(&ChildThread::stopWithTheApplication);
    }
    QMetaObject::invokeMethod(m_host, std::move(task), Qt::QueuedConnection);
    return true;
}

void ChildThread::runAndWait(std::function<void()> task)
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(m_host, std::move(task), Qt::BlockingQueuedConnection);
}

void ChildThread::stopWithTheApplication()
{
    ChildThread &self = instance();
    if (!self.m_thread)
        return;
    self.runAndWait([host = self.m_host] {
        for (QProcess *process : host->findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
            delete process;
    });
    self.m_thread->quit();
    self.m_thread->wait();
    delete self.m_host; // its thread has ended
    delete self.m_thread;
    self.m_thread = nullptr;
    self.m_host = nullptr;
}

} // namespace velto
