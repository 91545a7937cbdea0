#pragma once

#include "core/logging/log_level.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace velto {

// The daily log file "debug-logs-YYYY-MM-DD.log" under
// HOME/Library/Logs/Velto. Process-wide state only; no call ever throws.
class FileLogger {
public:
    FileLogger() = delete;

    static inline const QString kBanner =
        QStringLiteral("════════ Velto! session started ════════");

    // Opens today's file, starts the pruning of old files (not awaited) and
    // writes the banner. Without HOME, or when the folder cannot be made (by
    // the writer thread, when it starts), the file log stays off. The
    // pruning runs once the event loop runs. With `later`, that is handed
    // the work that may wait, to run when it sees fit (start-up runs it
    // after the first frame): the start of the writer thread, which makes
    // the folder and opens the file (lines wait in memory until then, and a
    // flush, the end of the process or a crash writes them as always), and
    // the pruning.
    static void init();
    static void init(const std::function<void(std::function<void()>)> &later);

    // Appends one line to today's file. A line without a stamp gets one with
    // the level text PRINT. The line is handed to the logger's writer thread
    // without waiting for it (see flush); it reaches the file also when the
    // program quits or crashes after the call. Safe from any thread; the
    // lines reach the file in the order of the calls.
    static void write(const QString &line);
    // The same with the time of the write given (the print route reads the
    // clock once per line).
    static void writeAt(const QString &line, const QDateTime &localTime);
    // The print route's hand-over: the line to the file as writeAt does and,
    // when `standardOutput` is given, that text and "\n" to the process's
    // standard output, written by the same thread in the same order.
    static void handOver(const QString &line, const QDateTime &localTime, const QString *standardOutput);

    // The stamped line "YYYY-MM-DD HH:MM:SS.mmm [LEVEL  ] [App] message" at
    // the current local time.
    static QString format(const QString &message, LogLevel level);

    // The line without a leading stamp; unchanged when it has none.
    static QString stripFormat(const QString &line);

    // True when the line begins with a stamp and the level's opening bracket.
    static bool isStamped(const QString &line);

    // Waits until every line written so far is in the file.
    static void flush();
    // Tests: lines stay queued, as behind a disk that does not answer,
    // until released (or the program ends or crashes).
    static void holdWritesForTests(bool held);

    // Deletes log files of the pattern modified more than 30 days ago.
    static void pruneOldFiles();

    // The log folder, empty while the file log is off (also once the writer
    // found it cannot be made).
    static QString folder();
    static QString fileNameFor(const QDate &date);
    static QString dateText(const QDate &date);
    static QString timestamp(const QDateTime &time);
    // "HH:MM:SS.mmm"
    static QString clockText(const QTime &time);

    // Seams: the clock the logger reads (local wall-clock time: only its
    // date() and time() are meaningful), and a full reset that
    // closes the file and switches the file log off.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();
    static void reset();
};

} // namespace velto
