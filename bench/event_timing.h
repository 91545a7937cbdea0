#pragma once

// Times what the event loop delivers: benchmarks that look at stalls of the
// event loop set an observer that is told of every outermost event the
// application delivers and how long its delivery took (a paint, a timer, a
// queued call that resumes a coroutine, ...). Events sent while another is
// being delivered count towards the outer one.

#include <QEvent>
#include <QObject>
#include <functional>

namespace bench {

// `wallNs` is the time on the clock, `cpuNs` the time the GUI thread itself
// ran during the delivery (less than the clock's when it was preempted).
using EventObserver = std::function<void(QEvent::Type type, const char *receiverClass, qint64 wallNs,
                                         qint64 cpuNs)>;

// The time the calling thread has run, in nanoseconds.
qint64 threadCpuNs();

// Replaces the observer; an empty one stops the timing.
void setEventObserver(EventObserver observer);

} // namespace bench
