/*
 * Follows a line from logInfo, logDebug or printText to its three destinations: the log file, the
 * LogInterceptor's buffer for remote batches, and the console sink or standard output. The file
 * gets the stamped form, the others the bare text. A buffer of 401 lines is handed to the
 * interceptor's sink as one batch and starts again empty. The fixture resets both static loggers
 * around each test and collects console lines in a list. File lines are written by another thread
 * and need a flush; lines printed off the GUI thread reach buffer and console only once the event
 * loop runs.
 */
#include "core/logging/file_logger.h"
#include "core/logging/log.h"
#include "core/logging/log_interceptor.h"
#include "core/logging/print_route.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "platform/posthog_analytics_client.h"

#include "fakes/fake_analytics_server.h"
#include "support/run_task.h"
#include "support/temp_home.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <thread>
#include <unistd.h>

using namespace velto;

namespace {

class PrintRouteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileLogger::reset();
        LogInterceptor::reset();
        // The banner written by init goes to the file but not to the remote buffer, so the counts
        // in the tests start at zero.
        FileLogger::init();
        setConsoleSink([this](const QString &line) { console.append(line); });
    }
    void TearDown() override
    {
        // The sink writes into this fixture's list, so it has to be gone before the fixture is.
        resetConsoleSink();
        FileLogger::reset();
        LogInterceptor::reset();
    }
    QStringList fileLines() const
    {
        FileLogger::flush();
        FileLogger::flush(); // the file is written off the GUI thread
    QFile f(FileLogger::folder() + u'/' + FileLogger::fileNameFor(QDate::currentDate()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        // Takes out each empty string, not just the one after the last newline. A line with a
        // stamp but no text is not empty and would still be counted.
        lines.removeAll(QString());
        return lines.mid(1); // without the banner
    }

    test::TempHome home;
    QStringList console;
};

TEST_F(PrintRouteTest, StampedLineGoesToFileAsItIsAndElsewhereBare)
{
    logInfo(QStringLiteral("Velto! 1.2.3 starting"));
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(FileLogger::isStamped(lines[0]));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" [INFO   ] [App] Velto! 1.2.3 starting")));
    EXPECT_EQ(console, QStringList{QStringLiteral("Velto! 1.2.3 starting")});
    EXPECT_EQ(LogInterceptor::bufferedCount(), 1);
}

TEST_F(PrintRouteTest, MultiLineTextReachesTheRouteLineByLine)
{
    // The text is split before it is routed, so each part gets its own stamp and its own place in
    // the buffer.
    printText(QStringLiteral("plain one\nplain two"));
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("[PRINT  ] [App] plain one")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("[PRINT  ] [App] plain two")));
    EXPECT_EQ(console, (QStringList{QStringLiteral("plain one"), QStringLiteral("plain two")}));
    EXPECT_EQ(LogInterceptor::bufferedCount(), 2);
}

TEST_F(PrintRouteTest, ALoggedMessageOfSeveralLinesIsOneStampedLinePerLineOfText)
{
    // The newline at the end does not start a second, empty entry.
    logDebug(QStringLiteral("Pro Tools is running: 4242\n"));
    // Gives three lines: "names", "velto" without its carriage return, and "velto". The empty line
    // and the one of two spaces are left out.
    logDebug(QStringLiteral("names\nvelto\r\n\n  \nvelto\n"));
    // An empty text and one of blanks only write nothing at all, which leaves four lines from the
    // four calls.
    logDebug(QString());
    logDebug(QStringLiteral("  "));
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    const char *texts[] = {"Pro Tools is running: 4242", "names", "velto", "velto"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(FileLogger::isStamped(lines[i])) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral(" [DEBUG  ] [App] ") + QString::fromLatin1(texts[i])))
            << lines[i].toStdString();
    }
}

TEST_F(PrintRouteTest, UncaughtErrorIsOneEntryOneErrorLineAndNoConsole)
{
    reportUncaughtError(QStringLiteral("boom"), QStringLiteral("#0 somewhere"));
    EXPECT_TRUE(console.isEmpty());
    // The message and its stack count as one entry, although they take two lines in the file.
    EXPECT_EQ(LogInterceptor::bufferedCount(), 1);
    FileLogger::flush(); // the file is written off the GUI thread
    QFile f(FileLogger::folder() + u'/' + FileLogger::fileNameFor(QDate::currentDate()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Only the first line carries a stamp; the stack follows as it is. The file is searched as one
    // text because the entry spans lines.
    EXPECT_TRUE(text.contains(QStringLiteral(" [ERROR  ] [App] Uncaught error: boom\n#0 somewhere\n")));
}

TEST_F(PrintRouteTest, FailingUnawaitedTaskIsReportedOnceAndTheProgramGoesOn)
{
    // The sleep suspends the task, so the exception is thrown later from the event loop, when no
    // caller is left to catch it.
    auto failing = []() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        throw VeltoError(QStringLiteral("background loop failed"));
    };
    spawnGuarded(failing(), QStringLiteral("watchdog"));
    ASSERT_TRUE(test::waitUntil([] { return LogInterceptor::bufferedCount() == 1; }));
    // Later tasks still run.
    bool ran = false;
    auto next = [](bool &flag) -> QCoro::Task<void> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        flag = true;
    };
    spawnGuarded(next(ran), QStringLiteral("next"));
    EXPECT_TRUE(test::waitUntil([&] { return ran; }));
    FileLogger::flush(); // the file is written off the GUI thread
    QFile f(FileLogger::folder() + u'/' + FileLogger::fileNameFor(QDate::currentDate()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The name given to spawnGuarded stands where the stack would be, and a count of one rules out
    // a second report.
    EXPECT_EQ(text.count(QStringLiteral("Uncaught error: background loop failed\n#0 watchdog")), 1);
    EXPECT_TRUE(console.isEmpty());
}

TEST_F(PrintRouteTest, The401stLineSendsExactlyOneLogEventWith401Lines)
{
    test::FakeAnalyticsServer server;
    ASSERT_NE(server.start(), 0);
    auto client = std::make_shared<PostHogAnalyticsClient>();
    client->setup({QStringLiteral("phc_test"), server.baseUrl()});
    // The sink holds its own reference to the client, which therefore lives as long as the sink is
    // set.
    LogInterceptor::setSink([client](const QString &batch) { captureLogBatch(*client, batch); });

    for (int i = 1; i <= 400; ++i)
        logDebug(QStringLiteral("line %1").arg(i));
    // 400 lines only wait; the 401st completes the batch, is sent along with it and leaves the
    // buffer empty.
    EXPECT_EQ(LogInterceptor::bufferedCount(), 400);
    logDebug(QStringLiteral("line 401"));
    EXPECT_EQ(LogInterceptor::bufferedCount(), 0);

    ASSERT_TRUE(server.waitForEvents(QStringLiteral("log"), 1));
    logDebug(QStringLiteral("line 402"));
    QCoreApplication::processEvents();
    const QList<Json> events = server.eventsNamed(QStringLiteral("log"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]["api_key"], "phc_test");
    const QString text = json::stringOr(events[0]["properties"], "log");
    const QStringList entries = text.split(u'\n');
    ASSERT_EQ(entries.size(), 401);
    EXPECT_TRUE(entries[0].endsWith(QStringLiteral("] line 1")));
    EXPECT_TRUE(entries[400].endsWith(QStringLiteral("] line 401")));
    // "[YYYY-MM-DDTHH:MM:SS.mmm] " in front of the bare line
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\[\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}\] line 1$)"))
                    .match(entries[0])
                    .hasMatch())
        << entries[0].toStdString();
}

TEST_F(PrintRouteTest, FullBatchesGoToTheSinkAndAFailingOrMissingSinkCostsOnlyTheBatch)
{
    // No sink: the full batch is dropped and the buffer starts again.
    for (int i = 1; i <= LogInterceptor::kBatchSize; ++i)
        logDebug(QStringLiteral("dropped %1").arg(i));
    // The count is back at zero although nobody took the batch, so the buffer cannot grow without
    // end when no sink is set.
    EXPECT_EQ(LogInterceptor::bufferedCount(), 0);

    QStringList batches;
    bool failing = true;
    LogInterceptor::setSink([&](const QString &batch) {
        // Recorded before the throw, so the failed batch can be checked too.
        batches << batch;
        if (failing)
            throw std::runtime_error("sink down");
    });
    for (int i = 1; i <= 2 * LogInterceptor::kBatchSize; ++i) {
        logDebug(QStringLiteral("line %1").arg(i));
        if (i == LogInterceptor::kBatchSize)
            failing = false;
    }
    ASSERT_EQ(batches.size(), 2);
    // Entries are joined by newlines with none at the end, so 401 entries hold 400.
    EXPECT_EQ(batches[0].count(u'\n'), LogInterceptor::kBatchSize - 1);
    EXPECT_TRUE(batches[0].endsWith(QStringLiteral("] line 401")));
    EXPECT_TRUE(batches[1].endsWith(QStringLiteral("] line 802")));
    EXPECT_EQ(LogInterceptor::bufferedCount(), 0);
}

// A line printed on another thread is in the file at once; the remote
// buffer and the console sink get it on the GUI thread, in that thread's
// order, so a batch completed by it is handed over on the GUI thread too.
TEST_F(PrintRouteTest, LinesOfAnotherThreadReachTheRemoteBufferOnTheGuiThread)
{
    QStringList batches;
    QThread *sinkThread = nullptr;
    LogInterceptor::setSink([&](const QString &batch) {
        batches << batch;
        sinkThread = QThread::currentThread();
    });
    // One line short of a full batch, so the worker's first line is the one that completes it.
    for (int i = 1; i <= LogInterceptor::kBatchSize - 1; ++i)
        logDebug(QStringLiteral("gui %1").arg(i));
    console.clear();
    std::thread worker([] {
        for (int i = 1; i <= 3; ++i)
            printText(QStringLiteral("worker %1").arg(i));
    });
    worker.join();
    // Read before any event is processed: 400 lines of this thread and three of the worker are
    // already in the file.
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), LogInterceptor::kBatchSize + 2);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("[PRINT  ] [App] worker 3")));

    // Waiting runs the event loop, which delivers the worker's lines to this thread.
    ASSERT_TRUE(test::waitUntil([&] { return console.size() == 3; }));
    EXPECT_EQ(console, (QStringList{QStringLiteral("worker 1"), QStringLiteral("worker 2"), QStringLiteral("worker 3")}));
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(sinkThread, QThread::currentThread());
    const QStringList entries = batches[0].split(u'\n');
    ASSERT_EQ(entries.size(), LogInterceptor::kBatchSize);
    EXPECT_TRUE(entries[0].endsWith(QStringLiteral("] gui 1")));
    EXPECT_TRUE(entries.last().endsWith(QStringLiteral("] worker 1")));
    // "worker 1" went out with the batch, "worker 2" and "worker 3" wait for the next.
    EXPECT_EQ(LogInterceptor::bufferedCount(), 2);
}

// Without a console sink the bare lines go to standard output, written by
// the log's writer thread in the order of the prints.
TEST_F(PrintRouteTest, WithoutASinkTheBareLinesReachStandardOutputInOrder)
{
    resetConsoleSink();
    QTemporaryFile out;
    ASSERT_TRUE(out.open());
    // Empties what earlier output left in the stdio buffer, which would otherwise end up in the
    // temporary file.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    ::dup2(out.handle(), STDOUT_FILENO);
    logInfo(QStringLiteral("stamped line"));
    printText(QStringLiteral("plain one\nplain two"));
    // Waits for the writer thread to print the lines while descriptor 1 still points to the
    // temporary file.
    FileLogger::flush();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its position with the file, so after the writing it stands
    // at the end.
    out.seek(0);
    EXPECT_EQ(QString::fromUtf8(out.readAll()), QStringLiteral("stamped line\nplain one\nplain two\n"));
}

TEST(LogInterceptorTest, EntryCarriesIsoLocalTime)
{
    // The 5 ms must appear as ".005", and the time carries no zone or offset.
    const QDateTime t(QDate(2026, 12, 1), QTime(7, 8, 9, 5));
    EXPECT_EQ(LogInterceptor::entryFor(QStringLiteral("x"), t),
              QStringLiteral("[2026-12-01T07:08:09.005] x"));
}

} // namespace
