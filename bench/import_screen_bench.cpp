// A drop of 500 audio files on the import track list, classified against
// the fake local server: requests per file, the longest stall of the event
// loop while the list grows (wall time, and the thread's own CPU time, which
// leaves out what other processes on a busy machine took), and the resident
// memory the list adds.

#include "resident_memory.h"

#include "core/logging/print_route.h"
#include "core/repositories/local_server_address.h"
#include "core/repositories/local_server_repository.h"
#include "fakes/fake_local_server.h"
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
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

using namespace velto;

constexpr int kFiles = 500;

// CPU time of this thread in ms: a stall measured in it leaves out the time
// the machine gave to other processes.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void BM_DropOf500Files(benchmark::State &state)
{
    setConsoleSink([](const QString &) {}); // the log lines are not what is measured
    test::FakeLocalServer server;
    server.start();
    setLocalServerBaseUrl(server.baseUrl());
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
        const double before = residentKb();

        auto *list = new WaveForms(container, HomeServices{});
        list->resize(740, 760);
        list->show();

        // The longest time between two passes of the event loop.
        QElapsedTimer sinceLastPass;
        double stall = 0;
        double cpuStall = 0;
        double lastCpu = threadCpuMs();
        QTimer probe;
        probe.setInterval(0);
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
                !container.instrumentNotifierProvider().tracks().isEmpty() &&
                container.instrumentNotifierProvider().tracks().last().processed)
                break;
        }
        probe.stop();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        worstStallMs = std::max(worstStallMs, stall);
        worstCpuStallMs = std::max(worstCpuStallMs, cpuStall);
        requestsPerFile = double(server.requestsTo(QStringLiteral("/instrument")).size()) / kFiles;
        listKb = residentKb() - before;
        delete list;
        QCoreApplication::processEvents();
    }
    state.counters["requests_per_file"] = requestsPerFile;
    state.counters["longest_stall_ms"] = worstStallMs;
    state.counters["longest_stall_cpu_ms"] = worstCpuStallMs;
    state.counters["list_rss_kb"] = listKb;
    resetLocalServerBaseUrl();
    resetConsoleSink();
}

BENCHMARK(BM_DropOf500Files)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
