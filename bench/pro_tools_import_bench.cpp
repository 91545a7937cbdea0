// A Pro Tools import of 200 tracks in 12 categories into the fake Pro Tools:
// the PTSL requests and the osascript runs (Apple-event scripts) it costs
// per track, the number of Import requests, and the time of the whole run.
// 12 categories × 3 instrument types give 36 type groups; twelve of them hold
// a split-stereo pair and need a second batch, so 48 Import requests.
// Waits are paced down (100 ms become 5 ms); the fixed waits of the run are
// reported apart (unpaced) from the measured time.

#include "core/daw/ptsl/ptsl_repository.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/daw/track_operations/pro_tools_import_batch.h"
#include "core/logging/print_route.h"
#include "core/utils/delay.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/engine_values.h"
#include "state/state_container.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace velto;

constexpr int kTracks = 200;
constexpr int kCategories = 12;
constexpr int kTypesPerCategory = 3;

void setUpState(StateContainer &state)
{
    InstrumentClassList categories;
    for (int c = 0; c < kCategories; ++c) {
        InstrumentTypeList types;
        for (int t = 0; t < kTypesPerCategory; ++t)
            types.append(InstrumentType(QStringLiteral("type%1_%2").arg(c).arg(t), QStringLiteral("Type %1.%2").arg(c).arg(t)));
        categories.append(InstrumentClass(0xFF2D2FF3, QStringLiteral("cat%1").arg(c), types));
    }
    state.instrumentClassProvider().setCategories(categories);

    InstrumentList tracks;
    for (int i = 0; i < kTracks; ++i) {
        const int c = i % kCategories;
        const int t = (i / kCategories) % kTypesPerCategory;
        // Tracks i and i + 36 share category and type: the first twelve such
        // couples are the halves of split-stereo pairs.
        QString file = QStringLiteral("File%1.wav").arg(i);
        if (i < 12)
            file = QStringLiteral("Pair%1.L.wav").arg(i);
        else if (i >= 36 && i < 48)
            file = QStringLiteral("Pair%1.R.wav").arg(i - 36);
        Instrument track({.color = 0xFF201D94,
                          .file = AudioFile(ExtendedFile{file, QStringLiteral("/audio/") + file}),
                          .name = QStringLiteral("Track %1").arg(i),
                          .oldName = file,
                          .type = QStringLiteral("cat%1").arg(c)});
        track.instrumentType = QStringLiteral("type%1_%2").arg(c).arg(t);
        // Half of the categories go to their folder's bus.
        if (c % 2 == 0)
            track.outputRoute = RouteOutput(QStringLiteral("Bus %1").arg(c), QStringLiteral("bus"));
        tracks.append(track);
    }
    state.instrumentNotifierProvider().setInstruments(tracks);
    state.routeOutputProvider().setRoutingActive(true);
    state.routeOutputProvider().setMoveTracksToFolder(true);
}

void BM_ProToolsImport200Tracks(benchmark::State &bench)
{
    setConsoleSink([](const QString &) {});
    constexpr double kPace = 0.05;
    setDelayPace(kPace);
    double requests = 0, scripts = 0, imports = 0, ms = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        test::FakeProTools fake;
        fake.start();
        QStringList titles, inputs;
        fake.editSession([&](test::FakeSessionState &s) {
            s.tracks.clear();
            for (int c = 0; c < kCategories; c += 2) {
                test::FakeTrack folder;
                folder.id = "folder" + std::to_string(c);
                folder.name = "Folder " + std::to_string(c);
                folder.type = "TT_RoutingFolder";
                s.tracks.push_back(folder);
                titles << QString::fromStdString(folder.name) + scripts::kRoutingFolderSuffix;
                inputs << QStringLiteral("Bus %1").arg(c);
            }
        });
        test::FakeTools tools{{QStringLiteral("osascript")}};
        const QString sep(scripts::kIoItemSeparator);
        tools.answer(QStringLiteral("osascript"), {QStringLiteral("value of pop up button 1")}, {},
                     titles.join(sep) + u'\n' + scripts::kIoListMarker + u'\n' + inputs.join(sep) + u'\n');
        StateContainer state;
        setUpState(state);
        PTSLRepository repo(std::make_shared<PtslClient>(fake.address()));
        QStringList names;
        for (int c = 0; c < kCategories; ++c)
            names << QStringLiteral("cat%1").arg(c);
        names << QStringLiteral("others");
        bench.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        ImportBatchSettings batchSettings =
            importBatchSettings(state.instrumentNotifierProvider(), state.routeOutputProvider());
        batchSettings.audioOperation = AudioOperation::addAudio;
        batchSettings.clipRename = RenameOption::noRename;
        const ImportBatchResult result =
            test::runTask(addTrackInBatch(names, batchSettings, tracksAsNamed(state.instrumentNotifierProvider()),
                                          state.instrumentClassProvider().categories(), repo, tools.runner),
                          600000);
        applyTrackRenames(state.instrumentNotifierProvider(), result.renamed);
        ms = double(timer.elapsed());
        const auto &errors = result.failures;

        bench.PauseTiming();
        if (!errors.isEmpty())
            bench.SkipWithError(errors.first().error.toStdString().c_str());
        requests = double(fake.requests().size());
        imports = double(fake.requestsFor("Import").size());
        scripts = double(tools.callsOf(QStringLiteral("osascript")).size());
        bench.ResumeTiming();
    }
    std::printf("%d tracks: %.3f PTSL requests per track (goal at most 2), %.3f osascript runs per track (goal at "
                "most 0.25)\n",
                kTracks, requests / kTracks, scripts / kTracks);
    bench.counters["ptsl_requests_per_track"] = requests / kTracks;
    bench.counters["osascript_runs_per_track"] = scripts / kTracks;
    bench.counters["import_requests"] = imports;
    bench.counters["total_ms"] = ms;
    // Each batch waits 100 ms after selecting its destination and after
    // reading the new tracks; the colouring at the end waits 100 ms after
    // opening the Color Palette and after selecting each colour's tracks
    // (one colour here).
    constexpr double kWaitsPerBatchMs = 200;
    constexpr double kColouringWaitsMs = 200;
    const double waitsMs = imports * kWaitsPerBatchMs + kColouringWaitsMs;
    bench.counters["fixed_waits_ms_unpaced"] = waitsMs;
    bench.counters["ms_without_waits"] = ms - waitsMs * kPace;
    setDelayPace(1.0);
    resetConsoleSink();
}

} // namespace

BENCHMARK(BM_ProToolsImport200Tracks)->Iterations(3)->Unit(benchmark::kMillisecond);
