// Throughput of the print route: every line goes to the daily file and the
// remote buffer (each 401st line hands a batch to the analytics client).
// Reports lines per second and the longest single call, which is how long
// one log line can hold the event loop.
//
// On a loaded machine the longest call also holds the time the scheduler
// gave the core to another process in the middle of a call, which no code
// of the route can avoid. BM_PrintRouteWaits therefore reads the thread's
// context switches around each call: "worst_own_us" is the longest call
// that was not preempted, "waits" the calls in which the thread itself
// waited (for the disk, a lock), and "preempted" the calls the scheduler
// interrupted.

#include "core/logging/file_logger.h"
#include "core/logging/log.h"
#include "core/logging/log_interceptor.h"
#include "core/logging/print_route.h"
#include "platform/analytics_client.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

class CountingAnalytics : public velto::AnalyticsClient {
public:
    void setup(const velto::AnalyticsSettings &) override {}
    void capture(const QString &, const velto::Json &props) override
    {
        ++batches;
        benchmark::DoNotOptimize(props);
    }
    void identify(const QString &, const velto::Json &) override {}
    void screen(const QString &, const velto::Json &) override {}
    void reset() override {}
    int batches = 0;
};

void BM_PrintRoute(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    velto::FileLogger::reset();
    velto::FileLogger::init();
    velto::LogInterceptor::reset();
    velto::setConsoleSink({});
    auto analytics = std::make_shared<CountingAnalytics>();
    velto::setAnalyticsClient(analytics);

    const QString message = QStringLiteral("PTSL request GetTrackList finished in 12 ms (tracks: 48)");
    qint64 worstNs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        velto::logDebug(message);
        worstNs = std::max(worstNs, timer.nsecsElapsed());
    }
    // What the writer thread still had to write when the calls ended.
    timer.start();
    velto::FileLogger::flush();
    state.counters["flush_after_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetItemsProcessed(state.iterations());
    state.counters["worst_call_us"] = static_cast<double>(worstNs) / 1000.0;
    state.counters["batches"] = analytics->batches;
    velto::FileLogger::reset();
    velto::resetConsoleSink();
    velto::setAnalyticsClient(nullptr);
}
BENCHMARK(BM_PrintRoute)->MinTime(1.0);

void BM_PrintRouteWaits(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    velto::FileLogger::reset();
    velto::FileLogger::init();
    velto::LogInterceptor::reset();
    velto::setConsoleSink({});
    auto analytics = std::make_shared<CountingAnalytics>();
    velto::setAnalyticsClient(analytics);

    const QString message = QStringLiteral("PTSL request GetTrackList finished in 12 ms (tracks: 48)");
    qint64 worstOwnNs = 0;
    qint64 worstNs = 0;
    int waits = 0;
    int preempted = 0;
    QElapsedTimer timer;
    rusage before{};
    rusage after{};
    for (auto _ : state) {
        getrusage(RUSAGE_THREAD, &before);
        timer.start();
        velto::logDebug(message);
        const qint64 ns = timer.nsecsElapsed();
        getrusage(RUSAGE_THREAD, &after);
        worstNs = std::max(worstNs, ns);
        const bool waited = after.ru_nvcsw != before.ru_nvcsw;
        const bool interrupted = after.ru_nivcsw != before.ru_nivcsw;
        waits += waited ? 1 : 0;
        preempted += interrupted ? 1 : 0;
        if (!interrupted)
            worstOwnNs = std::max(worstOwnNs, ns);
    }
    velto::FileLogger::flush();
    state.SetItemsProcessed(state.iterations());
    state.counters["worst_call_us"] = static_cast<double>(worstNs) / 1000.0;
    state.counters["worst_own_us"] = static_cast<double>(worstOwnNs) / 1000.0;
    state.counters["waits"] = waits;
    state.counters["preempted"] = preempted;
    velto::FileLogger::reset();
    velto::resetConsoleSink();
    velto::setAnalyticsClient(nullptr);
}
BENCHMARK(BM_PrintRouteWaits)->MinTime(1.0);

} // namespace
