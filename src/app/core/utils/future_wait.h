#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <chrono>

namespace velto {

// Waits on the event loop until the future finishes or `limitMs` (already
// paced) passes; true when it finished. The future may be finished from any
// thread: the watcher reports on this thread, so the caller resumes here.
template <typename T>
QCoro::Task<bool> waitForFuture(QFuture<T> future, int limitMs)
{
    QFutureWatcher<T> watcher;
    watcher.setFuture(future);
    const auto finished = co_await qCoro(&watcher, &QFutureWatcherBase::finished,
                                         std::chrono::milliseconds(limitMs));
    co_return finished.has_value();
}

} // namespace velto
