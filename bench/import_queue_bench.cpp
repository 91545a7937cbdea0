// A 200-track (and a 1,000-track) import run through the import queue page into the fake Pro
// Tools: one queued session (already open), the Pro Tools orchestrator with
// its window steps, saved view and import batch (12 categories × 3
// instrument types, 36 type groups, twelve of them with a split-stereo pair,
// so 48 Import requests). Reports the PTSL requests and osascript runs per
// track (goals at 200 tracks: at most 2 and 0.25; the error stream lists
// them by command and by script), the Import requests per batch (per type group), the longest stall
// of the event loop while the run goes on, and the time of the run.
//
// Stalls: a 1 ms probe timer runs beside the import and the event loop waits
// for events as the program's does (it does not spin, so on a busy machine
// the scheduler treats the GUI thread as it treats the program's). A pass
// is the time between two firings of the probe. Each is told twice: on the
// clock, and as the time the GUI thread itself ran (on a loaded machine the
// clock also counts the time the thread waited for a processor), with the
// number of passes of 16 ms or more by either. The passes of 8 ms or more on
// the clock, or 4 ms or more of the thread's own time, are listed on the
// error stream with the deliveries that took the most of the thread's time
// in them (receiver class and event type, summed per kind, with their
// count), and the thread's time outside any delivery: a paint, a coroutine
// resumed by a PTSL reply (a queued call to the application), a pause
// ending (a timer), or a pass in which the thread hardly ran at all.
// The page is pushed into a window already on screen, as in the program.
// Waits are paced down (1 s becomes 20 ms).

#include "event_timing.h"
#include "pass_breakdown.h"
#include "resident_memory.h"

#include "core/daw/engine_services.h"
#include "core/daw/ptsl/ptsl_client.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/logging/print_route.h"
#include "core/utils/delay.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_notifications.h"
#include "support/temp_preference_store.h"
#include "features/import/queue/multi_import.h"
#include "platform/http_backend_client.h"
#include "platform/secret_store.h"
#include "root/program_import_queue_steps.h"
#include "state/import_session_state_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <utility>
#include <cstdio>
#include <map>

namespace {

using namespace velto;

// The tracks of the run under way (the benchmark's argument).
int g_tracks = 200;
constexpr int kCategories = 12;
constexpr int kTypesPerCategory = 3;
constexpr int kTypeGroups = kCategories * kTypesPerCategory;
constexpr double kPace = 0.02;
constexpr double kFrameMs = 16;
constexpr double kListedPassMs = 8;
constexpr double kListedPassCpuMs = 4;
constexpr int kProbeMs = 1;

// The time this thread has run, in milliseconds.
double threadCpuMs() { return bench::threadCpuNs() / 1e6; }

using bench::PassBreakdown;

// One pass of the event loop that took long.
struct LongPass {
    double atMs = 0;  // since the page was pushed
    double ms = 0;    // on the clock
    double cpuMs = 0; // the GUI thread's own time
    QString breakdown;
};

InstrumentList importTracks()
{
    InstrumentList tracks;
    for (int i = 0; i < g_tracks; ++i) {
        const int c = i % kCategories;
        const int t = (i / kCategories) % kTypesPerCategory;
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
        track.processed = true;
        tracks.append(track);
    }
    return tracks;
}

void setUpState(StateContainer &state)
{
    InstrumentClassList categories;
    for (int c = 0; c < kCategories; ++c) {
        InstrumentTypeList types;
        for (int t = 0; t < kTypesPerCategory; ++t)
            types.append(InstrumentType(QStringLiteral("type%1_%2").arg(c).arg(t),
                                        QStringLiteral("Type %1.%2").arg(c).arg(t)));
        categories.append(InstrumentClass(0xFF2D2FF3, QStringLiteral("cat%1").arg(c), types));
    }
    state.instrumentClassProvider().setCategories(categories);
    state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    // No DAW detected: the language check passes at once.
    state.utilityStatesProvider().setDaw(RunningDaw::none);
    state.sessionInfoProvider().setSessionName(QStringLiteral("Song"));
    state.sessionInfoProvider().setSessionPath(QStringLiteral("/s/Song.ptx"));
    state.instrumentNotifierProvider().setStripSilenceActive(false);
    state.importSessionStateProvider().addSession(VeltoSessionImport::queue(
        Daw::protools, QStringLiteral("Song"), QStringLiteral("/s/Song.ptx"), importTracks(), {}, {}));
}

void showAndPaint(QWidget &window)
{
    window.show();
    QElapsedTimer limit;
    limit.start();
    while ((!window.windowHandle() || !window.windowHandle()->isExposed()) && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window.repaint();
    QCoreApplication::processEvents();
}

void BM_ImportQueue(benchmark::State &bench)
{
    g_tracks = int(bench.range(0));
    setConsoleSink([](const QString &) {});
    setDelayPace(kPace);
    auto notices = std::make_shared<test::RecordingNotifications>();
    double requests = 0, scripts = 0, imports = 0, ms = 0, worstStall = 0, worstCpuStall = 0, longPasses = 0,
           longCpuPasses = 0;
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
        fake.editSession([&](test::FakeSessionState &s) {
            s.name = "Song";
            s.path = "/s/Song.ptx";
            s.tracks.clear();
        });
        PeerAddresses peers;
        peers.ptsl = fake.address();
        test::FakeTools tools{{QStringLiteral("osascript"), QStringLiteral("pgrep"), QStringLiteral("bash")}};
        tools.answer(QStringLiteral("bash"), {}, QStringLiteral("SERIAL\n"));
        tools.answer(QStringLiteral("osascript"), {QStringLiteral("value of pop up button 1")}, {},
                     QString(scripts::kIoListMarker) + u'\n');
        test::TempPreferenceStore prefs;
        EngineServices engine(nullptr, {}, {}, peers);
        StateContainer state(engine);
        setUpState(state);
        // Nobody is signed in: the import's marketing event is not sent.
        HttpBackendClient backend(std::make_shared<MemorySecretStore>());
        ProgramImportQueueSteps steps(state, engine, [] { return nullptr; }, {}, notices, nullptr, backend,
                                      prefs.shared());
        // The program's window is on screen before the page is pushed into
        // it: its first showing is not part of the run.
        QWidget window;
        window.resize(900, 700);
        auto *windowLayout = new QVBoxLayout(&window);
        windowLayout->setContentsMargins(0, 0, 0, 0);
        showAndPaint(window);
        bench.ResumeTiming();

        // The longest time between two passes of the event loop.
        QElapsedTimer sinceLastPass;
        double stall = 0, cpuStall = 0, lastCpu = 0;
        int overFrame = 0, overFrameCpu = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(kProbeMs);
        QElapsedTimer clock;
        PassBreakdown breakdown;
        std::vector<LongPass> longOnes;
        bench::setEventObserver([&](QEvent::Type type, const char *receiverClass, qint64 wallNs, qint64 cpuNs) {
            breakdown.add(type, receiverClass, wallNs, cpuNs);
        });
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const double gap = sinceLastPass.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs() - lastCpu;
            stall = std::max(stall, gap);
            cpuStall = std::max(cpuStall, cpu);
            overFrame += gap >= kFrameMs ? 1 : 0;
            overFrameCpu += cpu >= kFrameMs ? 1 : 0;
            if (gap >= kListedPassMs || cpu >= kListedPassCpuMs)
                longOnes.push_back({double(clock.elapsed()) - gap, gap, cpu, breakdown.describe(cpu)});
            breakdown.clear();
            lastCpu = threadCpuMs();
            sinceLastPass.restart();
        });
        clock.start();
        ImportQueueRun run(state, steps);
        auto *page = new MultiImport(state, run);
        windowLayout->addWidget(page);
        page->show();
        bool ended = false;
        QObject::connect(&run, &ImportQueueRun::runEnded, [&] { ended = true; });
        run.start();
        sinceLastPass.start();
        lastCpu = threadCpuMs();
        probe.start();
        // Waits for events when there are none, as the program's loop does.
        while (!ended && clock.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        probe.stop();
        bench::setEventObserver({});
        ms = double(clock.elapsed());

        bench.PauseTiming();
        std::fprintf(stderr,
                     "passes of %.0f ms or more, or %.0f ms of the thread's time: %zu (run began at %.3f s of the "
                     "monotonic clock)\n",
                     kListedPassMs, kListedPassCpuMs, longOnes.size(), clock.msecsSinceReference() / 1e3);
        for (const LongPass &p : longOnes)
            std::fprintf(stderr, "  at %7.1f ms: %6.1f ms (thread %6.1f ms): %s\n", p.atMs, p.ms, p.cpuMs,
                         qPrintable(p.breakdown));
        if (run.completedSessions().size() != 1)
            bench.SkipWithError("the session was not imported");
        worstStall = std::max(worstStall, stall);
        worstCpuStall = std::max(worstCpuStall, cpuStall);
        longPasses = std::max(longPasses, double(overFrame));
        longCpuPasses = std::max(longCpuPasses, double(overFrameCpu));
        requests = double(fake.requests().size());
        imports = double(fake.requestsFor("Import").size());
        scripts = double(tools.callsOf(QStringLiteral("osascript")).size());
        // Where the requests and scripts went, on the error stream.
        std::map<std::string, int> byCommand;
        for (const test::FakePtslRequest &r : fake.requests())
            ++byCommand[r.command];
        for (const auto &[command, count] : byCommand)
            std::fprintf(stderr, "PTSL %s: %d\n", command.c_str(), count);
        std::map<QString, int> byScript;
        for (const test::FakeTools::Call &c : tools.callsOf(QStringLiteral("osascript")))
            ++byScript[c.argv.value(1).simplified().left(120)];
        for (const auto &[script, count] : byScript)
            std::fprintf(stderr, "osascript %d: %s\n", count, qPrintable(script));
        delete page;
        QCoreApplication::processEvents();
        bench.ResumeTiming();
    }
    // Once the last run's objects are gone.
    endOfRun();
    resident.sample();
    resident.report(bench.counters, "resident_kb_growth_per_run", 1);
    bench.counters["ptsl_requests_per_track"] = requests / g_tracks;
    bench.counters["osascript_runs_per_track"] = scripts / g_tracks;
    bench.counters["import_requests"] = imports;
    bench.counters["import_requests_per_batch"] = imports / kTypeGroups;
    bench.counters["longest_stall_ms"] = worstStall;
    bench.counters["longest_stall_cpu_ms"] = worstCpuStall;
    bench.counters["passes_over_16ms"] = longPasses;
    bench.counters["passes_over_16ms_cpu"] = longCpuPasses;
    bench.counters["total_ms"] = ms;
    std::printf("%d tracks: %.3f PTSL requests per track (goal at most 2), %.3f osascript runs per track (goal at "
                "most 0.25)\n",
                g_tracks, requests / g_tracks, scripts / g_tracks);
    std::printf("%d tracks: longest GUI pass %.1f ms of the thread's own time (%.1f ms on the clock), %.0f passes "
                "of 16 ms or more of its own time\n",
                g_tracks, worstCpuStall, worstStall, longCpuPasses);
    setDelayPace(1.0);
    resetConsoleSink();
}

} // namespace

BENCHMARK(BM_ImportQueue)->Arg(200)->Arg(1000)->Iterations(benchLoops())->Unit(benchmark::kMillisecond);
