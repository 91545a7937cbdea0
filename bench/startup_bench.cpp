// Start-up of the program: time from process start to the first shown window
// (offscreen platform, fresh home folder) and resident memory once idle.

#include "resident_memory.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

void BM_StartupToFirstWindow(benchmark::State &state)
{
    double rssTotalKb = 0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELTO_REPORT_FIRST_SHOWN"), QStringLiteral("1"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setReadChannel(QProcess::StandardError);

        QElapsedTimer clock;
        clock.start();
        program.start(QStringLiteral(VELTO_HOST_PATH), {});
        QByteArray err;
        while (!err.contains("first window shown") && clock.elapsed() < 20000) {
            if (!program.waitForReadyRead(20000))
                break;
            err += program.readAllStandardError();
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (!err.contains("first window shown")) {
            state.SkipWithError("the program did not show its window");
            program.kill();
            program.waitForFinished();
            break;
        }
        state.SetIterationTime(seconds);

        // Idle: start-up has finished its steps and the loop waits for input.
        QThread::msleep(1500);
        rssTotalKb += residentKb(QString::number(program.processId()));
        ++runs;
        program.kill();
        program.waitForFinished();
    }
    if (runs > 0)
        state.counters["idle_rss_MB"] = rssTotalKb / runs / 1024.0;
}
BENCHMARK(BM_StartupToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
