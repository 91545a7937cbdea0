#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Resident memory of a process in kilobytes (VmRSS), 0 when unknown; by
// default of this one.
inline double residentKb(const QString &pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <optional>
#include <vector>

// The heap in use in kilobytes: the bytes of live allocations in every
// arena of the allocator. Unlike the resident size it does not stay up when
// objects of an earlier run are freed (the allocator keeps those pages), so
// its difference across a piece of work is what that work holds.
inline double heapInUseKb()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / 1024.0;
}

// The runs of a benchmark that repeats its whole road: 2 unless the
// environment's VELTO_BENCH_LOOPS says more (a long loop shows whether
// resident memory stays flat after warm-up).
inline int benchLoops(int fallback = 2)
{
    bool ok = false;
    const int loops = qEnvironmentVariableIntValue("VELTO_BENCH_LOOPS", &ok);
    return ok && loops > 0 ? loops : fallback;
}

// Qt's hooks for tools that follow objects (as debuggers do): slot 3 is
// told of every QObject made, slot 4 of every one destroyed.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

// The QObjects alive now, counted from the first call on: objects that
// outlive the run that made them show as a count that keeps rising.
inline long long liveQObjects()
{
    static std::atomic<long long> live{0};
    static const bool hooked = [] {
        using Hook = void (*)(QObject *);
        static Hook added = [](QObject *) { live.fetch_add(1, std::memory_order_relaxed); };
        static Hook removed = [](QObject *) { live.fetch_sub(1, std::memory_order_relaxed); };
        qtHookData[3] = reinterpret_cast<quintptr>(added);
        qtHookData[4] = reinterpret_cast<quintptr>(removed);
        return true;
    }();
    Q_UNUSED(hooked);
    return live.load();
}

// What the program's event loop does once a run's last event is handled:
// the posted events run, and so do the deletions that deleteLater asked
// for. A loop of processEvents calls alone never reaches the loop level at
// which those deletions run, so without this every widget a run dropped
// with deleteLater would stay.
inline void endOfRun()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Resident memory after each run. The first two runs are warm-up (caches,
// pools and the libraries' one-time state fill); the growth is taken from
// the end of the second run to the end of the last, per unit of work.
class ResidentTrend {
public:
    ResidentTrend() { liveQObjects(); }
    void sample()
    {
        m_kb.push_back(residentKb());
        // The heap in use tells growth of live objects from memory the
        // allocator keeps.
        const struct mallinfo2 heap = mallinfo2();
        std::fprintf(stderr, "run %zu: resident %.0f kB, heap in use %zu kB, heap kept %zu kB, QObjects %lld\n",
                     m_kb.size(), m_kb.back(), heap.uordblks / 1024, (heap.arena + heap.hblkhd) / 1024,
                     liveQObjects());
    }
    // Kilobytes per unit of work after warm-up; none with fewer than three
    // runs (the first two are warm-up, so there is nothing to compare).
    std::optional<double> growthPer(double unitsPerRun) const
    {
        if (m_kb.size() < 3 || unitsPerRun <= 0)
            return std::nullopt;
        return (m_kb.back() - m_kb[1]) / (double(m_kb.size() - 2) * unitsPerRun);
    }
    // Sets the counter `name` to the growth, or, with too few runs, leaves
    // it out and says so: a growth of 0 would read as "no growth".
    template <typename Counters>
    void report(Counters &counters, const char *name, double unitsPerRun) const
    {
        if (const std::optional<double> growth = growthPer(unitsPerRun))
            counters[name] = *growth;
        else
            std::fprintf(stderr, "%s: not measured in %zu runs; the first two are warm-up, so it needs "
                                 "VELTO_BENCH_LOOPS=3 or more\n",
                         name, m_kb.size());
    }

private:
    std::vector<double> m_kb;
};
