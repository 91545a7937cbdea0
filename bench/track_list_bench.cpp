// The whole-list operations of the import track list on large lists: the
// sort by instrument type (with the numbering of repeated names), the sort
// by category (with the naming style) and the duplicate check. Each runs
// over n tracks spread over the 116 built-in types; the fitted complexity
// is printed per operation. Also the loading of stored categories that share
// one id.

#include "state/category_templates.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/instrument_type_notifier.h"
#include "state/state_container.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

using namespace velto;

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
    for (qsizetype i = 0; i < n; ++i) {
        const auto &type = f.types[rng.bounded(int(f.types.size()))];
        Instrument::Init init;
        // Many repeated names: "<type> take <k>" with few takes per type.
        init.name = QStringLiteral("%1 take %2").arg(type.id.toLower()).arg(rng.bounded(20));
        init.oldName = init.name;
        init.type = f.categories[rng.bounded(int(f.categories.size()))].toLower();
        init.file = AudioFile(FileEntry{QStringLiteral("/in/%1.wav").arg(i)});
        Instrument t(std::move(init));
        t.instrumentType = type.id;
        f.tracks.append(std::move(t));
    }
    return f;
}

template <typename Op>
void run(benchmark::State &state, Op op)
{
    const Fixture f = makeFixture(state.range(0));
    InstrumentNotifier holder;
    // One untimed run first, so that the holder's buffers exist.
    holder.setInstruments(f.tracks);
    op(holder, f);
    QElapsedTimer timer;
    for (auto _ : state) {
        // The list's own copy, as after a screen edit.
        holder.setInstruments(InstrumentList(f.tracks.cbegin(), f.tracks.cend()));
        timer.start();
        op(holder, f);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(holder.tracks().size());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortByInstrumentTypes(benchmark::State &state)
{
    run(state, [](InstrumentNotifier &h, const Fixture &f) { h.sortInstrumentByInstrumentTypes(f.types); });
}

void BM_SortByCategoriesWithCasing(benchmark::State &state)
{
    run(state, [](InstrumentNotifier &h, const Fixture &f) { h.sortInstrumentsByListOfStrings(f.categories); });
}

void BM_CheckDuplicates(benchmark::State &state)
{
    run(state, [](InstrumentNotifier &h, const Fixture &) { h.checkDuplicates(); });
}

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
    b->RangeMultiplier(4)->Range(625, 40000)->Complexity(benchmark::oNLogN)->UseManualTime();
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SortByInstrumentTypes)->Apply(sizes);
BENCHMARK(BM_SortByCategoriesWithCasing)->Apply(sizes);
BENCHMARK(BM_CheckDuplicates)->Apply(sizes);
BENCHMARK(BM_LoadSharedCategoryIds)->Arg(1000)->Arg(2000)->Arg(8000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByInstrumentTypes)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortCaseAndDeduplicate)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
