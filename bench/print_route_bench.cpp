// Throughput of the print route: every line goes to the daily file and the
// remote buffer (each 401st line hands a batch to the analytics client).
// Reports lines per second and the longest single call, which is how long
// one log line can hold the event loop.

#include "core/logging/file_logger.h"
#include "core/logging/log.h"
#include "core/logging/log_interceptor.h"
#include "core/logging/print_route.h"
#include "platform/analytics_client.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
    state.SetItemsProcessed(state.iterations());
    state.counters["worst_call_us"] = static_cast<double>(worstNs) / 1000.0;
    state.counters["batches"] = analytics->batches;
    velto::FileLogger::reset();
    velto::resetConsoleSink();
    velto::setAnalyticsClient(nullptr);
}
BENCHMARK(BM_PrintRoute)->MinTime(1.0);

} // namespace
