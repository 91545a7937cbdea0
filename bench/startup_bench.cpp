// Start-up of the program against a bare Qt Widgets window of the same size
// (bench/bare_window.cpp: same compiler, flags and Qt), side by side in one
// run: each round starts one and then the other (offscreen platform, fresh
// home folder), to their first painted frame. Then, after 1.5 s of idle (the
// program's start-up steps have run), the peak resident memory (VmHWM) and
// the shared libraries mapped.
//
// Also the peak memory and the libraries mapped at the first frame
// ("program_frame_peak_MB", "program_frame_libs" and the bare window's),
// before what the program does right after it (its first requests open the
// network library), and their ratio, "frame_memory_ratio".
//
// Reported: the medians of both and their ratios, "time_ratio" and
// "memory_ratio" (program / bare window, the peak up to 1.5 s after the
// first frame). The three memory figures the program is judged by are
// printed on their own lines too: at the first frame ("frame_memory_ratio",
// peak so far), at 1.5 s ("memory_at_1500ms_ratio", resident then) and the
// peak of the whole run ("peak_memory_ratio", VmHWM when the process is
// ended, "kRunAfterFrameMs" after its first frame). On a busy machine the figures
// move; the ratio of one run is what compares. The processor time each
// spent up to its first frame (all its threads, read from the scheduler's
// account when the frame is reported: "cpu_ratio") moves much less with
// the load than the time on the clock.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Start {
    double firstFrameMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
    int libraries = 0;
    // At the first frame, before the work that follows it (the first
    // requests open the network library, for instance).
    double framePeakMb = 0;
    int frameLibraries = 0;
    // Resident at 1.5 s, and the peak of the whole run.
    double residentMb = 0;
    double runPeakMb = 0;
    bool ok = false;
};

// How long a run lasts after its first frame: the sign-in form and the
// start-up's first requests are done by then.
constexpr int kRunAfterFrameMs = 4000;

// A "Vm...:" figure of a process's status, in MiB.
double statusMb(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// VmHWM of a process, in MiB.
double peakResidentMb(qint64 pid) { return statusMb(pid, "VmHWM:"); }

// Processor time of every thread of a process so far, in milliseconds
// (the first field of each thread's schedstat: nanoseconds on a core).
double processorMs(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    double ns = 0;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            ns += schedstat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// Shared objects mapped into a process.
int mappedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

Start startOnce(const QString &program)
{
    Start start;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELTO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);

    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray err;
    while (!err.contains("first frame painted") && clock.elapsed() < 20000) {
        if (!process.waitForReadyRead(20000))
            break;
        err += process.readAllStandardError();
    }
    start.firstFrameMs = clock.nsecsElapsed() / 1e6;
    start.ok = err.contains("first frame painted");
    if (start.ok) {
        start.cpuMs = processorMs(process.processId());
        start.framePeakMb = peakResidentMb(process.processId());
        start.frameLibraries = mappedLibraries(process.processId());
    }
    if (start.ok) {
        QThread::msleep(1500);
        start.peakMb = peakResidentMb(process.processId());
        start.residentMb = statusMb(process.processId(), "VmRSS:");
        start.libraries = mappedLibraries(process.processId());
        QThread::msleep(kRunAfterFrameMs - 1500);
        start.runPeakMb = peakResidentMb(process.processId());
    }
    process.kill();
    process.waitForFinished();
    return start;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartupAgainstABareWindow(benchmark::State &state)
{
    std::vector<double> programMs, bareMs, programCpuMs, bareCpuMs, programMb, bareMb, programFrameMb, bareFrameMb,
        programRssMb, bareRssMb, programRunPeakMb, bareRunPeakMb;
    int programLibraries = 0, bareLibraries = 0, programFrameLibraries = 0, bareFrameLibraries = 0;
    for (auto _ : state) {
        const Start program = startOnce(QStringLiteral(VELTO_HOST_PATH));
        const Start bare = startOnce(QStringLiteral(BARE_WINDOW_PATH));
        if (!program.ok || !bare.ok) {
            state.SkipWithError(program.ok ? "the bare window did not paint" : "the program did not paint");
            return;
        }
        state.SetIterationTime(program.firstFrameMs / 1000.0);
        programMs.push_back(program.firstFrameMs);
        bareMs.push_back(bare.firstFrameMs);
        programCpuMs.push_back(program.cpuMs);
        bareCpuMs.push_back(bare.cpuMs);
        programMb.push_back(program.peakMb);
        bareMb.push_back(bare.peakMb);
        programFrameMb.push_back(program.framePeakMb);
        bareFrameMb.push_back(bare.framePeakMb);
        programRssMb.push_back(program.residentMb);
        bareRssMb.push_back(bare.residentMb);
        programRunPeakMb.push_back(program.runPeakMb);
        bareRunPeakMb.push_back(bare.runPeakMb);
        programLibraries = program.libraries;
        bareLibraries = bare.libraries;
        programFrameLibraries = program.frameLibraries;
        bareFrameLibraries = bare.frameLibraries;
    }
    state.counters["program_ms"] = median(programMs);
    state.counters["bare_ms"] = median(bareMs);
    state.counters["time_ratio"] = median(programMs) / median(bareMs);
    state.counters["program_cpu_ms"] = median(programCpuMs);
    state.counters["bare_cpu_ms"] = median(bareCpuMs);
    state.counters["cpu_ratio"] = median(programCpuMs) / median(bareCpuMs);
    state.counters["program_peak_MB"] = median(programMb);
    state.counters["bare_peak_MB"] = median(bareMb);
    state.counters["memory_ratio"] = median(programMb) / median(bareMb);
    state.counters["program_libs"] = programLibraries;
    state.counters["bare_libs"] = bareLibraries;
    state.counters["program_frame_peak_MB"] = median(programFrameMb);
    state.counters["bare_frame_peak_MB"] = median(bareFrameMb);
    state.counters["frame_memory_ratio"] = median(programFrameMb) / median(bareFrameMb);
    state.counters["program_frame_libs"] = programFrameLibraries;
    state.counters["bare_frame_libs"] = bareFrameLibraries;
    state.counters["program_rss_1500ms_MB"] = median(programRssMb);
    state.counters["bare_rss_1500ms_MB"] = median(bareRssMb);
    state.counters["memory_at_1500ms_ratio"] = median(programRssMb) / median(bareRssMb);
    state.counters["program_run_peak_MB"] = median(programRunPeakMb);
    state.counters["bare_run_peak_MB"] = median(bareRunPeakMb);
    state.counters["peak_memory_ratio"] = median(programRunPeakMb) / median(bareRunPeakMb);
    std::printf("memory against the bare window: first frame %.2fx (%.1f / %.1f MiB), at 1.5 s %.2fx (%.1f / %.1f "
                "MiB), peak %.2fx (%.1f / %.1f MiB)\n",
                median(programFrameMb) / median(bareFrameMb), median(programFrameMb), median(bareFrameMb),
                median(programRssMb) / median(bareRssMb), median(programRssMb), median(bareRssMb),
                median(programRunPeakMb) / median(bareRunPeakMb), median(programRunPeakMb), median(bareRunPeakMb));
}
BENCHMARK(BM_StartupAgainstABareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
