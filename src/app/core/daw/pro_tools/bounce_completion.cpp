/*
 * Decides when a Pro Tools bounce has ended and whether it wrote anything. A real-time bounce is
 * followed by scanning for its countdown, where the last reading seen decides how long an absence
 * must last to count as the end. Written files are judged against a snapshot of the folder: it has
 * to be read before the bounce starts, and then only new or changed files add to the size that
 * must settle. Scripts run through the caller's runner, and the waits are coroutine delays.
 */
#include "core/daw/pro_tools/bounce_completion.h"

#include "core/daw/scripts/pro_tools_bounce_scripts.h"
#include "core/logging/log.h"
#include "core/services/applescript_runner.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>

namespace velto {

namespace {

constexpr int kScanPauseMs = 1'000;
constexpr int kFinishedGraceMs = 2'000;
// A countdown last read at this many seconds or less has run out when it
// stays away for kMissesWhenShort scans; a higher one after kMissesWhenLong.
constexpr int kShortCountdownSeconds = 20;
constexpr int kMissesWhenShort = 3;
constexpr int kMissesWhenLong = 12;
// Scans without any countdown before the watch gives up.
constexpr int kScansWithoutCountdown = 20;

// Only the text after the last marker is searched, so times shown earlier in the scan are not
// taken for the countdown.
std::optional<int> remainingSecondsOf(const QString &scanText)
{
    const QString marker = QString::fromUtf16(scripts::kBouncingMarker);
    const qsizetype at = scanText.lastIndexOf(marker);
    if (at < 0)
        return std::nullopt;
    return parseBounceRemainingSeconds(scanText.mid(at + marker.size()));
}

} // namespace

std::optional<int> parseBounceRemainingSeconds(const QString &text)
{
    static const QRegularExpression time(QStringLiteral(R"((\d+):(\d{1,2})(?::(\d{1,2}))?)"));
    const QRegularExpressionMatch m = time.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int first = m.captured(1).toInt();
    const int second = m.captured(2).toInt();
    // The third group tells the two forms apart: "1:05" is 65 seconds, "1:02:03" is 3723.
    if (m.captured(3).isEmpty())
        return first * 60 + second;
    return first * 3600 + second * 60 + m.captured(3).toInt();
}

QCoro::Task<void> stopProToolsBounce(ProcessRunner &runner)
{
    // The script's result is dropped, so the caller does not learn whether the bounce really
    // stopped.
    co_await runScriptBounded(scripts::stopBounceScript(), std::chrono::milliseconds(kStopBounceLimitMs), runner);
}

QCoro::Task<OnlineBounceWatch> awaitOnlineBounce(StopToken stop, ProcessRunner &runner)
{
    QElapsedTimer clock;
    clock.start();
    OnlineBounceWatch watch;
    int misses = 0;
    std::optional<int> lastRemaining;
    const QString scan = scripts::bounceScanScript();
    for (;;) {
        // A stop is looked at only here, so a request made during a scan or pause takes effect
        // once that has ended.
        if (stop.stop_requested()) {
            logDebug(QStringLiteral("Online bounce cancelled — stopping Pro Tools bounce (Escape)"));
            co_await stopProToolsBounce(runner);
            watch.end = OnlineBounceEnd::cancelled;
            co_return watch;
        }
        const std::optional<ScriptResult> run =
            co_await runScriptBounded(scan, std::chrono::milliseconds(kBounceScanLimitMs), runner);
        // A scan that gave no result is read as empty text and so counts as one without a
        // countdown.
        const std::optional<int> remaining = remainingSecondsOf(run ? run->stderrText : QString());

        // A reading of 0:00 is treated like an absent countdown, so a window left standing at zero
        // still leads to the end.
        if (remaining && *remaining >= 1) {
            co_await delay(kScanPauseMs);
            // Misses must come in a row; a single failed scan in mid-bounce is forgotten at the
            // next reading.
            misses = 0;
            watch.countdownSeen = true;
            lastRemaining = remaining;
        } else if (watch.countdownSeen) {
            ++misses;
            // After a last reading of 0:15, three misses mean finished. After 0:45 the same three
            // mean nothing yet, and twelve end the watch as lost.
            const bool shortCountdown = lastRemaining && *lastRemaining <= kShortCountdownSeconds;
            if (shortCountdown && misses >= kMissesWhenShort) {
                logDebug(QStringLiteral("Online bounce finished (countdown reached ~0)"));
                co_await delay(kFinishedGraceMs);
                watch.end = OnlineBounceEnd::finished;
                // Returning here skips the increment at the foot of the loop, so the current scan
                // is counted by hand.
                ++watch.scans;
                co_return watch;
            }
            if (!shortCountdown && misses >= kMissesWhenLong) {
                watch.end = OnlineBounceEnd::countdownLost;
                ++watch.scans;
                co_return watch;
            }
            // Before the first countdown, scans holds the number of earlier scans, so the limit of
            // 20 is met during the 21st.
            co_await delay(kScanPauseMs);
        } else if (watch.scans >= kScansWithoutCountdown) {
            watch.end = OnlineBounceEnd::notFound;
            ++watch.scans;
            co_return watch;
        } else {
            co_await delay(kScanPauseMs);
        }
        ++watch.scans;
        // Checked after the scan has been judged, so a bounce found finished in the last round is
        // still reported as finished.
        if (clock.elapsed() >= pacedMs(kOnlineBounceLimitMs)) {
            watch.end = OnlineBounceEnd::timeLimit;
            co_return watch;
        }
    }
}

// Against a folder state that knew no file, every matching file counts.
qint64 matchingSize(const QString &folder, const QString &prefix)
{
    return BounceFolderState().changedSize(folder, prefix);
}

QString folderPath(const QString &folder)
{
    QString out = folder;
    // Repeated slashes go too: "/a/b//" becomes "/a/b". The size check keeps "/" from becoming
    // empty.
    while (out.size() > 1 && out.endsWith(u'/'))
        out.chop(1);
    return out;
}

BounceFolderState::Entry BounceFolderState::entryOf(const QFileInfo &file)
{
    // The metadata change time also shows up a file rewritten with the same size and its
    // modification time set back. It moves on a mere change of permissions as well, which then
    // counts as a change.
    return Entry{std::max<qint64>(file.size(), 0), file.lastModified().toMSecsSinceEpoch(),
                 file.metadataChangeTime().toMSecsSinceEpoch()};
}

BounceFolderState BounceFolderState::read(const QString &folder, const QString &prefix)
{
    BounceFolderState state;
    const QDir dir(folder);
    // A missing folder gives an empty state, so whatever appears there later counts as new.
    if (!dir.exists())
        return state;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files)
        if (file.fileName().startsWith(prefix))
            state.m_files.insert(file.fileName(), entryOf(file));
    return state;
}

bool BounceFolderState::isNewOrChanged(const QString &path) const
{
    const QFileInfo file(path);
    if (!file.isFile() || file.size() <= 0)
        return false;
    // Entries are keyed by bare file name, so the path must lie in the folder the state was read
    // from. A file that did not match the prefix then is unknown here and counts as new.
    const auto it = m_files.constFind(file.fileName());
    return it == m_files.cend() || !(*it == entryOf(file));
}

qint64 BounceFolderState::changedSize(const QString &folder, const QString &prefix) const
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    qint64 total = 0;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        if (!file.fileName().startsWith(prefix))
            continue;
        const auto it = m_files.constFind(file.fileName());
        // With an unchanged "Mix.wav" of 100 bytes and a new "Mix-2.wav" of 40, the total is 40.
        if (it == m_files.cend() || !(*it == entryOf(file)))
            total += std::max<qint64>(file.size(), 0);
    }
    return total;
}

// The parameters are taken by value because the coroutine goes on using them after it has been
// suspended, when the caller's own may be gone.
QCoro::Task<bool> waitForBounceFileStable(QString folder, QString prefix, int timeoutMs, BounceFolderState before)
{
    // Rounded up: 8000 ms at 300 ms a reading gives 27 readings.
    const int readings = (timeoutMs + kBounceStableReadingMs - 1) / kBounceStableReadingMs;
    // The readings are paced; the limit keeps its floor, so that a quick pace
    // does not give up before a slow writer has begun.
    QElapsedTimer waited;
    waited.start();
    const qint64 limitMs = pacedLimitMs(timeoutMs);
    SizeSettling settling;
    // Gives up only when both the readings are used up and the time limit has passed.
    for (int i = 0; i < readings || waited.elapsed() < limitMs; ++i) {
        // Readings of 0, 500, 800, 800, 800 settle at the fifth. A total of 0 never settles, so a
        // bounce that wrote nothing runs into the time-out.
        if (settling.add(before.changedSize(folder, prefix)))
            co_return true;
        co_await delay(kBounceStableReadingMs);
    }
    co_return false;
}

QCoro::Task<void> confirmMp3MetadataDialog(ProcessRunner &runner)
{
    try {
        const ScriptResult result = co_await runScript(scripts::buildConfirmMp3MetadataScript(), runner);
        // A failing script and an exception are both only logged, so the caller cannot tell an
        // answered prompt from one that was not.
        if (result.exitCode != 0)
            logDebug(QStringLiteral("MP3 metadata auto-confirm AppleScript error: ") + result.stderrText);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("MP3 metadata auto-confirm failed: ") + errorText(e));
    }
}

} // namespace velto
