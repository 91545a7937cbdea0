// The whole-list operations of the import track list on large lists: the
// sort by instrument type (with the numbering of repeated names), the sort
// by category (with the naming style) and the duplicate check. Each runs
// over n tracks spread over the 116 built-in types, from 625 to 40,000
// tracks; the fitted complexity is printed per operation. Also the loading
// of stored categories that share one id.
//
// The tracks' names repeat alike at every size: n/4 names drawn at random,
// so a name is carried by four tracks on average (a fixed set of names
// would leave the small lists with hardly a repeated name and number almost
// every track of the large ones: the work per track would change with n).
//
// Time is the thread's own CPU time of the operation (on a busy machine the
// clock also counts the time other processes had the processor). Each run
// starts with the processor's caches cleared of the list (64 MB are
// written in between), as in the program, where the list was last read
// long before such an operation: otherwise the 625 tracks (about 220 KB)
// would stay in the cache from one run to the next while 40,000 (about
// 14 MB, their names and the operation's tables) never fit, and the growth
// would tell the size of the cache rather than the work per track. (Left in
// the cache that way, on a machine with 2 MB of cache per core at a load of
// 9, the duplicate check read about 1.4 and the sorts 1.0 and 1.2.)
//
// Growth (BM_Growth, one per operation): the time at 40,000 tracks over
// the time at 625 (64 times the tracks), divided by what n log n grows over
// that range (105 times): 1.0 is n log n, less is closer to linear. Goal:
// at most 1.3. An operation that compared every track with every other
// would read about 39. The two sizes are timed in turns, seven rounds of
// one run of 40,000 and 16 of 625, and the growth is the median of the
// rounds' ratios: a machine whose load changes during the benchmark slows
// both sizes alike. Printed as a line "growth" per operation and as the
// benchmark's counter "growth_vs_nlogn".

#include "event_timing.h"

#include "state/category_templates.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/instrument_type_notifier.h"
#include "state/state_container.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace velto;

constexpr qsizetype kSmallest = 625;
constexpr qsizetype kLargest = 40000;
constexpr double kGrowthGoal = 1.3;

struct Fixture {
    InstrumentList tracks;
    InstrumentTypeList types;
    QStringList categories;
};

Fixture makeFixture(qsizetype n)
{
    Fixture f;
    f.types = InstrumentTypeNotifier::builtInTypes();
    for (const auto &t : categoryTemplates())
        f.categories << t.id;
    QRandomGenerator rng(42);
    f.tracks.reserve(n);
    const int names = int(std::max<qsizetype>(1, n / 4));
    for (qsizetype i = 0; i < n; ++i) {
        const auto &type = f.types[rng.bounded(int(f.types.size()))];
        Instrument::Init init;
        // "<type> take <k>": name j of the n/4, spread over the types.
        const int j = rng.bounded(names);
        init.name = QStringLiteral("%1 take %2").arg(f.types[j % f.types.size()].id.toLower()).arg(j / f.types.size());
        init.oldName = init.name;
        init.type = f.categories[rng.bounded(int(f.categories.size()))].toLower();
        init.file = AudioFile(FileEntry{QStringLiteral("/in/%1.wav").arg(i)});
        Instrument t(std::move(init));
        t.instrumentType = type.id;
        f.tracks.append(std::move(t));
    }
    return f;
}

// Writes a buffer larger than the processor's caches.
void clearCaches()
{
    static std::vector<char> buffer(size_t(64) << 20);
    for (size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = char(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
}

double nLogN(double n) { return n * std::log2(n); }

// The thread's time of one run of the operation on the list's own copy (as
// after a screen edit), begun with the caches cleared.
template <typename Op>
double timedRun(InstrumentNotifier &holder, const Fixture &f, Op op)
{
    holder.setInstruments(InstrumentList(f.tracks.cbegin(), f.tracks.cend()));
    clearCaches();
    const qint64 start = bench::threadCpuNs();
    op(holder, f);
    const qint64 end = bench::threadCpuNs();
    benchmark::DoNotOptimize(holder.tracks().size());
    return double(end - start) / 1e9;
}

template <typename Op>
void run(benchmark::State &state, Op op)
{
    const Fixture f = makeFixture(state.range(0));
    InstrumentNotifier holder;
    // One untimed run first, so that the holder's buffers exist.
    timedRun(holder, f, op);
    for (auto _ : state)
        state.SetIterationTime(timedRun(holder, f, op));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Op>
void growth(benchmark::State &state, const char *operation, Op op)
{
    constexpr int kRounds = 7;
    constexpr int kSmallRuns = 16;
    const Fixture small = makeFixture(kSmallest);
    const Fixture large = makeFixture(kLargest);
    InstrumentNotifier smallHolder;
    InstrumentNotifier largeHolder;
    timedRun(smallHolder, small, op);
    timedRun(largeHolder, large, op);
    std::vector<double> ratios;
    double smallTotal = 0;
    double largeTotal = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double largeTime = timedRun(largeHolder, large, op);
            double smallTime = 0;
            for (int i = 0; i < kSmallRuns; ++i)
                smallTime += timedRun(smallHolder, small, op) / kSmallRuns;
            ratios.push_back(largeTime / smallTime);
            smallTotal += smallTime;
            largeTotal += largeTime;
        }
    }
    const double timeRatio = median(ratios);
    const double nLogNRatio = nLogN(double(kLargest)) / nLogN(double(kSmallest));
    const double g = timeRatio / nLogNRatio;
    const double rounds = double(ratios.size());
    state.counters["growth_vs_nlogn"] = g;
    state.counters["ms_at_625"] = smallTotal / rounds * 1e3;
    state.counters["ms_at_40000"] = largeTotal / rounds * 1e3;
    std::printf("growth %s: %lld tracks took %.1f times the time of %lld (n log n: %.1f times): %.2f, goal at most "
                "%.1f: %s\n",
                operation, (long long)kLargest, timeRatio, (long long)kSmallest, nLogNRatio, g, kGrowthGoal,
                g <= kGrowthGoal ? "met" : "NOT MET");
    std::fflush(stdout);
}

const auto sortByTypes = [](InstrumentNotifier &h, const Fixture &f) { h.sortInstrumentByInstrumentTypes(f.types); };
const auto sortByCategories = [](InstrumentNotifier &h, const Fixture &f) {
    h.sortInstrumentsByListOfStrings(f.categories);
};
const auto checkDuplicates = [](InstrumentNotifier &h, const Fixture &) { h.checkDuplicates(); };

void BM_SortByInstrumentTypes(benchmark::State &state) { run(state, sortByTypes); }
void BM_SortByCategoriesWithCasing(benchmark::State &state) { run(state, sortByCategories); }
void BM_CheckDuplicates(benchmark::State &state) { run(state, checkDuplicates); }

void BM_Growth_SortByInstrumentTypes(benchmark::State &state) { growth(state, "SortByInstrumentTypes", sortByTypes); }
void BM_Growth_SortByCategoriesWithCasing(benchmark::State &state)
{
    growth(state, "SortByCategoriesWithCasing", sortByCategories);
}
void BM_Growth_CheckDuplicates(benchmark::State &state) { growth(state, "CheckDuplicates", checkDuplicates); }

// All three in a row, as after a classification and a settings change.
void BM_SortCaseAndDeduplicate(benchmark::State &state)
{
    run(state, [](InstrumentNotifier &h, const Fixture &f) {
        h.sortInstrumentByInstrumentTypes(f.types);
        h.sortInstrumentsByListOfStrings(f.categories);
        h.checkDuplicates();
    });
}

// Stored categories that all share one id, loaded as at the start of the
// import screen: each gets the smallest free "-N" suffix.
void BM_LoadSharedCategoryIds(benchmark::State &state)
{
    StateContainer container;
    auto &holder = container.instrumentClassProvider();
    const InstrumentClassList stored(state.range(0), InstrumentClass(0xFF112233, QStringLiteral("Custom"), {}));
    for (auto _ : state) {
        holder.loadInstruments(stored);
        benchmark::DoNotOptimize(holder.categories().size());
    }
    state.SetComplexityN(state.range(0));
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->RangeMultiplier(4)->Range(kSmallest, kLargest)->Complexity(benchmark::oNLogN)->UseManualTime();
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SortByInstrumentTypes)->Apply(sizes);
BENCHMARK(BM_SortByCategoriesWithCasing)->Apply(sizes);
BENCHMARK(BM_CheckDuplicates)->Apply(sizes);
BENCHMARK(BM_LoadSharedCategoryIds)->Arg(1000)->Arg(2000)->Arg(8000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Growth_SortByInstrumentTypes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Growth_SortByCategoriesWithCasing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Growth_CheckDuplicates)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByInstrumentTypes)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortCaseAndDeduplicate)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
