// A drop of 500 or 2,000 audio files on the import track list, classified
// against the fake local server: requests per file, the longest stall of the
// event loop while the list grows (wall time, and the thread's own CPU time,
// which leaves out what other processes on a busy machine took), and the
// memory the list holds: "list_heap_kb", the heap in use once the drop is
// classified less the heap in use before the list was made (the list, its
// tracks and their state). The resident size is no measure of it here: the
// runs share one process, and the pages the allocator kept from an earlier
// run serve the next one, so the resident size hardly moves. The figure the list is judged by is the
// longest pass in the GUI thread's own time, "longest_stall_cpu_ms" (at most
// 16 ms, a frame), also printed on its own line.

#include "event_timing.h"
#include "resident_memory.h"

#include "core/logging/print_route.h"
#include "core/repositories/local_server_repository.h"
#include "fakes/fake_local_server.h"
#include "features/import/processing/track_classifier.h"
#include "features/import/screen/track_list_controller.h"
#include "features/import/screen/wave_forms.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "core/daw/engine_services.h"
#include "state/state_container.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

namespace {

using namespace velto;

// CPU time of this thread in ms: a stall measured in it leaves out the time
// the machine gave to other processes.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void BM_DropOfFiles(benchmark::State &state)
{
    const int kFiles = int(state.range(0));
    setConsoleSink([](const QString &) {}); // the log lines are not what is measured
    test::FakeLocalServer server;
    server.start();
    // The screens ask the fake local server.
    HomeServices homeServices;
    homeServices.peers.localServer = server.baseUrl();
    double worstStallMs = 0;
    double worstCpuStallMs = 0;
    double requestsPerFile = 0;
    double listKb = 0;
    for (auto _ : state) {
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
        QCoreApplication::processEvents();

        // The longest time between two passes of the event loop.
        QElapsedTimer sinceLastPass;
        double stall = 0;
        double cpuStall = 0;
        double lastCpu = threadCpuMs();
        QTimer probe;
        probe.setInterval(0);
        // With BENCH_TRACE set, the passes of 16 ms or more of the thread's
        // own time are listed with their longest delivery.
        const bool trace = qEnvironmentVariableIsSet("BENCH_TRACE");
        QString longestDelivery;
        qint64 longestDeliveryNs = 0;
        if (trace)
            bench::setEventObserver([&](QEvent::Type type, const char *receiverClass, qint64, qint64 cpuNs) {
                if (cpuNs > longestDeliveryNs) {
                    longestDeliveryNs = cpuNs;
                    longestDelivery = QStringLiteral("%1 event %2").arg(QLatin1String(receiverClass)).arg(int(type));
                }
            });
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const double gap = sinceLastPass.nsecsElapsed() / 1e6;
            if (gap > stall && qEnvironmentVariableIsSet("BENCH_TRACE")) {
                int processed = 0;
                for (const auto &t : container.instrumentNotifierProvider().tracks())
                    processed += t.processed ? 1 : 0;
                fprintf(stderr, "stall %.1f ms at %d processed of %lld, classifying %d\n", gap, processed,
                        (long long)container.instrumentNotifierProvider().tracks().size(),
                        int(container.importStateFlowProvider().isClassifying()));
            }
            stall = std::max(stall, gap);
            const double cpu = threadCpuMs();
            if (trace && cpu - lastCpu >= 16)
                fprintf(stderr, "pass of %.1f ms (own time); longest delivery %.1f ms: %s\n", cpu - lastCpu,
                        longestDeliveryNs / 1e6, qPrintable(longestDelivery));
            longestDeliveryNs = 0;
            cpuStall = std::max(cpuStall, cpu - lastCpu);
            lastCpu = cpu;
            sinceLastPass.restart();
        });

        QElapsedTimer clock;
        clock.start();
        sinceLastPass.start();
        probe.start();
        // The drop handler adds file after file, each with its notification.
        for (int i = 0; i < kFiles; ++i) {
            const QString name = QStringLiteral("%1_Take%2.wav")
                                     .arg(QStringList{"Kick", "Snare", "Bass", "Vox", "Guitar"}[i % 5])
                                     .arg(i);
            container.fileProvider().addFiles({ExtendedFile{name, QStringLiteral("/stems/") + name}});
        }
        // The drop itself is one event; the stall that counts is that of the list growing.
        sinceLastPass.restart();
        stall = 0;
        cpuStall = 0;
        lastCpu = threadCpuMs();
        bool started = false;
        while (clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            started = started || container.importStateFlowProvider().isClassifying();
            if (started && !container.importStateFlowProvider().isClassifying() &&
                !list->controller().classifier().isRunning() &&
                !container.instrumentNotifierProvider().tracks().isEmpty() &&
                container.instrumentNotifierProvider().tracks().last().processed)
                break;
        }
        probe.stop();
        bench::setEventObserver({});
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        worstStallMs = std::max(worstStallMs, stall);
        worstCpuStallMs = std::max(worstCpuStallMs, cpuStall);
        requestsPerFile = double(server.requestsTo(QStringLiteral("/instrument")).size()) / kFiles;
        listKb = heapInUseKb() - before;
        delete list;
        QCoreApplication::processEvents();
    }
    state.counters["requests_per_file"] = requestsPerFile;
    state.counters["longest_stall_ms"] = worstStallMs;
    state.counters["longest_stall_cpu_ms"] = worstCpuStallMs;
    state.counters["list_heap_kb"] = listKb;
    std::printf("%d files: longest GUI pass %.1f ms of the thread's own time (%.1f ms on the clock)\n", kFiles,
                worstCpuStallMs, worstStallMs);
    resetConsoleSink();
}

BENCHMARK(BM_DropOfFiles)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
