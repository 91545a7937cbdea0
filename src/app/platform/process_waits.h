#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace velto {

// The common part of the awaiters below: the coroutine resumes from the event
// loop, never inside QProcess' own signal (it may then delete the QProcess),
// and it resumes also when the QProcess is destroyed first, so that a waiting
// frame is never stranded. Only public signal shapes are connected (a lambda
// without arguments for a private signal).
class QueuedProcessWait {
public:
    // QCoro awaits a copy of an awaiter named in co_await; copies are made
    // before the wait, and the connections belong to the copy that waits.
    QueuedProcessWait(const QueuedProcessWait &other) : m_process(other.m_process) {}
    QueuedProcessWait &operator=(const QueuedProcessWait &) = delete;

protected:
    explicit QueuedProcessWait(QProcess *process) : m_process(process) {}
    ~QueuedProcessWait() { disconnectAll(); }

    void watch(QMetaObject::Connection connection) { m_connections.append(connection); }
    void beginWait(std::coroutine_handle<> waiter)
    {
        m_waiter = waiter;
        watch(QObject::connect(m_process.data(), &QObject::destroyed, QCoreApplication::instance(),
                               [this] { settle(); }));
    }
    void settle()
    {
        disconnectAll();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter = m_waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    QPointer<QProcess> m_process;

private:
    void disconnectAll()
    {
        for (const QMetaObject::Connection &c : std::as_const(m_connections))
            QObject::disconnect(c);
        m_connections.clear();
    }

    std::coroutine_handle<> m_waiter;
    QList<QMetaObject::Connection> m_connections;
};

// Resumes once a child's start is settled: started, or failed.
//
//     while (process->state() == QProcess::Starting) {
//         ProcessStartSettled settled(process);
//         co_await settled;
//     }
class ProcessStartSettled : public QueuedProcessWait {
public:
    explicit ProcessStartSettled(QProcess *process) : QueuedProcessWait(process) {}

    bool await_ready() const noexcept { return !m_process || m_process->state() != QProcess::Starting; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        QProcess *process = m_process.data();
        watch(QObject::connect(process, &QProcess::started, process, [this] { settle(); }));
        watch(QObject::connect(process, &QProcess::errorOccurred, process,
                               [this](QProcess::ProcessError) { settle(); }));
        beginWait(waiter);
    }
    void await_resume() const noexcept {}
};

// Resumes once a running child has finished, or at the limit. Gives true when
// the child is no longer running.
class ProcessFinished : public QueuedProcessWait {
public:
    ProcessFinished(QProcess *process, int limitMs) : QueuedProcessWait(process), m_limitMs(limitMs) {}
    ProcessFinished(const ProcessFinished &other) : QueuedProcessWait(other), m_limitMs(other.m_limitMs) {}

    bool await_ready() const noexcept { return !m_process || m_process->state() == QProcess::NotRunning; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        QProcess *process = m_process.data();
        watch(QObject::connect(process, &QProcess::finished, process,
                               [this](int, QProcess::ExitStatus) { settle(); }));
        m_limit = std::make_unique<QTimer>();
        m_limit->setSingleShot(true);
        watch(QObject::connect(m_limit.get(), &QTimer::timeout, m_limit.get(), [this] { settle(); }));
        m_limit->start(m_limitMs);
        beginWait(waiter);
    }
    bool await_resume() const noexcept { return !m_process || m_process->state() == QProcess::NotRunning; }

private:
    int m_limitMs;
    std::unique_ptr<QTimer> m_limit;
};

} // namespace velto
