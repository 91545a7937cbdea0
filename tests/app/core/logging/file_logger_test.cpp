/*
 * Drives the static FileLogger through the life of a daily log file: start-up with a banner,
 * stamping, change of day, failed opens, crashes and deletion of old files. Its state is shared by
 * the process, so the fixture resets it around each test and replaces its clock by a variable the
 * tests move by hand. Lines are queued by the caller and written by another thread, so a test
 * flushes before it reads the file. The crash tests log in a forked child, and the parent then
 * reads what the child left behind.
 */
#include "core/logging/file_logger.h"
#include "core/logging/log.h"

#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace velto;

namespace {

class FileLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileLogger::reset();
        // The single-digit month, day, hour, minute and second and the 42 ms make missing zero
        // padding show up in the expected stamps.
        now = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3, 42));
        // The clock reads the member at each call, so assigning to now moves the logger's time. It
        // captures this, which is why TearDown has to take it out before the fixture is destroyed.
        FileLogger::setClock([this] { return now; });
    }
    void TearDown() override
    {
        FileLogger::reset();
        FileLogger::setClock(nullptr);
    }
    QString logFolder() const { return home.path() + QStringLiteral("/Library/Logs/Velto"); }
    // An unreadable file gives an empty list, so the size checks in the tests also catch a file
    // that was never made.
    QStringList fileLines(const QDate &date) const
    {
        FileLogger::flush();
        QFile f(logFolder() + u'/' + FileLogger::fileNameFor(date));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        // Each line ends in a newline, so "a\nb\n" splits into "a", "b" and an empty string. Only
        // that last piece is dropped; an empty line in the middle still counts.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    test::TempHome home;
    QDateTime now;
};

TEST_F(FileLoggerTest, FormatsTheLineWithStampLevelAndTag)
{
    // The level is padded to seven characters inside the brackets, "INFO" with three spaces and
    // "DEBUG" with two, so the texts line up in the file.
    EXPECT_EQ(FileLogger::format(QStringLiteral("text"), LogLevel::info),
              QStringLiteral("2026-03-07 09:05:03.042 [INFO   ] [App] text"));
    EXPECT_EQ(FileLogger::format(QStringLiteral("x"), LogLevel::debug),
              QStringLiteral("2026-03-07 09:05:03.042 [DEBUG  ] [App] x"));
    EXPECT_EQ(FileLogger::format(QStringLiteral("x"), LogLevel::error),
              QStringLiteral("2026-03-07 09:05:03.042 [ERROR  ] [App] x"));
    EXPECT_EQ(logLevelText(LogLevel::info), QStringLiteral("LogLevel.info"));
}

TEST_F(FileLoggerTest, InitCreatesTodaysFileWithTheBanner)
{
    FileLogger::init();
    EXPECT_EQ(FileLogger::folder(), logFolder());
    const QStringList lines = fileLines(now.date());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("2026-03-07 09:05:03.042 [INFO   ] [App] "
                                       "════════ Velto! session started ════════"));
    // The name is spelled out here because fileLines asks fileNameFor for it and would agree with
    // any change of the pattern.
    EXPECT_TRUE(QFile::exists(logFolder() + QStringLiteral("/debug-logs-2026-03-07.log")));
}

// The folder is made by the writer: where it cannot be (a file stands in
// the way), the file log is off and says so by an empty folder.
TEST_F(FileLoggerTest, WhereTheFolderCannotBeMadeTheFileLogIsOff)
{
    // A plain file named Library makes it impossible to create Library/Logs/Velto below it.
    QFile blocker(home.path() + QStringLiteral("/Library"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileLogger::init();
    FileLogger::write(QStringLiteral("nowhere to go"));
    // The writer thread is the one that finds out the folder cannot be made, so folder() is asked
    // only after the flush.
    FileLogger::flush();
    EXPECT_TRUE(FileLogger::folder().isEmpty());
    EXPECT_FALSE(QFileInfo(logFolder()).exists());
    // A home where it can be made turns it on again.
    QFile::remove(home.path() + QStringLiteral("/Library"));
    FileLogger::reset();
    FileLogger::init();
    // The single line is the banner of the second init; the line written while the log was off is
    // not kept for later.
    EXPECT_EQ(fileLines(now.date()).size(), 1);
    EXPECT_EQ(FileLogger::folder(), logFolder());
}

TEST_F(FileLoggerTest, WithoutHomeTheFileLogStaysOff)
{
    qunsetenv("HOME");
    FileLogger::init();
    // Checked without a flush: with no HOME the folder is already empty when init returns.
    EXPECT_TRUE(FileLogger::folder().isEmpty());
    FileLogger::write(QStringLiteral("nothing happens")); // must not throw
}

TEST_F(FileLoggerTest, StampedLinesAreWrittenUnchangedOthersGetAPrintStamp)
{
    FileLogger::init();
    const QString stamped = QStringLiteral("2025-01-01 00:00:00.000 [DEBUG  ] [App] old stamp");
    FileLogger::write(stamped);
    now = now.addMSecs(500); // the PRINT stamp carries the time of the write
    FileLogger::write(QStringLiteral("plain print"));
    // A stamp counts only at the very start of the line. From its second character on this text is
    // a complete stamp, so a search that was not anchored would take it for one.
    FileLogger::write(QStringLiteral("12026-01-01 00:00:00.000 [INFO   ] [App] five-digit year"));
    // A date and time alone are no stamp; the bracketed level and tag have to follow.
    FileLogger::write(QStringLiteral("2026-01-01 00:00:00.000 no bracket"));
    const QStringList lines = fileLines(now.date());
    // The banner and the four writes.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], stamped);
    EXPECT_EQ(lines[2], QStringLiteral("2026-03-07 09:05:03.542 [PRINT  ] [App] plain print"));
    EXPECT_EQ(lines[3], QStringLiteral("2026-03-07 09:05:03.542 [PRINT  ] [App] 12026-01-01 "
                                       "00:00:00.000 [INFO   ] [App] five-digit year"));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("[PRINT  ] [App] 2026-01-01 00:00:00.000 no bracket")));
}

TEST_F(FileLoggerTest, StripFormatRemovesOnlyAWholeStamp)
{
    struct Case {
        QString line;
        QString expected;
    };
    // The level may be any length but must be upper case, and the tag may be any text with spaces.
    // Stripping ends at the tag's bracket, so the later "[b]" in the text stays. A line without a
    // whole stamp comes back as it was.
    const Case cases[] = {
        {QStringLiteral("2026-03-07 09:05:03.042 [INFO   ] [App] hello"), QStringLiteral("hello")},
        {QStringLiteral("2026-03-07 09:05:03.042 [PRINT  ] [App] a [b] c"), QStringLiteral("a [b] c")},
        {QStringLiteral("2026-03-07 09:05:03.042 [X] [Other tag] x"), QStringLiteral("x")},
        {QStringLiteral("[INFO   ] [App] no date"), QStringLiteral("[INFO   ] [App] no date")},
        {QStringLiteral("2026-03-07 09:05:03.042 [info] [App] lower"),
         QStringLiteral("2026-03-07 09:05:03.042 [info] [App] lower")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileLogger::stripFormat(c.line), c.expected) << c.line.toStdString();
}

TEST_F(FileLoggerTest, SwitchesFileWhenTheDateChanges)
{
    FileLogger::init();
    const QDate first = now.date();
    // One second past midnight on 8 March. The next line has to pick its file by the clock,
    // without another init.
    now = QDateTime(first.addDays(1), QTime(0, 0, 1));
    logDebug(QStringLiteral("after midnight"));
    EXPECT_EQ(fileLines(first).size(), 1); // banner only, not repeated
    const QStringList next = fileLines(first.addDays(1));
    // The new day's file starts with the logged line itself; the banner belongs to init and not to
    // the opening of a file.
    ASSERT_EQ(next.size(), 1);
    EXPECT_TRUE(next[0].endsWith(QStringLiteral("[DEBUG  ] [App] after midnight")));
}

TEST_F(FileLoggerTest, AFailedOpenIsRetriedOnALaterWriteAtMostOnceASecond)
{
    QDir().mkpath(logFolder());
    // A folder in place of today's file makes the open fail.
    const QString blocker = logFolder() + u'/' + FileLogger::fileNameFor(now.date());
    ASSERT_TRUE(QDir().mkpath(blocker));
    FileLogger::init();
    FileLogger::write(QStringLiteral("lost"));
    FileLogger::flush(); // the writer has tried to open the file
    // With the blocker gone an open would succeed, so from here on only the waiting time can keep
    // a line out of the file.
    ASSERT_TRUE(QDir(blocker).removeRecursively());

    now = now.addMSecs(400);
    FileLogger::write(QStringLiteral("too soon, still lost"));
    FileLogger::flush();
    // The clock is 400 ms past the failed open, so no new attempt is made and the file is not even
    // created.
    EXPECT_FALSE(QFile::exists(blocker));

    // Now 1100 ms after the failed open but only 700 ms after the skipped write. The line is kept
    // only if the wait is counted from the attempt and a skipped write does not start it again.
    now = now.addMSecs(700);
    FileLogger::write(QStringLiteral("kept"));
    const QStringList lines = fileLines(now.date());
    // The banner was lost with the first failed open and is not written afterwards.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("kept")));
}

// The lines of the calls that returned reach the file when the program
// ends, normally or by a crash, although the writer had not written them.
TEST_F(FileLoggerTest, QueuedLinesReachTheFileAtTheEndAndOnACrash)
{
    // The fast style forks without starting the test program anew, so the child keeps this
    // fixture's home folder and clock and the parent can find its file.
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct {
        const char *name;
        void (*end)();
    } ends[] = {{"exit", [] { std::exit(0); }},
                {"abort", [] { std::abort(); }},
#ifndef __SANITIZE_ADDRESS__ // the address sanitizer reports a segfault itself
                {"segfault", [] { std::raise(SIGSEGV); }},
#endif
                {"terminated", [] { std::raise(SIGTERM); }},
                {"terminate", [] { std::terminate(); }},
                {"abort on another thread", [] { std::thread([] { std::abort(); }).join(); }}};
    // The forks happen while this process's writer thread runs: a child has
    // only the forking thread, starts a writer of its own and never waits
    // for (or on the locks of) the one it was forked from.
    FileLogger::init();
    FileLogger::write(QStringLiteral("before the forks"));
    // Makes sure the writer thread is really running and has done work before the first fork.
    FileLogger::flush();
    // The lines wait behind a writer held back, or behind one whose start
    // was handed to start-up (which runs it after the first frame) and has
    // not run yet; a flush starts that one.
    std::vector<std::pair<const char *, void (*)()>> waits = {
        {"held", [] {
             FileLogger::init();
             FileLogger::holdWritesForTests(true);
         }},
        {"not started", [] { FileLogger::init([](std::function<void()>) {}); }}};
    // Each way of waiting is combined with each ending. The "not started" init is given a function
    // that drops the work it receives, so the writer's start never comes from there.
    for (const auto &[waitName, wait] : waits) {
        std::vector<std::pair<const char *, void (*)()>> endings;
        for (const auto &e : ends)
            endings.emplace_back(e.name, e.end);
        // _Exit runs no exit handlers, so here the lines can only have been written by the flush,
        // which has to start the writer itself.
        if (std::string(waitName) == "not started")
            endings.emplace_back("flush, then an end that writes nothing", [] {
                FileLogger::flush();
                std::_Exit(0);
            });
        for (const auto &[endName, end] : endings) {
            SCOPED_TRACE(std::string(waitName) + ", " + endName);
            // The parent lets go of its logger and removes the file before each fork; otherwise
            // the lines of earlier rounds would add to the 501 expected.
            FileLogger::reset();
            QFile::remove(logFolder() + u'/' + FileLogger::fileNameFor(now.date()));
            // Any exit status is accepted, since the endings differ. The "logged" on standard
            // error shows that the child got through all its writes and did not die before them.
            EXPECT_EXIT(
                {
                    wait();
                    for (int i = 0; i < 500; ++i)
                        logDebug(QStringLiteral("line %1").arg(i));
                    std::fputs("logged\n", stderr);
                    end();
                },
                [](int) { return true; }, "logged");
            const QStringList lines = fileLines(now.date());
            ASSERT_EQ(lines.size(), 501); // the banner and every line
            EXPECT_TRUE(lines.last().endsWith(QStringLiteral("line 499")));
        }
    }
}

// Lines written by several threads, each after the one before it had
// returned, keep that order in the file; lines that race keep the order of
// each thread's own calls, and none is lost.
TEST_F(FileLoggerTest, LinesFromSeveralThreadsKeepTheOrderOfTheirCalls)
{
    FileLogger::init();
    constexpr int kThreads = 4;
    constexpr int kTurns = 400;
    // The number of the next line to write, passed round like a baton. Thread t may write only
    // when turn % 4 equals t, so turn 5 belongs to thread 1.
    std::atomic<int> turn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&turn, t] {
            for (int k = turn.load(); k < kTurns; k = turn.load()) {
                if (k % kThreads != t) {
                    std::this_thread::yield();
                    continue;
                }
                FileLogger::write(QStringLiteral("turn %1").arg(k));
                // Stored only after write has returned, so each write begins after the one before
                // it has ended. Storing it earlier would let two calls overlap and leave their
                // order open.
                turn.store(k + 1);
            }
        });
    for (auto &thread : threads)
        thread.join();
    QStringList lines = fileLines(now.date()).mid(1);
    ASSERT_EQ(lines.size(), kTurns);
    for (int k = 0; k < kTurns; ++k)
        ASSERT_TRUE(lines[k].endsWith(QStringLiteral("[PRINT  ] [App] turn %1").arg(k))) << lines[k].toStdString();

    // Now nothing holds the threads back: four of them and the test's own thread, as number 4,
    // write 3000 lines each at once, 15000 in all.
    constexpr int kEach = 3000;
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                FileLogger::write(QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
    for (int i = 0; i < kEach; ++i)
        FileLogger::write(QStringLiteral("thread %1 line %2").arg(kThreads).arg(i));
    for (auto &thread : threads)
        thread.join();
    // Skips the banner and the 400 lines of the first part.
    lines = fileLines(now.date()).mid(1 + kTurns);
    ASSERT_EQ(lines.size(), (kThreads + 1) * kEach);
    // The line number expected next from each thread.
    std::vector<int> next(kThreads + 1, 0);
    const QRegularExpression shape(QStringLiteral(R"(thread (\d+) line (\d+)$)"));
    for (const QString &line : lines) {
        const auto m = shape.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        const int t = m.captured(1).toInt();
        ASSERT_EQ(m.captured(2).toInt(), next[t]) << line.toStdString();
        ++next[t];
    }
}

// A crash while the writer is held: the lines of several threads, written
// in turn, reach the file in their order.
TEST_F(FileLoggerTest, AtACrashTheLinesOfSeveralThreadsAreWrittenInOrder)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QFile::remove(logFolder() + u'/' + FileLogger::fileNameFor(now.date()));
    EXPECT_EXIT(
        {
            FileLogger::init();
            FileLogger::holdWritesForTests(true);
            std::atomic<int> turn{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < 3; ++t)
                threads.emplace_back([&turn, t] {
                    // The same passing of turns as above, among three threads, so the order of the
                    // 300 calls is fixed although the writer is held and writes none of them
                    // before the abort.
                    for (int k = turn.load(); k < 300; k = turn.load()) {
                        if (k % 3 == t) {
                            FileLogger::write(QStringLiteral("turn %1").arg(k));
                            turn.store(k + 1);
                        } else {
                            std::this_thread::yield();
                        }
                    }
                });
            for (auto &thread : threads)
                thread.join();
            std::fputs("logged\n", stderr);
            std::abort();
        },
        [](int) { return true; }, "logged");
    const QStringList lines = fileLines(now.date());
    // The banner comes first, so turn k is found at index k + 1.
    ASSERT_EQ(lines.size(), 301);
    for (int k = 0; k < 300; ++k)
        ASSERT_TRUE(lines[k + 1].endsWith(QStringLiteral("turn %1").arg(k))) << lines[k + 1].toStdString();
}

TEST_F(FileLoggerTest, PruningDeletesOnlyOldLogFilesOfThePattern)
{
    const QString folder = logFolder();
    QDir().mkpath(folder + QStringLiteral("/sub"));
    auto make = [&](const QString &name, int ageDays) {
        QFile f(folder + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Opened a second time to set the date: text still buffered from the first opening would
        // renew the modification time when it was written out.
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-ageDays),
                                  QFileDevice::FileModificationTime));
    };
    FileLogger::setClock(nullptr); // modification times are real ones
    // The name's date does not count, only the modification time.
    make(QStringLiteral("debug-logs-2099-01-01.log"), 31);
    // With 31 days deleted and 29 kept, the two files enclose the age limit, and their names point
    // the opposite way.
    make(QStringLiteral("debug-logs-1999-01-01.log"), 29);
    // The next three are far too old but must stay: another prefix, another extension, and a
    // matching name in a subfolder, which the pruning does not enter.
    make(QStringLiteral("other-2000-01-01.log"), 400);
    make(QStringLiteral("debug-logs-2000-01-01.txt"), 400);
    make(QStringLiteral("sub/debug-logs-2000-01-01.log"), 400);

    FileLogger::init();
    QCoreApplication::processEvents(); // the pruning runs after init returns
    FileLogger::flush();                // and the writer opens today's file

    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/debug-logs-2099-01-01.log")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/debug-logs-1999-01-01.log")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/other-2000-01-01.log")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/debug-logs-2000-01-01.txt")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/sub/debug-logs-2000-01-01.log")));
    EXPECT_TRUE(QFile::exists(folder + u'/' + FileLogger::fileNameFor(QDate::currentDate())));
}

} // namespace

namespace {

TEST_F(FileLoggerTest, OldFilesGoOnlyWhenTheHandedPruningRuns)
{
    QDir().mkpath(logFolder());
    const QString old = logFolder() + QStringLiteral("/debug-logs-2026-01-01.log");
    const QString recent = logFolder() + QStringLiteral("/debug-logs-2026-03-01.log");
    for (const QString &path : {old, recent}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("line\n");
        f.close();
    }
    {
        // The ages are counted from the faked clock: 40 days before 7 March is past the limit, 6
        // days is not.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addDays(-40), QFileDevice::FileModificationTime));
    }
    {
        QFile f(recent);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addDays(-6), QFileDevice::FileModificationTime));
    }
    std::vector<std::function<void()>> handed;
    // Stores the work and runs none of it, so the test decides when the writer starts and when the
    // old files go.
    FileLogger::init([&handed](std::function<void()> work) { handed.push_back(std::move(work)); });
    // The writer's start is handed over at once, the pruning once the event
    // loop runs; neither is run.
    QElapsedTimer waited;
    waited.start();
    // The pruning is handed over from the event loop, so events have to be processed; after five
    // seconds the loop gives up and the size check fails.
    while (handed.size() < 2 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(QFile::exists(old));
    // Run in the order of handing over, the writer's start before the pruning.
    for (const auto &work : handed)
        work();
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(recent));
}

} // namespace
