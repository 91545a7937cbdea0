// Reading JSON from outside stays linear in its size: the time per key of
// one object of n keys (up to the limit json::maxMembers), against n. With
// nlohmann's own builder an ordered object of n keys costs n²/2 key
// comparisons (160 000 keys took 31 s); "ns_per_key" should stay flat
// from 1 000 to 10 000 keys. BM_ManyObjects reads a document of many objects
// at the limit, the shape a large peer reply would take.

#include "core/utils/json.h"
#include "core/utils/json_limits.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string objectOf(int keys)
{
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        if (i > 0)
            text += ',';
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

void BM_ObjectOfKeys(benchmark::State &state)
{
    const int keys = static_cast<int>(state.range(0));
    const std::string text = objectOf(keys);
    for (auto _ : state)
        benchmark::DoNotOptimize(velto::json::parse(text));
    state.counters["ns_per_key"] =
        benchmark::Counter(double(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ObjectOfKeys)->Arg(100)->Arg(1000)->Arg(velto::json::maxMembers)->Unit(benchmark::kMicrosecond);

void BM_ManyObjects(benchmark::State &state)
{
    std::string text = "[";
    for (int i = 0; i < 30; ++i)
        text += (i ? "," : "") + objectOf(velto::json::maxMembers);
    text += "]";
    for (auto _ : state)
        benchmark::DoNotOptimize(velto::json::parse(text));
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ManyObjects)->Unit(benchmark::kMillisecond);

} // namespace
