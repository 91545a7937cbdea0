// The print route: every line goes to the daily file and the remote buffer
// (each 401st line hands a batch, through captureLogBatch, to the analytics
// client, here one that counts them), with the console silenced.
//
// BM_PrintRoute: lines per second, and "batches" (one per 401 lines).
//
// BM_PrintRouteAtLoad: how long a call holds the calling thread while every
// core is busy. The benchmark starts spinning threads of its own, two for
// each core it may run on ("load_threads": the cores of its affinity mask,
// so a run pinned with taskset loads only those), then times each call. It reports the slowest
// call ("worst_call_us") and high percentiles ("p99_us", "p999_us",
// "p9999_us"), and, per call, the thread's context switches:
//   "waits"        calls in which the thread went to sleep itself (a lock
//                  held by another thread, the disk): the route's own stalls;
//   "preempted"    calls the scheduler interrupted to run another thread;
//   "worst_own_us" the slowest call that was not preempted;
//   "worst_cpu_us" the most processor time one call used.
// A preempted call also holds the time the core ran something else, which
// no code on the thread can avoid; BM_FormatOnlyAtLoad times a call that only
// formats the stamped line (no hand-over, no file) under the same load, so
// its figures show what the scheduler alone costs a call on this machine.

#include "core/logging/file_logger.h"
#include "core/logging/log.h"
#include "core/logging/log_interceptor.h"
#include "core/logging/print_route.h"
#include "platform/analytics_client.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

class CountingAnalytics : public velto::AnalyticsClient {
public:
    void setup(const velto::AnalyticsSettings &) override {}
    void capture(const QString &event, const velto::Json &props) override
    {
        if (event == QStringLiteral("log"))
            ++batches;
        benchmark::DoNotOptimize(props);
    }
    void identify(const QString &, const velto::Json &) override {}
    void screen(const QString &, const velto::Json &) override {}
    void reset() override {}
    int batches = 0;
};

const QString kMessage = QStringLiteral("PTSL request GetTrackList finished in 12 ms (tracks: 48)");

// The route as start-up sets it: the file log on, the remote log's batches
// to the analytics client, the console silenced.
class Route {
public:
    Route() : analytics(std::make_shared<CountingAnalytics>())
    {
        qputenv("HOME", home.path().toLocal8Bit());
        velto::FileLogger::reset();
        velto::FileLogger::init();
        velto::LogInterceptor::reset();
        velto::setConsoleSink({});
        std::shared_ptr<CountingAnalytics> client = analytics;
        velto::LogInterceptor::setSink([client](const QString &batch) { velto::captureLogBatch(*client, batch); });
    }
    ~Route()
    {
        velto::FileLogger::reset();
        velto::LogInterceptor::reset();
        velto::resetConsoleSink();
    }
    QTemporaryDir home;
    std::shared_ptr<CountingAnalytics> analytics;
};

// The cores this process may run on: those of its affinity mask (a run
// pinned with taskset gets only those), all of the machine's when the mask
// cannot be read.
unsigned usableCores()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0)
            return unsigned(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// Threads that keep every core this process may use busy while they live.
class Load {
public:
    explicit Load(unsigned perCore)
    {
        const unsigned n = usableCores() * perCore;
        for (unsigned i = 0; i < n; ++i)
            m_threads.emplace_back([this] {
                unsigned long x = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    benchmark::DoNotOptimize(++x);
            });
    }
    ~Load()
    {
        m_stop = true;
        for (auto &t : m_threads)
            t.join();
    }
    size_t size() const { return m_threads.size(); }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double percentileUs(std::vector<qint64> &ns, double p)
{
    if (ns.empty())
        return 0;
    const size_t k = std::min(ns.size() - 1, static_cast<size_t>(p * static_cast<double>(ns.size())));
    std::nth_element(ns.begin(), ns.begin() + static_cast<std::ptrdiff_t>(k), ns.end());
    return static_cast<double>(ns[k]) / 1000.0;
}

template<typename Call>
void timeCallsAtLoad(benchmark::State &state, Call call)
{
    Load load(2);
    std::vector<qint64> wall;
    wall.reserve(static_cast<size_t>(state.max_iterations));
    qint64 worstOwnNs = 0;
    qint64 worstCpuNs = 0;
    int waits = 0;
    int preempted = 0;
    QElapsedTimer timer;
    rusage before{};
    rusage after{};
    for (auto _ : state) {
        getrusage(RUSAGE_THREAD, &before);
        const qint64 cpu = threadCpuNs();
        timer.start();
        call();
        const qint64 ns = timer.nsecsElapsed();
        const qint64 cpuNs = threadCpuNs() - cpu;
        getrusage(RUSAGE_THREAD, &after);
        wall.push_back(ns);
        worstCpuNs = std::max(worstCpuNs, cpuNs);
        const bool waited = after.ru_nvcsw != before.ru_nvcsw;
        const bool interrupted = after.ru_nivcsw != before.ru_nivcsw;
        waits += waited ? 1 : 0;
        preempted += interrupted ? 1 : 0;
        if (!interrupted)
            worstOwnNs = std::max(worstOwnNs, ns);
    }
    state.counters["load_threads"] = static_cast<double>(load.size());
    state.counters["worst_call_us"] =
        wall.empty() ? 0 : static_cast<double>(*std::max_element(wall.begin(), wall.end())) / 1000.0;
    state.counters["p99_us"] = percentileUs(wall, 0.99);
    state.counters["p999_us"] = percentileUs(wall, 0.999);
    state.counters["p9999_us"] = percentileUs(wall, 0.9999);
    state.counters["worst_own_us"] = static_cast<double>(worstOwnNs) / 1000.0;
    state.counters["worst_cpu_us"] = static_cast<double>(worstCpuNs) / 1000.0;
    state.counters["waits"] = waits;
    state.counters["preempted"] = preempted;
}

void BM_PrintRoute(benchmark::State &state)
{
    Route route;
    QElapsedTimer timer;
    for (auto _ : state)
        velto::logDebug(kMessage);
    // What the writer thread still had to write when the calls ended.
    timer.start();
    velto::FileLogger::flush();
    state.counters["flush_after_ms"] = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetItemsProcessed(state.iterations());
    state.counters["batches"] = route.analytics->batches;
}
BENCHMARK(BM_PrintRoute)->MinTime(1.0);

void BM_PrintRouteAtLoad(benchmark::State &state)
{
    Route route;
    timeCallsAtLoad(state, [] { velto::logDebug(kMessage); });
    velto::FileLogger::flush();
    state.counters["batches"] = route.analytics->batches;
}
BENCHMARK(BM_PrintRouteAtLoad)->Iterations(400'000)->Unit(benchmark::kMicrosecond);

void BM_FormatOnlyAtLoad(benchmark::State &state)
{
    timeCallsAtLoad(state, [] {
        benchmark::DoNotOptimize(velto::FileLogger::format(kMessage, velto::LogLevel::debug));
    });
}
BENCHMARK(BM_FormatOnlyAtLoad)->Iterations(400'000)->Unit(benchmark::kMicrosecond);

} // namespace
