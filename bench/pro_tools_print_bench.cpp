// A Pro Tools print of 24 tracks bounced per track in two formats (WAV
// 48 kHz/24 and MP3 44.1 kHz/16) against the fake Pro Tools: 48 offline
// bounces. Reports the PTSL requests and osascript runs per bounce and the
// time of the run outside its fixed waits.
// Waits are paced down (1 s becomes 20 ms); the fixed waits of the run are
// reported apart (unpaced) and taken out of the measured time.

#include "core/daw/ptsl/ptsl_repository.h"
#include "core/logging/print_route.h"
#include "core/utils/delay.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_notifications.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace velto;

constexpr int kTracks = 24;
constexpr int kFormats = 2;
constexpr int kBounces = kTracks * kFormats;
constexpr double kPace = 0.02;
// Before the first bounce 1 s; before each bounce 1 s; the file counts as
// settled after three readings 300 ms apart; 300 ms between the formats and
// 1 s after the last.
constexpr double kFixedWaitsMs = 1000 + kBounces * (1000 + 2 * 300) + (kFormats - 1) * 300 + 1000;

void BM_ProToolsPrint24TracksTwoFormats(benchmark::State &bench)
{
    setConsoleSink([](const QString &) {});
    setDelayPace(kPace);
    auto notices = std::make_shared<test::RecordingNotifications>();
    double requests = 0, scripts = 0, ms = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        test::FakeProTools fake;
        fake.start();
        QTemporaryDir out;
        fake.editSession([](test::FakeSessionState &s) {
            s.tracks.clear();
            for (int i = 0; i < kTracks; ++i) {
                test::FakeTrack t;
                t.id = "t" + std::to_string(i);
                t.name = "Track " + std::to_string(i);
                s.tracks.push_back(t);
            }
        });
        test::FakeTools tools{{QStringLiteral("osascript")}};
        PTSLRepository repo(std::make_shared<PtslClient>(fake.address()), notices);
        ExportDataModel data;
        data.baseFileName = QStringLiteral("Song");
        data.method = Method::offline;
        data.location = LocationModel(false, out.path());
        data.routeOutput = RouteOutput(QStringLiteral("Mix Bus"), QStringLiteral("bus"));
        data.multipleAudioFormats = {
            MultipleAudioFormatModel({.audioFormat = AudioFormat::wav, .bitDepth = 24, .sampleRate = 48000}),
            MultipleAudioFormatModel({.audioFormat = AudioFormat::mp3, .bitDepth = 16, .sampleRate = 44100})};
        PrintModel print;
        print.name = QStringLiteral("Stems");
        print.selected = true;
        print.format = FormatModel(Channel::stereo, true);
        for (int i = 0; i < kTracks; ++i)
            print.tracks.push_back(TrackModel({.name = QStringLiteral("Track %1").arg(i), .selected = true}));
        bench.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        const PrintBounceResult result = test::runTask(repo.exportMix(data, print), 600000);
        ms = double(timer.elapsed());

        bench.PauseTiming();
        if (result.ending != PrintBounceResult::Ending::done || result.paths.size() != kBounces)
            bench.SkipWithError(result.error.toStdString().c_str());
        requests = double(fake.requests().size());
        scripts = double(tools.callsOf(QStringLiteral("osascript")).size());
        bench.ResumeTiming();
    }
    bench.counters["ptsl_requests_per_bounce"] = requests / kBounces;
    bench.counters["osascript_runs_per_bounce"] = scripts / kBounces;
    bench.counters["total_ms"] = ms;
    bench.counters["fixed_waits_ms_unpaced"] = kFixedWaitsMs;
    bench.counters["ms_without_waits"] = ms - kFixedWaitsMs * kPace;
    bench.counters["ms_without_waits_per_bounce"] = (ms - kFixedWaitsMs * kPace) / kBounces;
    setDelayPace(1.0);
    resetConsoleSink();
}

} // namespace

BENCHMARK(BM_ProToolsPrint24TracksTwoFormats)->Iterations(3)->Unit(benchmark::kMillisecond);
