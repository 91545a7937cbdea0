// A drop of 500 or 2,000 audio files on the import track list, classified
// against the fake local server, ten runs of each (VELTO_BENCH_LOOPS sets
// another count): requests per file, the passes of the GUI thread's event
// loop while the list grows, and the memory the list holds.
//
// Passes: the list runs in an event loop of its own (QEventLoop::exec, as
// the program's loop runs it: posted deletions happen, and the loop waits
// for events when there are none) beside a 1 ms probe timer. A pass is the
// time between two firings of the probe, told twice: on the clock, and as
// the time the GUI thread itself ran (on a loaded machine the clock also
// counts the time the thread waited for a processor). The figure the list
// is judged by is the longest pass of the thread's own time over all runs,
// with the number of passes of 16 ms (a frame) or more: goal, none in any
// run. Both are printed per size, with the same figures on the clock. The
// passes of 8 ms or more of the thread's own time (4 ms with BENCH_TRACE
// set) are listed on the error stream with the deliveries that took most
// of the thread's time in them (receiver class and event type).
//
// The fake local server answers on a thread of its own, as the real one
// answers in a process of its own: its work is in none of the GUI thread's
// passes (neither in the thread's time nor among the deliveries listed),
// only the program's side of each request is. Before the runs, one request
// of the program's own client must reach it (the transfers live in a
// library the program loads when it first needs them): otherwise the bench
// stops with an error instead of timing drops whose every file failed.
//
// "list_heap_kb" is the heap in use once the drop is classified less the
// heap in use before the list was made (the list, its tracks and their
// state). The resident size is no measure of it here: the runs share one
// process, and the pages the allocator kept from an earlier run serve the
// next one, so the resident size hardly moves.

#include "event_timing.h"
#include "pass_breakdown.h"
#include "resident_memory.h"

#include "core/daw/engine_services.h"
#include "core/logging/print_route.h"
#include "core/repositories/local_server_repository.h"
#include "fakes/fake_local_server.h"
#include "features/import/processing/local_server_get.h"
#include "features/import/processing/track_classifier.h"
#include "features/import/screen/track_list_controller.h"
#include "features/import/screen/wave_forms.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace velto;

constexpr double kFrameMs = 16;
constexpr int kProbeMs = 1;
constexpr qint64 kRunLimitMs = 300000;

double threadCpuMs() { return bench::threadCpuNs() / 1e6; }

// The fake local server on a thread of its own: made, started, asked and
// taken down there (the fake is not safe to share between threads); the
// calls from the GUI thread wait for the answer.
class ServerThread {
public:
    ServerThread()
    {
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
        onServerThread([this] {
            m_server = std::make_unique<test::FakeLocalServer>();
            m_server->start();
        });
    }
    ~ServerThread()
    {
        onServerThread([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    QString baseUrl()
    {
        QString url;
        onServerThread([&] { url = m_server->baseUrl(); });
        return url;
    }
    void clearRequests()
    {
        onServerThread([this] { m_server->clearRequests(); });
    }
    qsizetype requestCount(const QString &path)
    {
        qsizetype count = 0;
        onServerThread([&] { count = m_server->requestsTo(path).size(); });
        return count;
    }

private:
    void onServerThread(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_anchor, work, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_anchor; // lives on the server's thread: what is invoked on it runs there
    std::unique_ptr<test::FakeLocalServer> m_server;
};

// The passes of all runs of one size.
struct Passes {
    double longestMs = 0;    // on the clock
    double longestCpuMs = 0; // the thread's own time
    int overFrame = 0;       // of 16 ms or more on the clock
    int overFrameCpu = 0;    // of 16 ms or more of the thread's own time
    int runsOverFrameCpu = 0;
    QString longestWhat;     // what the longest pass of the thread's time was made of
};

void BM_DropOfFiles(benchmark::State &state)
{
    const int kFiles = int(state.range(0));
    setConsoleSink([](const QString &) {}); // the log lines are not what is measured
    ServerThread server;
    // The screens ask the fake local server.
    HomeServices homeServices;
    homeServices.peers.localServer = server.baseUrl();
    const double listedCpuMs = qEnvironmentVariableIsSet("BENCH_TRACE") ? 4 : 8;
    // A classifier that cannot reach the server takes each file as
    // unrecognised after its attempts: slow runs whose passes tell nothing.
    try {
        test::runTask(localServerGetJson(homeServices.peers.localServer,
                                         QStringLiteral("/instrument?filename=probe.wav&repetition="), 10000));
    } catch (const std::exception &e) {
        state.SkipWithError((std::string("the program's requests do not reach the fake local server: ") + e.what()).c_str());
        resetConsoleSink();
        return;
    }
    Passes all;
    bool unclassified = false;
    double requestsPerFile = 0;
    double listKb = 0;
    int run = 0;
    for (auto _ : state) {
        ++run;
        EngineServices engine;
        engine.setLocalServer(std::make_shared<LocalServerRepository>(server.baseUrl()));
        StateContainer container(engine);
        container.instrumentClassProvider().addTemplateInstruments();
        container.instrumentNotifierProvider().setStereoMonoActive(false);
        server.clearRequests();
        const double before = heapInUseKb();

        auto *list = new WaveForms(container, homeServices);
        list->resize(740, 760);
        list->show();
        // The list is on screen before the drop: its first showing is not
        // part of the run.
        QElapsedTimer shown;
        shown.start();
        while ((!list->windowHandle() || !list->windowHandle()->isExposed()) && shown.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        list->repaint();
        endOfRun();

        // The drop handler adds file after file, each with its notification;
        // the drop itself is one event: the passes that count are those of
        // the list growing.
        for (int i = 0; i < kFiles; ++i) {
            const QString name = QStringLiteral("%1_Take%2.wav")
                                     .arg(QStringList{"Kick", "Snare", "Bass", "Vox", "Guitar"}[i % 5])
                                     .arg(i);
            container.fileProvider().addFiles({ExtendedFile{name, QStringLiteral("/stems/") + name}});
        }

        auto classified = [&] {
            const auto &tracks = container.instrumentNotifierProvider().tracks();
            return !container.importStateFlowProvider().isClassifying() && !list->controller().classifier().isRunning() &&
                   !tracks.isEmpty() && tracks.last().processed;
        };
        QEventLoop loop;
        QElapsedTimer clock;
        QElapsedTimer sinceLastPass;
        double lastCpu = 0;
        bench::PassBreakdown breakdown;
        Passes passes;
        bool started = false;
        bench::setEventObserver([&](QEvent::Type type, const char *receiverClass, qint64 wallNs, qint64 cpuNs) {
            breakdown.add(type, receiverClass, wallNs, cpuNs);
        });
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(kProbeMs);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const double gap = sinceLastPass.nsecsElapsed() / 1e6;
            const double cpu = threadCpuMs() - lastCpu;
            passes.longestMs = std::max(passes.longestMs, gap);
            passes.overFrame += gap >= kFrameMs ? 1 : 0;
            passes.overFrameCpu += cpu >= kFrameMs ? 1 : 0;
            if (cpu > passes.longestCpuMs) {
                passes.longestCpuMs = cpu;
                passes.longestWhat = breakdown.describe(cpu);
            }
            if (cpu >= listedCpuMs)
                std::fprintf(stderr, "  %d files, run %d, at %7.1f ms: %6.1f ms (thread %6.1f ms), %lld tracks: %s\n",
                             kFiles, run, double(clock.elapsed()) - gap, gap, cpu,
                             (long long)container.instrumentNotifierProvider().tracks().size(),
                             qPrintable(breakdown.describe(cpu)));
            breakdown.clear();
            started = started || container.importStateFlowProvider().isClassifying();
            if ((started && classified()) || clock.elapsed() > kRunLimitMs)
                loop.quit();
            lastCpu = threadCpuMs();
            sinceLastPass.restart();
        });
        clock.start();
        sinceLastPass.start();
        lastCpu = threadCpuMs();
        probe.start();
        loop.exec();
        probe.stop();
        bench::setEventObserver({});
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!classified()) {
            unclassified = true;
            state.SkipWithError("the drop was not classified in time");
            // The run under way works on this run's state: the state is taken
            // down only once the run has ended, and no further run is timed.
            QTimer wake;
            wake.start(50);
            QElapsedTimer settling;
            settling.start();
            while (list->controller().classifier().isRunning() && settling.elapsed() < kRunLimitMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (list->controller().classifier().isRunning())
                qFatal("The classification run did not end: its state cannot be taken down under it");
            delete list;
            endOfRun();
            break;
        }

        all.longestMs = std::max(all.longestMs, passes.longestMs);
        if (passes.longestCpuMs > all.longestCpuMs) {
            all.longestCpuMs = passes.longestCpuMs;
            all.longestWhat = passes.longestWhat;
        }
        all.overFrame += passes.overFrame;
        all.overFrameCpu += passes.overFrameCpu;
        all.runsOverFrameCpu += passes.overFrameCpu > 0 ? 1 : 0;
        requestsPerFile = double(server.requestCount(QStringLiteral("/instrument"))) / kFiles;
        listKb = heapInUseKb() - before;
        delete list;
        endOfRun();
    }
    state.counters["requests_per_file"] = requestsPerFile;
    state.counters["longest_stall_ms"] = all.longestMs;
    state.counters["longest_stall_cpu_ms"] = all.longestCpuMs;
    state.counters["passes_over_16ms"] = all.overFrame;
    state.counters["passes_over_16ms_cpu"] = all.overFrameCpu;
    state.counters["list_heap_kb"] = listKb;
    std::printf("%d files, %d runs: longest GUI pass %.1f ms of the thread's own time (%.1f ms on the clock); "
                "passes of 16 ms or more: %d of the thread's own time (in %d runs), %d on the clock; goal: none of "
                "the thread's own time: %s\n",
                kFiles, run, all.longestCpuMs, all.longestMs, all.overFrameCpu, all.runsOverFrameCpu, all.overFrame,
                unclassified              ? "NOT MET (a drop was not classified in time: its runs stopped there)"
                : all.overFrameCpu == 0 ? "met"
                                        : "NOT MET");
    std::printf("  the longest pass: %s\n", qPrintable(all.longestWhat));
    std::fflush(stdout);
    resetConsoleSink();
}

BENCHMARK(BM_DropOfFiles)
    ->Arg(500)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchLoops(10));

} // namespace
