/*
 * Runs tasks in order on one worker thread by queueing them to a host object that lives there.
 * post() creates thread and host together on first use and stop() takes both down, so a later
 * post() starts a fresh pair. A shared set of running instances lets a single post routine stop
 * them when the application object goes.
 */
#include "platform/child_thread.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <set>

namespace velto {

namespace {
// The threads that run now: the application's end stops them. Only the event
// loop's thread changes them.
std::set<ChildThread *> &runningThreads()
{
    static std::set<ChildThread *> threads;
    return threads;
}
// Whether the application's end is already told to stop them.
bool &stopRoutineAdded()
{
    static bool added = false;
    return added;
}
} // namespace

ChildThread::ChildThread() = default;

ChildThread::~ChildThread() { stop(); }

bool ChildThread::post(std::function<void()> task)
{
    if (!QCoreApplication::instance())
        return false;
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("Children"));
        // Created without a parent, because Qt refuses to move an object that has one to another
        // thread.
        m_host = new QObject;
        m_host->moveToThread(m_thread);
        m_thread->start();
        runningThreads().insert(this);
        if (!stopRoutineAdded()) {
            stopRoutineAdded() = true;
            qAddPostRoutine(&ChildThread::stopWithTheApplication);
        }
    }
    QMetaObject::invokeMethod(m_host, std::move(task), Qt::QueuedConnection);
    return true;
}

void ChildThread::runAndWait(std::function<void()> task)
{
    if (!m_thread)
        return;
    // Calling this from the children's thread itself would deadlock, as it would wait for its own
    // event loop.
    QMetaObject::invokeMethod(m_host, std::move(task), Qt::BlockingQueuedConnection);
}

void ChildThread::stopWithTheApplication()
{
    stopRoutineAdded() = false;
    // Iterates over a copy, since each stop() erases its entry from the shared set.
    const std::set<ChildThread *> threads = runningThreads();
    for (ChildThread *thread : threads)
        thread->stop();
}

void ChildThread::stop()
{
    if (!m_thread)
        return;
    runningThreads().erase(this);
    // Must come before quit(): the processes are deleted on the thread they live on, and the
    // blocking call needs that thread's event loop still running.
    runAndWait([host = m_host] {
        for (QProcess *process : host->findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
            delete process;
    });
    m_thread->quit();
    m_thread->wait();
    delete m_host; // its thread has ended
    delete m_thread;
    m_thread = nullptr;
    m_host = nullptr;
}

} // namespace velto
