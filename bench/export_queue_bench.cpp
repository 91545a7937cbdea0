// The export queue of 3 sessions with 8 grouped prints each (one WAV format,
// offline) bounced by the bounce page against the fake Pro Tools: 24
// bounces. Reports the PTSL requests per bounce, the time per bounce outside
// the fixed waits, and the longest stall of the event loop during the run.
// Waits are paced down (1 s becomes 20 ms); the fixed waits are reported
// apart (unpaced) and taken out of the measured time.

#include "resident_memory.h"

#include "core/daw/automations/automations.h"
#include "core/daw/engine_services.h"
#include "core/daw/ptsl/ptsl_client.h"
#include "core/logging/print_route.h"
#include "core/utils/delay.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_notifications.h"
#include "features/export/bounce/exported_prints.h"
#include "root/program_bounce_services.h"
#include "features/export/screen/export_view_model.h"
#include "shared/navigation/navigator.h"
#include "state/export_session_state_notifier.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/run_task.h"
#include "support/test_screens.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <utility>

namespace {

using namespace velto;

constexpr int kSessions = 3;
constexpr int kPrints = 8;
constexpr int kTracks = 4;
constexpr int kBounces = kSessions * kPrints;
constexpr double kPace = 0.02;
// Per session: 2 s after opening it. Per print: 1 s before the first
// bounce, 1 s before the bounce, three size readings 300 ms apart, 1 s
// after the last.
constexpr double kFixedWaitsMs = kSessions * 2000.0 + kBounces * (1000 + 1000 + 2 * 300 + 1000);

void BM_ExportQueue3Sessions8Prints(benchmark::State &bench)
{
    setConsoleSink([](const QString &) {});
    setDelayPace(kPace);
    auto notices = std::make_shared<test::RecordingNotifications>();
    double requests = 0, ms = 0, stallMs = 0;
    ResidentTrend resident;
    bool warm = false;
    for (auto _ : bench) {
        bench.PauseTiming();
        // The last run's objects are gone by now.
        if (std::exchange(warm, true)) {
            endOfRun();
            resident.sample();
        }
        // The recording stand-in keeps what it was shown: one run's worth.
        notices->shown.clear();
        notices->closed.clear();
        test::FakeProTools fake;
        fake.start();
        PeerAddresses peers;
        peers.ptsl = fake.address();
        QTemporaryDir out;
        fake.editSession([](test::FakeSessionState &s) {
            s.name = "Session 0";
            s.path = "/tmp/velto-bench/Session 0/Session 0.ptx";
            s.tracks.clear();
            for (int i = 0; i < kTracks; ++i) {
                test::FakeTrack t;
                t.id = "t" + std::to_string(i);
                t.name = "Track " + std::to_string(i);
                s.tracks.push_back(t);
            }
        });
        test::FakeTools tools{{QStringLiteral("osascript"), QStringLiteral("open")}};
        EngineServices engine(nullptr, {}, notices, peers);
        StateContainer state(engine);
        test::TestScreens screens(state);
        state.utilityStatesProvider().setCurrentDaw(Daw::protools);
        state.routeOutputProvider().setRouteOutputsExport({RouteOutput(QStringLiteral("Mix Bus"), "bus")});
        for (int s = 0; s < kSessions; ++s) {
            ExportDataModel data;
            data.baseFileName = QStringLiteral("Song");
            data.method = Method::offline;
            data.location = LocationModel(false, out.path());
            data.routeOutput = RouteOutput(QStringLiteral("Mix Bus"), QStringLiteral("bus"));
            data.multipleAudioFormats = {
                MultipleAudioFormatModel({.audioFormat = AudioFormat::wav, .bitDepth = 24, .sampleRate = 48000})};
            for (int p = 0; p < kPrints; ++p) {
                PrintModel print;
                print.name = QStringLiteral("S%1 Print %2").arg(s).arg(p);
                print.selected = true;
                for (int i = 0; i < kTracks; ++i)
                    print.tracks.push_back(TrackModel({.name = QStringLiteral("Track %1").arg(i), .selected = true}));
                data.addPrint(print);
            }
            const QString name = QStringLiteral("Session %1").arg(s);
            state.exportSessionStateProvider().addSession(
                VeltoSessionExport(Daw::protools, data, name, "/tmp/velto-bench/" + name + "/" + name + ".ptx"));
        }
        ExportViewModel viewModel([&state] { return state.automationsProvider(); });
        BounceServices services = programBounceServices(state, engine, [] {}, nullptr, *screens.backend,
                                                        screens.secrets, screens.preferences);
        // Opening a session is the sessions module's road; here the fake
        // simply has it.
        test::FakeProTools *f = &fake;
        services.openSession = [f](BatchZivaro::QueuedSession entry) -> QCoro::Task<BatchZivaro::OpenedSession> {
            f->editSession([&](test::FakeSessionState &s) {
                s.path = entry.path.toStdString();
                s.name = entry.name.toStdString();
            });
            co_return BatchZivaro::OpenedSession{entry.name, entry.path};
        };
        services.macSerial = []() -> QCoro::Task<QString> { co_return QString(); };
        services.marketingEvent = [](QString) {};
        services.screenEvent = [](QString) {};
        Navigator navigator;
        navigator.resize(1100, 800);
        navigator.push(new QWidget);
        fake.clearRequests();
        bench.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        QElapsedTimer tick;
        tick.start();
        qint64 longest = 0;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, tick.restart());
        });
        probe.start(1);
        std::shared_ptr<BounceRun> run;
        ExportedPrints *page =
            pushExportedPrints(navigator, run, state, screens.navigation, screens, viewModel, std::move(services),
                               *screens.backend, *screens.preferences, *screens.urlOpener);
        const bool finished =
            test::waitUntil([&] { return page->run().finished() && !page->run().running(); }, 600000);
        ms = double(timer.elapsed());
        probe.stop();

        bench.PauseTiming();
        if (!finished || page->run().doneSessions().size() != kSessions)
            bench.SkipWithError("the queue did not complete");
        requests = double(fake.requests().size());
        stallMs = double(longest);
        bench.ResumeTiming();
    }
    // Once the last run's objects are gone.
    endOfRun();
    resident.sample();
    resident.report(bench.counters, "resident_kb_growth_per_bounce", kBounces);
    bench.counters["ptsl_requests_per_bounce"] = requests / kBounces;
    bench.counters["total_ms"] = ms;
    bench.counters["fixed_waits_ms_unpaced"] = kFixedWaitsMs;
    bench.counters["ms_without_waits_per_bounce"] = (ms - kFixedWaitsMs * kPace) / kBounces;
    bench.counters["longest_event_loop_stall_ms"] = stallMs;
    std::printf("PTSL requests per bounce: %.2f\n", requests / kBounces);
    setDelayPace(1.0);
    resetConsoleSink();
}

} // namespace

BENCHMARK(BM_ExportQueue3Sessions8Prints)->Iterations(benchLoops())->Unit(benchmark::kMillisecond);
