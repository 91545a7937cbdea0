// Reading Logic Pro's list of outputs and buses stays linear in the number
// of names: the time per name of an answer of n distinct names ("distinct"),
// and of one that lists each name twice ("repeated": twice the items for
// the same names), at 1,000 and 40,000 names. Keeping a name only once used
// to compare it with every name kept before: 40 000 names took 8.6 s.
// "ns_per_name" should stay flat from 1 000 to 40 000 names: per mode, the
// time per name at 40,000 over that at 1,000 is printed as a line
// "growth" (goal: at most 1.3; a reader that compared every name with
// every other would read about 40). The two sizes are timed in turns (one
// answer of 40,000 names, then 40 of 1,000, over seven rounds; the median
// of the rounds' ratios), so that a change of the machine's load slows
// both alike; the time is the thread's own.

#include "event_timing.h"

#include "core/daw/outputs/outputs_reading.h"
#include "core/daw/scripts/io_setup_scripts.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/logging/print_route.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

QString answerOf(int names, bool repeated)
{
    QStringList buses;
    QStringList outs;
    for (int i = 0; i < names / 2; ++i) {
        buses << QStringLiteral("Bus %1").arg(i);
        outs << QStringLiteral("Output %1").arg(i);
    }
    if (repeated) {
        buses += buses;
        outs += outs;
    }
    const QString separator = QString(velto::scripts::kIoItemSeparator);
    return buses.join(separator) + u'\n' + velto::scripts::kLogicOutsMarker + u'\n' + outs.join(separator);
}

void BM_LogicOutputs(benchmark::State &state)
{
    velto::setConsoleSink([](const QString &) {});
    const int names = static_cast<int>(state.range(0));
    const QString answer = answerOf(names, state.range(1) != 0);
    for (auto _ : state) {
        const velto::RouteOutputList outputs = velto::parseLogicOutputs(answer);
        if (outputs.size() != names)
            state.SkipWithError("names were lost or doubled");
        benchmark::DoNotOptimize(outputs);
    }
    state.counters["ns_per_name"] =
        benchmark::Counter(double(names), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    velto::resetConsoleSink();
}
BENCHMARK(BM_LogicOutputs)
    ->ArgNames({"names", "repeated"})
    ->Args({1000, 0})
    ->Args({40000, 0})
    ->Args({1000, 1})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);

// The thread's own time of reading the answer, in nanoseconds per name.
double nsPerName(const QString &answer, int names)
{
    const qint64 start = bench::threadCpuNs();
    const velto::RouteOutputList outputs = velto::parseLogicOutputs(answer);
    const qint64 end = bench::threadCpuNs();
    benchmark::DoNotOptimize(outputs);
    if (outputs.size() != names)
        return -1;
    return double(end - start) / names;
}

void BM_LogicOutputsGrowth(benchmark::State &state)
{
    constexpr int kSmall = 1000;
    constexpr int kLarge = 40000;
    constexpr int kRounds = 7;
    constexpr int kSmallRuns = 40;
    constexpr double kGoal = 1.3;
    velto::setConsoleSink([](const QString &) {});
    const bool repeated = state.range(0) != 0;
    const QString small = answerOf(kSmall, repeated);
    const QString large = answerOf(kLarge, repeated);
    std::vector<double> ratios;
    double smallNs = 0;
    double largeNs = 0;
    for (auto _ : state) {
        nsPerName(small, kSmall);
        nsPerName(large, kLarge);
        for (int round = 0; round < kRounds; ++round) {
            const double l = nsPerName(large, kLarge);
            double s = 0;
            for (int i = 0; i < kSmallRuns; ++i)
                s += nsPerName(small, kSmall) / kSmallRuns;
            if (l < 0 || s < 0) {
                state.SkipWithError("names were lost or doubled");
                break;
            }
            ratios.push_back(l / s);
            smallNs += s / kRounds;
            largeNs += l / kRounds;
        }
    }
    velto::resetConsoleSink();
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    const double growth = ratios[ratios.size() / 2];
    state.counters["growth_per_name"] = growth;
    state.counters["ns_per_name_1000"] = smallNs;
    state.counters["ns_per_name_40000"] = largeNs;
    std::printf("growth %s: %.0f ns per name at %d names, %.0f at %d: %.2f, goal at most %.1f: %s\n",
                repeated ? "repeated" : "distinct", smallNs, kSmall, largeNs, kLarge, growth, kGoal,
                growth <= kGoal ? "met" : "NOT MET");
    std::fflush(stdout);
}
BENCHMARK(BM_LogicOutputsGrowth)->ArgName("repeated")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
