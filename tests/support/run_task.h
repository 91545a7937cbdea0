#pragma once

// Runs a coroutine to completion on the event loop, with a time bound.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace velto::test {

struct TaskTimeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
// Kept on the heap: a task that outlives its time bound may still finish later.
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};
template <typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        out->value.emplace(co_await std::move(task));
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}
inline QCoro::Task<void> captureVoid(QCoro::Task<void> task, std::shared_ptr<Outcome<bool>> out)
{
    try {
        co_await std::move(task);
        out->value = true;
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}
// The bound only catches a task that hangs: no test waits for it to pass.
// A sanitizer build on a loaded machine runs a few times slower, so a bound
// below a minute could end a task that was only slow.
inline constexpr int kHangGuardMs = 60000;
inline void spin(const bool &done, int timeoutMs)
{
    QDeadlineTimer deadline(std::max(timeoutMs, kHangGuardMs));
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}
// Waits for the outcome; rethrows the task's exception or fails on time-out.
template <typename T>
void settle(Outcome<T> &out, int timeoutMs)
{
    spin(out.done, timeoutMs);
    if (!out.done) {
        ADD_FAILURE() << "task did not finish within " << std::max(timeoutMs, kHangGuardMs) << " ms";
        throw TaskTimeout("task timed out");
    }
    if (out.error)
        std::rethrow_exception(out.error);
}
} // namespace detail

// Returns the task's value or rethrows its exception; throws TaskTimeout
// (and records a test failure) when it does not finish in time.
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    auto out = std::make_shared<detail::Outcome<T>>();
    detail::capture<T>(std::move(task), out);
    detail::settle(*out, timeoutMs);
    return std::move(*out->value);
}

inline void runTask(QCoro::Task<void> task, int timeoutMs = 10000)
{
    auto out = std::make_shared<detail::Outcome<bool>>();
    detail::captureVoid(std::move(task), out);
    detail::settle(*out, timeoutMs);
}

// Processes events until the condition holds or the time is up. The limit is
// generous: it only matters when the condition never comes, and loaded
// machines are slow.
template <typename Pred>
bool waitUntil(Pred pred, int timeoutMs = detail::kHangGuardMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

} // namespace velto::test
