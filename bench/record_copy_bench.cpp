// Cost of the deep copy a queued export session makes: the export settings
// written to their JSON form and read back. The settings hold 200 prints and
// a session track list of 500 tracks; the prints offer either a handful of
// tracks each or, in the heavy case, every session track (as the export
// screen does for a fresh print). Reports the time per copy.

#include "core/logging/print_route.h"
#include "core/models/export_data_model.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velto;

ExportDataModel makeModel(int tracksPerPrint)
{
    ExportDataModel m;
    m.multipleAudioFormats.emplace_back();
    m.multipleAudioFormats.emplace_back(MultipleAudioFormatModel::Init{.audioFormat = AudioFormat::mp3});
    m.location = LocationModel(false, QStringLiteral("/Users/me/Music/Bounces"));
    for (int i = 0; i < 500; ++i)
        m.sessionTracks.push_back(TrackModel({.id = QString::number(1000 + i),
                                              .name = QStringLiteral("Track %1").arg(i),
                                              .type = i % 10 == 0 ? TrackType::aux : TrackType::audio,
                                              .input = QStringLiteral("In %1").arg(i % 32 + 1),
                                              .output = QStringLiteral("Bus %1").arg(i % 16 + 1),
                                              .color = 0xFF000000u | quint32(i * 2654435761u % 0xFFFFFF),
                                              .selected = i % 3 == 0}));
    PrintList prints;
    for (int p = 0; p < 200; ++p) {
        TrackList tracks;
        for (int t = 0; t < tracksPerPrint; ++t)
            tracks.push_back(m.sessionTracks[(p * 7 + t) % m.sessionTracks.size()]);
        PrintModel print({.format = FormatModel(p % 2 ? Channel::mono : Channel::stereo, p % 3 == 0),
                          .index = p,
                          .name = QStringLiteral("Print %1").arg(p),
                          .selected = p % 4 == 0,
                          .tracks = std::move(tracks),
                          .categories = {ExportCategory({.id = QStringLiteral("c%1").arg(p % 5),
                                                         .categoryName = QStringLiteral("Drums")})},
                          .routeOutput = RouteOutput(QStringLiteral("Out 1-2"), QStringLiteral("out")),
                          .selectionTimeline = Json{{"in_time", "0"}, {"out_time", "4410000"}}});
        prints.push_back(std::move(print));
    }
    m.setPrints(std::move(prints));
    return m;
}

void BM_ExportDataQueueCopy(benchmark::State &state)
{
    setConsoleSink([](const QString &) {}); // each print read logs one debug line
    const ExportDataModel model = makeModel(int(state.range(0)));
    for (auto _ : state) {
        ExportDataModel copy = model.queueCopy();
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["tracks_per_print"] = double(state.range(0));
    resetConsoleSink();
}
BENCHMARK(BM_ExportDataQueueCopy)->Arg(8)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two halves of the copy, to see which side a change helps.
void BM_ExportDataToJson(benchmark::State &state)
{
    const ExportDataModel model = makeModel(int(state.range(0)));
    for (auto _ : state) {
        Json j = model.toJson();
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_ExportDataToJson)->Arg(8)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ExportDataFromJson(benchmark::State &state)
{
    setConsoleSink([](const QString &) {});
    const Json j = makeModel(int(state.range(0))).toJson();
    for (auto _ : state) {
        ExportDataModel m = ExportDataModel::fromJson(j);
        benchmark::DoNotOptimize(m);
    }
    resetConsoleSink();
}
BENCHMARK(BM_ExportDataFromJson)->Arg(8)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
