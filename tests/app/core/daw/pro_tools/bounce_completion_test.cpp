/*
 * Checks how the end of a bounce is recognised: by polling the screen for a countdown, by waiting
 * for the output file to stop growing, and by answering the MP3 prompt. A fake osascript hands out
 * scripted scan results, and the tests compare the outcome with the number of calls made and the
 * lines logged. The file checks use real files in a temporary folder. The delay pace is shortened
 * at the start of a timed test and set back to 1.0 at its end, since it outlives the test that
 * sets it.
 */
#include "core/daw/pro_tools/bounce_completion.h"
#include "core/daw/scripts/pro_tools_bounce_scripts.h"
#include "core/utils/delay.h"
#include "fakes/fake_tools.h"
#include "support/applescript_source.h"
#include "support/limit_floor.h"
#include "support/bounce_scan_answers.h"
#include "support/console_capture.h"
#include "support/run_task.h"
#include "support/stop_when.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

const QString kEscapeMark = QStringLiteral("key code 53");

// Appends, so a second call on the same path makes the file larger, and a count of 0 just creates
// an empty file.
void writeBytes(const QString &path, qint64 bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(bytes, 'x'));
}

TEST(BounceCompletionTest, RemainingTimeIsMinutesAndSecondsOrHoursMinutesAndSeconds)
{
    // The first time in the text wins, so "1:02:03 of 2:00:00" gives 3600 + 120 + 3 = 3723.
    // Seconds may have one digit: 12:5 is 720 + 5 = 725. A time of 0:00 is a value of 0, distinct
    // from no time at all.
    const struct {
        const char *text;
        std::optional<int> seconds;
    } cases[] = {
        {"Bouncing... Time Remaining 1:05", 65},
        {"Time Remaining 0:00:09", 9},
        {"Time Remaining 1:02:03 of 2:00:00", 3723},
        {"Remaining 12:5", 725},
        {"Bouncing to disk...", std::nullopt},
        {"", std::nullopt},
        {"Time Remaining 0:00", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseBounceRemainingSeconds(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

// The stop rules of the countdown watch, each over a scripted run of scans.
TEST(BounceCompletionTest, TheCountdownWatchStopsByItsRules)
{
    setDelayPace(0.01);
    const QString b15 = scanBouncing("0:15"), b40 = scanBouncing("0:40"), d = scanDone();
    // The expected scan counts follow from the lists: "short" is 2 seen + 3 missed = 5, "long" is
    // 1 + 12 = 13, and "back" is 1 + 2 missed + 1 seen again + 3 missed = 7. The countdown at the
    // end of "short" and "long" lies beyond the stop and must not be read.
    const struct {
        const char *name;
        QStringList scans;
        OnlineBounceEnd end;
        bool seen;
        int scansRun;
        bool finishedLine;
    } cases[] = {
        // Seen at 15 s, then three scans without: finished (and 2 s grace).
        {"short", {b15, b15, d, d, d, b15}, OnlineBounceEnd::finished, true, 5, true},
        // Seen at 40 s, then twelve scans without: over, without the line.
        {"long", {b40, d, d, d, d, d, d, d, d, d, d, d, d, b40}, OnlineBounceEnd::countdownLost, true, 13, false},
        // A countdown that comes back resets the misses.
        {"back", {b15, d, d, b15, d, d, d}, OnlineBounceEnd::finished, true, 7, true},
        // A text without a time is no countdown.
        {"no time", {scanBouncing("soon")}, OnlineBounceEnd::notFound, false, 21, false},
        // No bounce window at all: the 21st scan ends the watch.
        {"never", {d}, OnlineBounceEnd::notFound, false, 21, false},
        // A countdown of 0:00 is no countdown either.
        {"zero", {scanBouncing("0:00")}, OnlineBounceEnd::notFound, false, 21, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTools tools{{kOsascript}};
        tools.answerInTurn(kOsascript, {kBounceScanMark}, c.scans);
        ConsoleCapture console;
        const OnlineBounceWatch watch = runTask(awaitOnlineBounce(StopToken(), tools.runner));
        EXPECT_EQ(watch.end, c.end);
        EXPECT_EQ(watch.countdownSeen, c.seen);
        EXPECT_EQ(watch.scans, c.scansRun);
        // Pressing Escape would be one more osascript call, so equal counts also show that a watch
        // ending by itself does not stop the bounce.
        EXPECT_EQ(tools.callsOf(kOsascript).size(), c.scansRun);
        EXPECT_EQ(console.hasLineContaining("Online bounce finished (countdown reached ~0)"), c.finishedLine);
    }
    setDelayPace(1.0);
}

TEST(BounceCompletionTest, ACancelledWatchPressesEscapeAndAKilledScanIsAMiss)
{
    const LimitFloor floor; // aims at a limit
    setDelayPace(0.01);
    FakeTools tools{{kOsascript}};
    // The second scan outlives its 15 s limit (the floor of a paced limit
    // here) and is killed.
    Json slow;
    // The rule is written out as JSON because only its second response sleeps.
    slow["tool"] = "osascript";
    slow["contains"] = Json::array({kBounceScanMark.toStdString()});
    slow["responses"] = Json::array({Json{{"stderr", scanBouncing("0:30").toStdString()}},
                                     Json{{"stderr", scanBouncing("0:29").toStdString()}, {"sleepMs", 3 * kAimedFloorMs}},
                                     Json{{"stderr", scanBouncing("0:28").toStdString()}}});
    tools.addRule(slow);
    // Stopped once the third scan has started.
    const StopWhen afterThreeScans([&] { return tools.callsOf(kOsascript).size() >= 3; });
    ConsoleCapture console;
    const OnlineBounceWatch watch = runTask(awaitOnlineBounce(afterThreeScans.token(), tools.runner));
    EXPECT_EQ(watch.end, OnlineBounceEnd::cancelled);
    EXPECT_TRUE(watch.countdownSeen);
    EXPECT_TRUE(console.hasLineContaining("Online bounce cancelled — stopping Pro Tools bounce (Escape)"));
    const auto calls = tools.callsOf(kOsascript);
    // Three scans and then the Escape script, which has to be the last call.
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls.last().argv, QStringList({"-e", scripts::stopBounceScript()}));
    // The log names the unscaled limit, although the paced one was much shorter.
    EXPECT_TRUE(console.hasLineContaining("osascript timed out after 15s"));
    setDelayPace(1.0);
}

TEST(BounceCompletionTest, MatchingSizeCountsPlainFilesStartingWithThePrefix)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("Mix.wav"), 100);
    writeBytes(dir.filePath("Mix 2.wav"), 50);
    writeBytes(dir.filePath("Other.wav"), 7);
    QDir(dir.path()).mkdir("Mix folder");
    writeBytes(dir.filePath("Mix folder/Mix.wav"), 1000);
    // 100 + 50 = 150. "Mix folder" matches the prefix but is not a file, and the 1000 bytes inside
    // it are not counted because subfolders are not searched.
    EXPECT_EQ(matchingSize(dir.path(), "Mix"), 150);
    EXPECT_EQ(matchingSize(dir.path(), "Nothing"), 0);
    // A folder that does not exist counts as 0 and is not an error.
    EXPECT_EQ(matchingSize(dir.filePath("missing"), "Mix"), 0);
}

TEST(BounceCompletionTest, AFileGrownByATimerIsStableAfterThreeEqualReadings)
{
    setDelayPace(0.05); // readings every 15 ms
    QTemporaryDir dir;
    const QString path = dir.filePath("base_print.wav");
    writeBytes(path, 10);
    // Grows every 10 ms for 2 s (scaled: 100 ms), then stays.
    int grown = 0;
    QTimer timer;
    timer.setInterval(10);
    // The timer runs in real milliseconds, not paced ones, and fires only while runTask keeps the
    // event loop going.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Ten ticks add 10 bytes each, taking the file from 10 to 110 bytes; the eleventh only
        // stops the timer, so grown can end at 11.
        if (++grown > 10)
            timer.stop();
        else
            writeBytes(path, 10);
    });
    timer.start();
    EXPECT_TRUE(runTask(waitForBounceFileStable(dir.path(), "base_print")));
    EXPECT_GE(grown, 10) << "stable only once the growth ended";

    // Empty files and missing ones never are: false after 27 readings.
    writeBytes(dir.filePath("empty.wav"), 0);
    // A size of 0 stays equal from reading to reading, yet must not pass as stable, or a bounce
    // that has written nothing would count as finished.
    EXPECT_FALSE(runTask(waitForBounceFileStable(dir.path(), "empty")));
    EXPECT_FALSE(runTask(waitForBounceFileStable(dir.path(), "missing", 900)));
    setDelayPace(1.0);
}

TEST(BounceCompletionTest, TheMp3PromptWatcherAnswersInOrderAndNeverFails)
{
    const AppleScriptSource source = splitAppleScript(scripts::buildConfirmMp3MetadataScript());
    const qsizetype ok = source.literals.indexOf("OK"), doneAt = source.literals.indexOf("Done"),
                    exportAt = source.literals.indexOf("Export");
    // indexOf returns -1 for a missing literal. With ok at 0 or more, the two comparisons below
    // also prove that "Done" and "Export" are present.
    ASSERT_GE(ok, 0);
    EXPECT_LT(ok, doneAt);
    EXPECT_LT(doneAt, exportAt);
    EXPECT_TRUE(source.literals.contains("AXDialog"));
    EXPECT_TRUE(source.code.contains("keystroke return"));
    EXPECT_TRUE(source.code.contains("30.0"));
    EXPECT_TRUE(source.code.contains("delay 0.3"));

    FakeTools tools{{kOsascript}};
    // The script fails here, yet the task still has to complete: the error is logged, and the
    // single call checked below shows there is no retry.
    tools.answer(kOsascript, {"AXDialog"}, {}, "execution error: not allowed (-1743)", 1);
    ConsoleCapture console;
    runTask(confirmMp3MetadataDialog(tools.runner));
    EXPECT_TRUE(console.hasLineContaining("MP3 metadata auto-confirm AppleScript error: execution error: not allowed (-1743)"));
    ASSERT_EQ(tools.callsOf(kOsascript).size(), 1);
    EXPECT_EQ(tools.callsOf(kOsascript)[0].argv, QStringList({"-e", scripts::buildConfirmMp3MetadataScript()}));
}

TEST(BounceCompletionTest, TheScanSkipsEditAndMixWindowsAndReportsWithItsMarkers)
{
    const AppleScriptSource source = splitAppleScript(scripts::bounceScanScript());
    for (const char *literal : {"Edit:", "Mix:", "Bouncing", "Time Remaining", "@@@BOUNCING@@@", "@@@DONE@@@", " "})
        EXPECT_TRUE(source.literals.contains(literal)) << literal;
    // In the split source, <str> stands where a string literal was. Both tests are joined with
    // "and", so a window is passed over if its name holds either of the two texts.
    EXPECT_TRUE(source.code.contains("does not contain <str> and wName does not contain <str>"));
    EXPECT_TRUE(source.code.contains("groups of w"));
    EXPECT_TRUE(source.code.contains("tell process <str>"));
}

} // namespace
} // namespace velto::test
