// Benchmarks run with a QApplication and the allocator's settings, as the
// program does.
#include "event_timing.h"
#include "platform/allocator_tuning.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>
#include <ctime>

namespace bench {
namespace {

EventObserver g_observer;
int g_depth = 0; // the application's thread only

class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Only the application's own thread: the event loop that stalls.
        if (!g_observer || g_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        const char *receiverClass = receiver->metaObject()->className();
        QElapsedTimer timer;
        timer.start();
        const qint64 cpu = threadCpuNs();
        ++g_depth;
        bool handled = false;
        try {
            handled = QApplication::notify(receiver, event);
        } catch (...) {
            --g_depth;
            throw;
        }
        --g_depth;
        // The receiver may be gone now: only what was read before is told.
        if (g_observer)
            g_observer(type, receiverClass, timer.nsecsElapsed(), threadCpuNs() - cpu);
        return handled;
    }
};

} // namespace

void setEventObserver(EventObserver observer) { g_observer = std::move(observer); }

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace bench

int main(int argc, char **argv)
{
    velto::tuneAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
