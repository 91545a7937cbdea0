#pragma once

// Knowing when a Pro Tools bounce is over: the watch of a real-time bounce's
// countdown window, the wait until the bounced file stops growing, and the
// answer to the metadata prompt of an MP3 bounce.

#include "core/utils/stop_token.h"

#include <QHash>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class QFileInfo;

namespace velto {

class ProcessRunner;

// How the watch of a real-time bounce ended.
enum class OnlineBounceEnd {
    finished,      // the countdown ran out and stayed away
    countdownLost, // a countdown above 20 s vanished for 12 scans
    notFound,      // no countdown in the first 21 scans
    cancelled,     // the user cancelled; Escape was sent to Pro Tools
    timeLimit,     // 7200 s passed
};

struct OnlineBounceWatch {
    OnlineBounceEnd end = OnlineBounceEnd::notFound;
    bool countdownSeen = false;
    int scans = 0;
};

inline constexpr int kOnlineBounceLimitMs = 7'200'000;
inline constexpr int kBounceScanLimitMs = 15'000;
inline constexpr int kStopBounceLimitMs = 10'000;
inline constexpr int kBounceStableReadingMs = 300;
inline constexpr int kDefaultBounceStableTimeoutMs = 8'000;

// Scans Pro Tools' windows once a second for the bounce countdown until it
// has run out (3 scans without it after a last reading of 20 s or less, then
// 2 s more), has vanished (12 scans without it after a higher reading),
// never showed (21 scans), a stop was requested (Escape is sent) or 7200 s
// passed.
QCoro::Task<OnlineBounceWatch> awaitOnlineBounce(StopToken stop, ProcessRunner &runner);

// Presses Escape in Pro Tools (at most 10 s).
QCoro::Task<void> stopProToolsBounce(ProcessRunner &runner);

// Whole seconds of the first "m:ss" or "h:mm:ss" in the text; none without.
std::optional<int> parseBounceRemainingSeconds(const QString &text);

// Bytes of the plain files directly in `folder` whose names start with
// `prefix`; 0 when the folder is missing or unreadable.
qint64 matchingSize(const QString &folder, const QString &prefix);

// A chosen folder's path without the "/" at its end ("/" itself stays
// "/"), so a folder chosen as "/a/b/" names its bounces "/a/b/name", never
// "/a/b//name".
QString folderPath(const QString &folder);

// The plain files directly in a folder whose names start with a prefix, as
// they were when a bounce began. A bounce counts as written only through a
// file that is new or changed since: a file of the same name left from an
// earlier export proves nothing. A default-made state holds no file, so
// every file counts.
class BounceFolderState {
public:
    BounceFolderState() = default;
    static BounceFolderState read(const QString &folder, const QString &prefix);

    // True when the file holds something and was not there, or has another
    // size or modification time now.
    bool isNewOrChanged(const QString &path) const;
    // Bytes of the matching files now in the folder that are new or changed.
    qint64 changedSize(const QString &folder, const QString &prefix) const;

private:
    struct Entry {
        qint64 size = 0;
        qint64 modifiedMs = 0;
        qint64 changedMs = 0;
        bool operator==(const Entry &) const = default;
    };
    static Entry entryOf(const QFileInfo &file);
    QHash<QString, Entry> m_files;
};

// Three equal readings in a row above 0 make a settled size.
class SizeSettling {
public:
    // Takes the next reading; true once the size has settled.
    bool add(qint64 size)
    {
        const bool same = size > 0 && size == m_previous;
        m_equal = same ? m_equal + 1 : 0;
        m_previous = size;
        return m_equal >= 2;
    }

private:
    qint64 m_previous = -1;
    int m_equal = 0;
};

// Reads the size of the matching files every 300 ms (only those new or
// changed since `before`); true once three readings in a row are equal and
// above 0, false when `timeoutMs` passed first.
QCoro::Task<bool> waitForBounceFileStable(QString folder, QString prefix,
                                          int timeoutMs = kDefaultBounceStableTimeoutMs,
                                          BounceFolderState before = {});

// Watches for Pro Tools' MP3 metadata prompt for up to 30 s and answers it.
// Never fails: problems are logged.
QCoro::Task<void> confirmMp3MetadataDialog(ProcessRunner &runner);

} // namespace velto
