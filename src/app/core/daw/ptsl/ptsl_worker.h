#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velto {

// One thread, shared by every PTSL channel, for the gRPC work that can take
// long enough to be felt on the event loop: creating a channel, starting the
// first call on it (gRPC starts its resolver and connects there), cancelling
// calls and letting a channel go. Tasks run one after the other, in the order
// they were posted; a task never waits for the event loop.
//
// The thread starts with the first task posted while the application object
// exists and is stopped (after the tasks posted so far have run) when the
// application object goes, or with this object. Without an application
// object a task runs at once on the caller's thread.
//
// The program makes one (the composition root, for its engine services) and
// hands it to every PTSL client it makes; it lives as long as the clients
// and their channels, whose last work is posted here.
class PtslWorker {
public:
    PtslWorker();
    ~PtslWorker();
    PtslWorker(const PtslWorker &) = delete;
    PtslWorker &operator=(const PtslWorker &) = delete;

    void post(std::function<void()> task);
    // Tasks posted and not yet finished.
    int pending() const;
    // Blocks until every task posted so far has run. For tests and for the
    // end of the program, never for the event loop of a running program.
    void drain();

private:
    static void stopWithTheApplication();
    void run();
    void stop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    int m_running = 0;
    bool m_started = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace velto
