#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "platform/network.h"
#include "platform/pending_work.h"
#include "platform/process_runner.h"
#include "platform/process_waits.h"

#include "shared/navigation/navigator.h"
#include "support/navigator_fixture.h"
#include "support/run_task.h"
#include "support/silent_peer.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace velto;

namespace {

// Counts the frames that are gone, however they ended.
struct FrameMark {
    int *gone;
    ~FrameMark() { ++*gone; }
};

using test::SilentPeer;

QCoro::Task<void> asksOnce(QUrl url, int *gone, int *after, bool *ended)
{
    FrameMark mark{gone};
    try {
        HttpRequest request;
        request.url = url;
        const HttpCallPtr call = startHttp(std::move(request));
        co_await awaitCall(call.get());
        ++*after;
    } catch (const WorkEnded &) {
        *ended = true;
        throw;
    }
}

// Waits, then asks; the request it makes while the first wait unwinds at
// quit would hold the quit if it were not ended too.
QCoro::Task<void> waitsThenAsks(QUrl url, int *gone, int *after)
{
    FrameMark mark{gone};
    try {
        co_await delay(60'000);
    } catch (const WorkEnded &) {
        // Work that goes on after an ended wait (here: one last request).
    }
    HttpRequest request;
    request.url = url;
    const HttpCallPtr call = startHttp(std::move(request));
    co_await awaitCall(call.get());
    ++*after;
}

QCoro::Task<void> runsLong(QString pidFile, int *gone, int *after, bool *ended)
{
    FrameMark mark{gone};
    try {
        QtProcessRunner runner;
        // A child that outlives the test; its limit is far away.
        const QStringList args{QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 60"), pidFile};
        co_await runner.run(QStringLiteral("/bin/sh"), args);
        ++*after;
    } catch (const WorkEnded &) {
        *ended = true;
        throw;
    }
}

} // namespace

TEST(PendingWorkTest, AChildRunStillWaitingAtQuitIsKilledAndItsWorkEnds)
{
    // Two runs, each on a runner (and a children's thread) of its own: the
    // quit ends both.
    struct Run {
        int gone = 0;
        int after = 0;
        bool ended = false;
        QString pidFile;
        pid_t pid = 0;
    };
    setDelayPace(1.0);
    QTemporaryDir dir;
    std::array<Run, 2> runs;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        Run &run = runs[i];
        run.pidFile = dir.filePath(QStringLiteral("pid%1").arg(i));
        spawnGuarded(runsLong(run.pidFile, &run.gone, &run.after, &run.ended), QStringLiteral("child"));
    }
    for (Run &run : runs) {
        ASSERT_TRUE(test::waitUntil([&] { return QFileInfo(run.pidFile).size() > 0; }));
        QFile file(run.pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        run.pid = file.readAll().trimmed().toInt();
        ASSERT_GT(run.pid, 0);
        ASSERT_EQ(::kill(run.pid, 0), 0);
        ASSERT_EQ(run.gone, 0);
    }

    endPendingWork();
    for (const Run &run : runs) {
        SCOPED_TRACE(run.pidFile.toStdString());
        EXPECT_EQ(run.gone, 1) << "the run's frame unwound";
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.after, 0);
        EXPECT_NE(::kill(run.pid, 0), 0) << "the child was killed and reaped";
    }
    EXPECT_FALSE(endRunningProcesses()) << "no child left to wait for";
}

TEST(PendingWorkTest, RequestsAndDelaysStillWaitingAtQuitEndTheirWork)
{
    setDelayPace(1.0);
    SilentPeer peer;
    int gone = 0;
    int after = 0;
    bool ended = false;
    spawnGuarded(asksOnce(peer.url(QStringLiteral("/never")), &gone, &after, &ended), QStringLiteral("ask"));
    spawnGuarded(waitsThenAsks(peer.url(QStringLiteral("/later")), &gone, &after), QStringLiteral("wait"));
    // The first request reaches the peer, which never answers.
    ASSERT_TRUE(test::waitUntil([&] { return peer.connections() == 1; }));
    ASSERT_EQ(gone, 0);

    endPendingWork();
    EXPECT_EQ(gone, 2) << "both frames unwound";
    EXPECT_TRUE(ended) << "the aborted request ends the work, not a failed request";
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(abortRunningReplies()) << "nothing left running";

    // Outside the quit an aborted reply is an ordinary failure.
    HttpRequest request;
    request.url = peer.url(QStringLiteral("/x"));
    const HttpCallPtr call = startHttp(std::move(request));
    QTimer::singleShot(50, call.get(), [c = call.get()] { c->abort(); });
    test::runTask(awaitCall(call.get()));
    EXPECT_EQ(call->reply().failure, HttpFailure::aborted);
}

namespace {
QCoro::Task<bool> awaitsStart(QPointer<QProcess> process)
{
    while (process && process->state() == QProcess::Starting) {
        ProcessStartSettled settled(process);
        co_await settled;
    }
    co_return true;
}
} // namespace

TEST(ProcessStartSettledTest, ResumesWhenTheChildStartsFailsOrIsGone)
{
    {
        QProcess process;
        process.start(QStringLiteral("/bin/sleep"), {QStringLiteral("5")});
        EXPECT_TRUE(test::runTask(awaitsStart(&process)));
        EXPECT_EQ(process.state(), QProcess::Running);
        process.kill();
        process.waitForFinished();
    }
    {
        QProcess process;
        process.start(QStringLiteral("/nonexistent/program"), {});
        EXPECT_TRUE(test::runTask(awaitsStart(&process)));
        EXPECT_EQ(process.error(), QProcess::FailedToStart);
    }
    {
        auto *process = new QProcess;
        process->start(QStringLiteral("/bin/sleep"), {QStringLiteral("5")});
        ASSERT_EQ(process->state(), QProcess::Starting);
        QTimer::singleShot(0, [process] { delete process; });
        // Deleted while it starts: the wait ends either way.
        EXPECT_TRUE(test::runTask(awaitsStart(process)));
    }
}

namespace {

QCoro::Task<void> awaitsADialog(Navigator *navigator, QWidget *dialog, int *gone, bool *ended, bool *answered)
{
    FrameMark mark{gone};
    try {
        co_await navigator->showDialog(dialog, QStringLiteral("question"));
        *answered = true;
    } catch (const WorkEnded &) {
        *ended = true;
        throw;
    }
}

} // namespace

// A dialog nobody answers holds its awaiter; the quit ends that wait too, and
// the dialog's route stays untouched (it goes with its window).
TEST(PendingWorkTest, ADialogStillAwaitedAtQuitEndsItsWork)
{
    Navigator navigator;
    test::showWithHome(navigator);
    auto *dialog = new QWidget;
    int gone = 0;
    bool ended = false;
    bool answered = false;
    spawnGuarded(awaitsADialog(&navigator, dialog, &gone, &ended, &answered), QStringLiteral("dialog"));
    ASSERT_EQ(navigator.top().widget, dialog);
    ASSERT_EQ(gone, 0);

    endPendingWork();
    EXPECT_EQ(gone, 1) << "the awaiter's frame unwound";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(answered);
    EXPECT_EQ(navigator.top().widget, dialog);
}
