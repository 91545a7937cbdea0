// A 200-track import run through the import queue page into the fake Pro
// Tools: one queued session (already open), the Pro Tools orchestrator with
// its window steps, saved view and import batch (12 categories × 3
// instrument types, 36 type groups, twelve of them with a split-stereo pair,
// so 48 Import requests). Reports the PTSL requests and osascript runs per
// track, the Import requests per batch (per type group), the longest stall
// of the event loop while the run goes on, and the time of the run. A stall
// is told twice: as time on the clock, and as the time the GUI thread
// itself ran between two passes (on a loaded machine the clock also counts
// the time the thread waited for a processor), with the number of passes
// that took 16 ms or more.
// The page is pushed into a window already on screen, as in the program.
// Waits are paced down (1 s becomes 20 ms).

#include "core/daw/engine_services.h"
#include "core/daw/ptsl/ptsl_client.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/logging/print_route.h"
#include "core/utils/delay.h"
#include "fakes/fake_pro_tools.h"
#include "fakes/fake_tools.h"
#include "fakes/recording_notifications.h"
#include "features/import/queue/multi_import.h"
#include "features/import/queue/program_import_queue_steps.h"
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
#include <ctime>

namespace {

using namespace velto;

constexpr int kTracks = 200;
constexpr int kCategories = 12;
constexpr int kTypesPerCategory = 3;
constexpr int kTypeGroups = kCategories * kTypesPerCategory;
constexpr double kPace = 0.02;
constexpr double kFrameMs = 16;

// The time this thread has run, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

InstrumentList importTracks()
{
    InstrumentList tracks;
    for (int i = 0; i < kTracks; ++i) {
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

void BM_ImportQueue200Tracks(benchmark::State &bench)
{
    setConsoleSink([](const QString &) {});
    setDelayPace(kPace);
    auto notices = std::make_shared<test::RecordingNotifications>();
    setNotifications(notices);
    double requests = 0, scripts = 0, imports = 0, ms = 0, worstStall = 0, worstCpuStall = 0, longPasses = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        test::FakeProTools fake;
        fake.start();
        fake.editSession([&](test::FakeSessionState &s) {
            s.name = "Song";
            s.path = "/s/Song.ptx";
            s.tracks.clear();
        });
        setPtslAddress(fake.address());
        test::FakeTools tools{{QStringLiteral("osascript"), QStringLiteral("pgrep"), QStringLiteral("bash")}};
        tools.answer(QStringLiteral("bash"), {}, QStringLiteral("SERIAL\n"));
        tools.answer(QStringLiteral("osascript"), {QStringLiteral("value of pop up button 1")}, {},
                     QString(scripts::kIoListMarker) + u'\n');
        EngineServices engine;
        StateContainer state(engine);
        setUpState(state);
        ProgramImportQueueSteps steps(state, engine, [] { return nullptr; }, {});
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
        int overFrame = 0;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const double gap = sinceLastPass.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs();
            stall = std::max(stall, gap);
            cpuStall = std::max(cpuStall, cpu - lastCpu);
            overFrame += gap >= kFrameMs ? 1 : 0;
            lastCpu = cpu;
            sinceLastPass.restart();
        });
        QElapsedTimer clock;
        clock.start();
        auto *page = new MultiImport(state, steps, true);
        windowLayout->addWidget(page);
        page->show();
        bool ended = false;
        QObject::connect(page, &MultiImport::runEnded, [&] { ended = true; });
        sinceLastPass.start();
        lastCpu = threadCpuMs();
        probe.start();
        while (!ended && clock.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        probe.stop();
        ms = double(clock.elapsed());

        bench.PauseTiming();
        if (page->completedSessions().size() != 1)
            bench.SkipWithError("the session was not imported");
        worstStall = std::max(worstStall, stall);
        worstCpuStall = std::max(worstCpuStall, cpuStall);
        longPasses = std::max(longPasses, double(overFrame));
        requests = double(fake.requests().size());
        imports = double(fake.requestsFor("Import").size());
        scripts = double(tools.callsOf(QStringLiteral("osascript")).size());
        delete page;
        QCoreApplication::processEvents();
        bench.ResumeTiming();
    }
    bench.counters["ptsl_requests_per_track"] = requests / kTracks;
    bench.counters["osascript_runs_per_track"] = scripts / kTracks;
    bench.counters["import_requests"] = imports;
    bench.counters["import_requests_per_batch"] = imports / kTypeGroups;
    bench.counters["longest_stall_ms"] = worstStall;
    bench.counters["longest_stall_cpu_ms"] = worstCpuStall;
    bench.counters["passes_over_16ms"] = longPasses;
    bench.counters["total_ms"] = ms;
    setNotifications(nullptr);
    setDelayPace(1.0);
    resetConsoleSink();
}

} // namespace

BENCHMARK(BM_ImportQueue200Tracks)->Iterations(2)->Unit(benchmark::kMillisecond);
