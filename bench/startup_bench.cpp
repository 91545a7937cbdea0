// Start-up of the program against a bare Qt Widgets window of the same size
// (bench/bare_window.cpp: same compiler, flags and Qt) and against a plain
// Qt window that does the program's first work (bench/same_work_window.cpp:
// a sign-in form in the same fonts, one HTTP request to a loopback server,
// one keyring read), side by side in one run: each round starts the three
// one after the other (offscreen platform, fresh home folder), to their
// first painted frame, each round and each group of starts in another of the
// six orders, so that a change of the machine's load, and what a program
// leaves behind for the next, falls on all three alike. Goals:
// the program's peak memory within 1.2x the same-work window's, its first
// frame within 1.15x the bare window's; the printed lines give both with
// the load, and the resident memory of each by kind of mapping, to show
// where a difference lies. Then, after 1.5 s of idle (the
// program's start-up steps have run), the peak resident memory (VmHWM) and
// the shared libraries mapped.
//
// The first frame: besides the rounds above, each round starts each of the
// three kFrameOnlyStarts more times only to its first frame (ended there;
// in the round's order), so the first-frame medians are over
// 7 x (1 + kFrameOnlyStarts) starts of each. Two figures per start: the
// time on the clock from the start of the process to its report of the
// first frame, and the processor time the process spent up to that report
// (all its threads, read by the process itself when it reports: see
// platform/first_frame_reporter.h). The goal of 1.15x applies to the
// median time on the clock ("time_ratio"), as measured for the issue. The
// processor time ("cpu_ratio") is printed beside it because a loaded
// machine disturbs it much less: the clock counts the time a process waits
// for a core, the processor time does not. A run whose clock ratio misses
// the goal while its processor ratio is well inside it was taken on a busy
// machine; it does not meet the goal.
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
// move; the ratio of one run is what compares.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Resident memory by kind of mapping, in MiB (from /proc/PID/smaps).
struct Mappings {
    double ownCode = 0;     // the program's own binaries (this build tree)
    double libraries = 0;   // other shared objects: Qt, the C++ runtime, ...
    double otherFiles = 0;  // fonts, caches, locale data and other mapped files
    double anonymous = 0;   // the heap and anonymous memory (allocations, images, thread arenas)
    double stacks = 0;      // thread stacks and the kernel's own ([stack], [vvar], [vdso])
    double total() const { return ownCode + libraries + otherFiles + anonymous + stacks; }
};

struct Start {
    Mappings mappings; // at 1.5 s after the first frame
    double firstFrameMs = 0;
    double cpuMs = 0;
    // The processor time spent before main (loading the libraries), -1 if
    // not reported.
    double atMainMs = -1;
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

// Starts of each program, per round, that end at the first frame.
constexpr int kFrameOnlyStarts = 6;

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

// The build tree the benchmark's programs come from.
QString buildTree()
{
    QDir dir = QFileInfo(QStringLiteral(BARE_WINDOW_PATH)).absoluteDir();
    dir.cdUp();
    return dir.absolutePath() + u'/';
}

Mappings mappingsOf(qint64 pid)
{
    Mappings m;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return m;
    static const QByteArray own = buildTree().toUtf8();
    double *kind = nullptr;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // A mapping's first line starts with its address range ("5581e2a-...").
        const int space = line.indexOf(' ');
        if (space > 0 && line.left(space).contains('-') && !line.startsWith("Rss")) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const QByteArray path = fields.size() >= 6 ? fields.mid(5).join(' ') : QByteArray();
            if (path.isEmpty() || path == "[heap]" || path.startsWith("[anon"))
                kind = &m.anonymous;
            else if (path.startsWith('['))
                kind = &m.stacks;
            else if (path.startsWith(own))
                kind = &m.ownCode;
            else if (path.contains(".so"))
                kind = &m.libraries;
            else
                kind = &m.otherFiles;
            continue;
        }
        if (kind && line.startsWith("Rss:"))
            *kind += line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return m;
}

// A figure a report of the first frame carries: its processor time
// ("cpu_ms=...") or the time spent before main ("at_main_ms=..."); -1 when
// the report has none.
double reportedMs(const QByteArray &err, const QByteArray &key)
{
    const int at = err.indexOf(" " + key + "=");
    if (at < 0)
        return -1;
    QByteArray digits;
    for (int i = at + int(key.size()) + 2; i < err.size() && (std::isdigit(uchar(err[i])) || err[i] == '.'); ++i)
        digits += err[i];
    bool ok = false;
    const double ms = digits.toDouble(&ok);
    return ok ? ms : -1;
}

// One start of a program; with frameOnly, it is ended at its first frame.
Start startOnce(const QString &program, bool frameOnly = false)
{
    Start start;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    // The program's single-instance socket goes into its temporary folder:
    // inside the home, so that the killed program leaves none behind.
    env.insert(QStringLiteral("TMPDIR"), home.path());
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
    // The report is one line: wait for its end (the processor time follows
    // the words).
    const auto reported = [&err] {
        const int at = err.indexOf("first frame painted");
        return at >= 0 && err.indexOf('\n', at) >= 0;
    };
    while (!reported() && clock.elapsed() < 20000) {
        if (!process.waitForReadyRead(20000))
            break;
        err += process.readAllStandardError();
    }
    start.firstFrameMs = clock.nsecsElapsed() / 1e6;
    start.ok = reported();
    if (start.ok) {
        // The process's own figure; the scheduler's account read now would
        // add the work the process has done since its report.
        start.cpuMs = reportedMs(err, "cpu_ms");
        start.atMainMs = reportedMs(err, "at_main_ms");
        if (start.cpuMs < 0)
            start.cpuMs = processorMs(process.processId());
        start.framePeakMb = peakResidentMb(process.processId());
        start.frameLibraries = mappedLibraries(process.processId());
    }
    if (start.ok && !frameOnly) {
        QThread::msleep(1500);
        start.peakMb = peakResidentMb(process.processId());
        start.residentMb = statusMb(process.processId(), "VmRSS:");
        start.libraries = mappedLibraries(process.processId());
        start.mappings = mappingsOf(process.processId());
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

// The figures of one of the three programs over the rounds.
struct Series {
    // The first frame: over every start (the full ones and the frame-only ones).
    std::vector<double> ms, cpuMs, atMainMs;
    // The rest: over the full starts.
    std::vector<double> peakMb, framePeakMb, rssMb, runPeakMb;
    std::vector<Mappings> mappings;
    int libraries = 0, frameLibraries = 0;
    void addFrame(const Start &s)
    {
        ms.push_back(s.firstFrameMs);
        cpuMs.push_back(s.cpuMs);
        if (s.atMainMs >= 0)
            atMainMs.push_back(s.atMainMs);
    }
    void add(const Start &s)
    {
        addFrame(s);
        peakMb.push_back(s.peakMb);
        framePeakMb.push_back(s.framePeakMb);
        rssMb.push_back(s.residentMb);
        runPeakMb.push_back(s.runPeakMb);
        mappings.push_back(s.mappings);
        libraries = s.libraries;
        frameLibraries = s.frameLibraries;
    }
    // Each kind of mapping's median over the rounds.
    Mappings medianMappings() const
    {
        Mappings m;
        const auto of = [this](double Mappings::*field) {
            std::vector<double> values;
            for (const Mappings &r : mappings)
                values.push_back(r.*field);
            return median(values);
        };
        m.ownCode = of(&Mappings::ownCode);
        m.libraries = of(&Mappings::libraries);
        m.otherFiles = of(&Mappings::otherFiles);
        m.anonymous = of(&Mappings::anonymous);
        m.stacks = of(&Mappings::stacks);
        return m;
    }
};

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

void printMappings(const char *name, const Mappings &m)
{
    std::printf("  %-10s own code %5.1f, libraries %5.1f, other files %5.1f, heap and anonymous %5.1f, stacks "
                "%4.1f = %5.1f MiB\n",
                name, m.ownCode, m.libraries, m.otherFiles, m.anonymous, m.stacks, m.total());
}

// Goals: the program's peak within 1.2x the same-work window's, its first
// frame within 1.15x the bare window's.
constexpr double kPeakGoal = 1.2;
constexpr double kFrameGoal = 1.15;

void BM_StartupAgainstABareWindow(benchmark::State &state)
{
    Series program, bare, sameWork;
    const QString loadBefore = loadAverage();
    const QString paths[3] = {QStringLiteral(VELTO_HOST_PATH), QStringLiteral(BARE_WINDOW_PATH),
                              QStringLiteral(SAME_WORK_WINDOW_PATH)};
    Series *series[3] = {&program, &bare, &sameWork};
    const char *failures[3] = {"the program did not paint", "the bare window did not paint",
                               "the same-work window did not paint"};
    // The orders the three are started in: all six in turn. A start is
    // slower after some programs than after others (measured: the program
    // about 1 ms slower after the same-work window than after the bare
    // window, with the same binary), so each program must come after each of
    // the others as often: turning only who goes first kept the order
    // round (the program always came right after the same-work window).
    static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    int round = 0;
    for (auto _ : state) {
        const int *order = kOrders[round % 6];
        Start full[3];
        for (int i = 0; i < 3; ++i) {
            const int k = order[i];
            full[k] = startOnce(paths[k]);
            if (!full[k].ok) {
                state.SkipWithError(failures[k]);
                return;
            }
        }
        for (int i = 0; i < kFrameOnlyStarts; ++i)
            for (const int k : kOrders[(round + 1 + i) % 6]) {
                const Start s = startOnce(paths[k], true);
                if (!s.ok) {
                    state.SkipWithError(failures[k]);
                    return;
                }
                series[k]->addFrame(s);
            }
        ++round;
        state.SetIterationTime(full[0].firstFrameMs / 1000.0);
        for (int k = 0; k < 3; ++k)
            series[k]->add(full[k]);
    }
    const QString loadAfter = loadAverage();
    const auto ratio = [](const std::vector<double> &a, const std::vector<double> &b) { return median(a) / median(b); };
    state.counters["program_ms"] = median(program.ms);
    state.counters["bare_ms"] = median(bare.ms);
    state.counters["same_work_ms"] = median(sameWork.ms);
    state.counters["time_ratio"] = ratio(program.ms, bare.ms);
    state.counters["time_ratio_same_work"] = ratio(program.ms, sameWork.ms);
    state.counters["program_cpu_ms"] = median(program.cpuMs);
    state.counters["bare_cpu_ms"] = median(bare.cpuMs);
    state.counters["same_work_cpu_ms"] = median(sameWork.cpuMs);
    state.counters["cpu_ratio"] = ratio(program.cpuMs, bare.cpuMs);
    state.counters["program_peak_MB"] = median(program.peakMb);
    state.counters["bare_peak_MB"] = median(bare.peakMb);
    state.counters["same_work_peak_MB"] = median(sameWork.peakMb);
    state.counters["memory_ratio"] = ratio(program.peakMb, bare.peakMb);
    state.counters["program_libs"] = program.libraries;
    state.counters["bare_libs"] = bare.libraries;
    state.counters["same_work_libs"] = sameWork.libraries;
    state.counters["program_frame_peak_MB"] = median(program.framePeakMb);
    state.counters["bare_frame_peak_MB"] = median(bare.framePeakMb);
    state.counters["frame_memory_ratio"] = ratio(program.framePeakMb, bare.framePeakMb);
    state.counters["program_frame_libs"] = program.frameLibraries;
    state.counters["bare_frame_libs"] = bare.frameLibraries;
    state.counters["program_rss_1500ms_MB"] = median(program.rssMb);
    state.counters["bare_rss_1500ms_MB"] = median(bare.rssMb);
    state.counters["memory_at_1500ms_ratio"] = ratio(program.rssMb, bare.rssMb);
    state.counters["program_run_peak_MB"] = median(program.runPeakMb);
    state.counters["bare_run_peak_MB"] = median(bare.runPeakMb);
    state.counters["same_work_run_peak_MB"] = median(sameWork.runPeakMb);
    state.counters["peak_memory_ratio"] = ratio(program.runPeakMb, bare.runPeakMb);
    state.counters["peak_memory_ratio_same_work"] = ratio(program.runPeakMb, sameWork.runPeakMb);

    const int rounds = int(program.runPeakMb.size());
    std::printf("medians of %d rounds (the first frame: of %d starts of each); load average %s before, %s after\n",
                rounds, int(program.ms.size()), qPrintable(loadBefore), qPrintable(loadAfter));
    std::printf("peak memory: program %.1f MiB, bare window %.1f MiB (%.2fx), same-work window %.1f MiB (%.2fx, "
                "goal at most %.2fx)\n",
                median(program.runPeakMb), median(bare.runPeakMb), ratio(program.runPeakMb, bare.runPeakMb),
                median(sameWork.runPeakMb), ratio(program.runPeakMb, sameWork.runPeakMb), kPeakGoal);
    std::printf("first frame (the goal's figure): program %.1f ms, bare window %.1f ms (%.2fx, goal at most %.2fx), "
                "same-work window %.1f ms (%.2fx)\n",
                median(program.ms), median(bare.ms), ratio(program.ms, bare.ms), kFrameGoal, median(sameWork.ms),
                ratio(program.ms, sameWork.ms));
    std::printf("processor time to the first frame (less moved by the load): program %.1f ms, bare window %.1f ms "
                "(%.2fx), same-work window %.1f ms (%.2fx)\n",
                median(program.cpuMs), median(bare.cpuMs), ratio(program.cpuMs, bare.cpuMs), median(sameWork.cpuMs),
                ratio(program.cpuMs, sameWork.cpuMs));
    // The processor time in two parts: before main (the dynamic loader and
    // the libraries' initialisers) and from main to the first frame (the
    // program's own start and its first paint).
    if (!program.atMainMs.empty() && !bare.atMainMs.empty()) {
        const double programMain = median(program.atMainMs), bareMain = median(bare.atMainMs);
        const double programCpu = median(program.cpuMs), bareCpu = median(bare.cpuMs);
        std::printf("  of it before main (loading the libraries): program %.1f ms, bare window %.1f ms (%+.2f ms); "
                    "from main to the first frame: program %.1f ms, bare window %.1f ms (%+.2f ms)\n",
                    programMain, bareMain, programMain - bareMain, programCpu - programMain, bareCpu - bareMain,
                    (programCpu - programMain) - (bareCpu - bareMain));
        state.counters["program_at_main_ms"] = programMain;
        state.counters["bare_at_main_ms"] = bareMain;
    }
    std::printf("memory against the bare window: first frame %.2fx (%.1f / %.1f MiB), at 1.5 s %.2fx (%.1f / %.1f "
                "MiB), peak %.2fx (%.1f / %.1f MiB)\n",
                ratio(program.framePeakMb, bare.framePeakMb), median(program.framePeakMb), median(bare.framePeakMb),
                ratio(program.rssMb, bare.rssMb), median(program.rssMb), median(bare.rssMb),
                ratio(program.runPeakMb, bare.runPeakMb), median(program.runPeakMb), median(bare.runPeakMb));
    std::printf("resident at 1.5 s by kind of mapping (libraries mapped: program %d, bare %d, same-work %d):\n",
                program.libraries, bare.libraries, sameWork.libraries);
    printMappings("program", program.medianMappings());
    printMappings("bare", bare.medianMappings());
    printMappings("same-work", sameWork.medianMappings());
    std::printf("each round's full start (peak MiB: program bare same-work): ");
    for (int i = 0; i < rounds; ++i)
        std::printf("%s[%.1f %.1f %.1f]", i ? " " : "", program.runPeakMb[i], bare.runPeakMb[i],
                    sameWork.runPeakMb[i]);
    std::printf("\neach start's first frame (clock ms / processor ms: program bare same-work): ");
    for (size_t i = 0; i < program.ms.size(); ++i)
        std::printf("%s[%.0f/%.0f %.0f/%.0f %.0f/%.0f]", i ? " " : "", program.ms[i], program.cpuMs[i], bare.ms[i],
                    bare.cpuMs[i], sameWork.ms[i], sameWork.cpuMs[i]);
    std::printf("\n");
}
BENCHMARK(BM_StartupAgainstABareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
