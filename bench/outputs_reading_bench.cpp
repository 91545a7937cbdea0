// Reading Logic Pro's list of outputs and buses stays linear in the number
// of names: the time per name of an answer of n distinct names (and of one
// that repeats each name), against n. Keeping a name only once used to
// compare it with every name kept before: 40 000 names took 8.6 s.
// "ns_per_name" should stay flat from 1 000 to 40 000 names.

#include "core/daw/outputs/outputs_reading.h"
#include "core/daw/scripts/io_setup_scripts.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/logging/print_route.h"

#include <benchmark/benchmark.h>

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
    ->Args({1000, 0})
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
