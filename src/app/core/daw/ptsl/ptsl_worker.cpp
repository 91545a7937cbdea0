#include "core/daw/ptsl/ptsl_worker.h"

#include <QCoreApplication>

#include <set>

namespace velto {

namespace {
// The workers whose thread runs: the application's end stops them.
struct RunningWorkers {
    std::mutex mutex;
    std::set<PtslWorker *> workers;
    bool stopRoutineAdded = false;
};
RunningWorkers &runningWorkers()
{
    static RunningWorkers running;
    return running;
}
} // namespace

PtslWorker::PtslWorker() = default;

PtslWorker::~PtslWorker()
{
    {
        std::lock_guard lock(runningWorkers().mutex);
        runningWorkers().workers.erase(this);
    }
    // What was posted still runs; no task of its own holds the worker, so
    // this never runs on its thread.
    stop();
}

void PtslWorker::post(std::function<void()> task)
{
    {
        std::unique_lock lock(m_mutex);
        if (QCoreApplication::instance() && !m_stopping) {
            if (!m_started) {
                m_started = true;
                m_thread = std::thread([this] { run(); });
                RunningWorkers &running = runningWorkers();
                std::lock_guard runningLock(running.mutex);
                running.workers.insert(this);
                if (!running.stopRoutineAdded) {
                    running.stopRoutineAdded = true;
                    qAddPostRoutine(&PtslWorker::stopWithTheApplication);
                }
            }
            m_tasks.push_back(std::move(task));
            m_wake.notify_one();
            return;
        }
        if (m_started && std::this_thread::get_id() != m_thread.get_id()) {
            // Stopping: the thread still runs what is queued, this one too.
            m_tasks.push_back(std::move(task));
            m_wake.notify_one();
            return;
        }
    }
    task();
}

int PtslWorker::pending() const
{
    std::lock_guard lock(m_mutex);
    return int(m_tasks.size()) + m_running;
}

void PtslWorker::drain()
{
    std::unique_lock lock(m_mutex);
    if (!m_started || std::this_thread::get_id() == m_thread.get_id())
        return;
    m_idle.wait(lock, [this] { return m_tasks.empty() && m_running == 0; });
}

void PtslWorker::stopWithTheApplication()
{
    std::set<PtslWorker *> workers;
    {
        RunningWorkers &running = runningWorkers();
        std::lock_guard lock(running.mutex);
        running.stopRoutineAdded = false;
        workers.swap(running.workers);
    }
    for (PtslWorker *worker : workers)
        worker->stop();
}

void PtslWorker::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_started)
            return;
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    std::deque<std::function<void()>> late;
    {
        std::lock_guard lock(m_mutex);
        m_thread = std::thread();
        m_started = false;
        m_stopping = false;
        late.swap(m_tasks); // posted while the thread ended
    }
    for (auto &task : late)
        task();
}

void PtslWorker::run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                return; // stopping, and everything posted has run
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            ++m_running;
        }
        try {
            task();
        } catch (...) {
            // A task reports its own failures; none may end the thread.
        }
        task = nullptr; // what it held goes here, on this thread
        {
            std::lock_guard lock(m_mutex);
            --m_running;
            if (m_tasks.empty() && m_running == 0)
                m_idle.notify_all();
        }
    }
}

} // namespace velto
