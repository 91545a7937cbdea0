#pragma once

#include <functional>

class QObject;
class QThread;

namespace velto {

// The thread where child processes are started, fed, watched and read.
// QProcess starts a child with vfork semantics: the thread that starts it
// waits until the child has replaced itself with the program, which on a
// busy machine can take a long while; that thread is never the event loop's.
// The thread starts with the first task and stops with the application
// object or with this object, whichever goes first (children still running
// then are ended with their QProcess).
class ChildThread {
public:
    ChildThread();
    ~ChildThread();
    ChildThread(const ChildThread &) = delete;
    ChildThread &operator=(const ChildThread &) = delete;

    // Runs `task` on the children's thread, after the tasks posted before.
    // False without an application object (nothing runs then).
    bool post(std::function<void()> task);
    // Runs `task` on the children's thread and waits for it: for the quit,
    // never for the running program's event loop.
    void runAndWait(std::function<void()> task);
    // The object that lives on the thread (the parent of the QProcesses).
    QObject *host() const { return m_host; }

private:
    static void stopWithTheApplication();
    void stop();

    QThread *m_thread = nullptr;
    QObject *m_host = nullptr;
};

} // namespace velto
