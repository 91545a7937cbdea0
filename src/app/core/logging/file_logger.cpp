#include "core/logging/file_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <QTimeZone>

#include <limits>
#include <memory>

namespace velto {

namespace {

constexpr qint64 kRetentionSeconds = 2'592'000; // 30 days
constexpr qint64 kReopenRetryMs = 1000;

struct State {
    QString folder; // empty: file log off
    std::unique_ptr<QFile> file;
    QString openDate;
    qint64 lastOpenAttemptMs = 0;
    std::function<QDateTime()> clock;
};

State &state()
{
    static State s;
    return s;
}

inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

void appendTwo(QString &out, int n)
{
    out.append(QChar(u'0' + (n / 10) % 10));
    out.append(QChar(u'0' + n % 10));
}

void appendDate(QString &out, const QDate &d)
{
    const int year = d.year();
    if (year >= 1000 && year <= 9999) {
        out.append(QChar(u'0' + year / 1000));
        out.append(QChar(u'0' + (year / 100) % 10));
        appendTwo(out, year % 100);
    } else {
        out.append(QString::number(year));
    }
    out.append(u'-');
    appendTwo(out, d.month());
    out.append(u'-');
    appendTwo(out, d.day());
}

void appendClock(QString &out, const QTime &time)
{
    appendTwo(out, time.hour());
    out.append(u':');
    appendTwo(out, time.minute());
    out.append(u':');
    appendTwo(out, time.second());
    out.append(u'.');
    const int ms = time.msec();
    out.append(QChar(u'0' + ms / 100));
    appendTwo(out, ms % 100);
}

void appendTimestamp(QString &out, const QDateTime &t)
{
    appendDate(out, t.date());
    out.append(u' ');
    appendClock(out, t.time());
}

// Local wall-clock time without a time-zone lookup per call: the offset
// from UTC is looked up once a second.
QDateTime fastLocalNow()
{
    static qint64 cachedSecond = std::numeric_limits<qint64>::min();
    static qint64 offsetMs = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms / 1000;
    if (second != cachedSecond) {
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
        cachedSecond = second;
    }
    return QDateTime::fromMSecsSinceEpoch(ms + offsetMs, Qt::UTC);
}

// Length of the stamp "YYYY-MM-DD HH:MM:SS.mmm " when the text starts with
// one, else 0.
int stampLength(const QString &line)
{
    static constexpr const char *kShape = "dddd-dd-dd dd:dd:dd.ddd ";
    constexpr int n = 24;
    if (line.size() < n)
        return 0;
    for (int i = 0; i < n; ++i) {
        const char want = kShape[i];
        const QChar c = line[i];
        if (want == 'd' ? !isDigit(c) : c != QChar(want))
            return 0;
    }
    return n;
}

void openToday(const QDateTime &now)
{
    State &s = state();
    if (s.file) {
        s.file->close();
        s.file.reset();
    }
    s.openDate = FileLogger::dateText(now.date());
    s.lastOpenAttemptMs = now.toMSecsSinceEpoch();
    auto file = std::make_unique<QFile>(s.folder + u'/' + FileLogger::fileNameFor(now.date()));
    if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        s.file = std::move(file);
}

} // namespace

QString logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return QStringLiteral("debug");
    case LogLevel::info:
        return QStringLiteral("info");
    case LogLevel::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("debug");
}

QString logLevelText(LogLevel level) { return QStringLiteral("LogLevel.") + logLevelName(level); }

void FileLogger::setClock(std::function<QDateTime()> clock) { state().clock = std::move(clock); }

QDateTime FileLogger::now()
{
    const State &s = state();
    return s.clock ? s.clock() : fastLocalNow();
}

QString FileLogger::clockText(const QTime &time)
{
    QString out;
    out.reserve(12);
    appendClock(out, time);
    return out;
}

void FileLogger::reset()
{
    State &s = state();
    if (s.file)
        s.file->close();
    s.file.reset();
    s.folder.clear();
    s.openDate.clear();
    s.lastOpenAttemptMs = 0;
}

QString FileLogger::folder() { return state().folder; }

QString FileLogger::dateText(const QDate &date)
{
    QString out;
    out.reserve(10);
    appendDate(out, date);
    return out;
}

QString FileLogger::fileNameFor(const QDate &date)
{
    return QStringLiteral("debug-logs-") + dateText(date) + QStringLiteral(".log");
}

QString FileLogger::timestamp(const QDateTime &time)
{
    QString out;
    out.reserve(23);
    appendTimestamp(out, time);
    return out;
}

QString FileLogger::format(const QString &message, LogLevel level)
{
    static const QString kLevels[] = {
        QStringLiteral(" [DEBUG  ] [App] "),
        QStringLiteral(" [INFO   ] [App] "),
        QStringLiteral(" [ERROR  ] [App] "),
    };
    QString out;
    out.reserve(40 + message.size());
    appendTimestamp(out, now());
    out.append(kLevels[static_cast<int>(level)]);
    out.append(message);
    return out;
}

bool FileLogger::isStamped(const QString &line)
{
    const int n = stampLength(line);
    return n > 0 && line.size() > n && line[n] == u'[';
}

QString FileLogger::stripFormat(const QString &line)
{
    // stamp, "[", capitals, blanks, "] [", tag without "]", "] "
    int i = stampLength(line);
    if (i == 0 || i >= line.size() || line[i] != u'[')
        return line;
    ++i;
    const int levelStart = i;
    while (i < line.size() && line[i] >= u'A' && line[i] <= u'Z')
        ++i;
    if (i == levelStart)
        return line;
    while (i < line.size() && line[i] == u' ')
        ++i;
    if (i + 1 >= line.size() || line[i] != u']' || line[i + 1] != u' ')
        return line;
    i += 2;
    if (i >= line.size() || line[i] != u'[')
        return line;
    ++i;
    while (i < line.size() && line[i] != u']')
        ++i;
    if (i + 1 >= line.size() || line[i + 1] != u' ')
        return line;
    return line.mid(i + 2);
}

void FileLogger::init()
{
    State &s = state();
    const QByteArray home = qgetenv("HOME");
    if (home.isEmpty())
        return;
    const QString folder = QString::fromLocal8Bit(home) + QStringLiteral("/Library/Logs/Velto");
    if (!QDir().mkpath(folder)) {
        s.folder.clear();
        return;
    }
    s.folder = folder;
    openToday(now());
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { pruneOldFiles(); });
    else
        pruneOldFiles();
    write(format(kBanner, LogLevel::info));
}

void FileLogger::write(const QString &line) { writeAt(line, now()); }

void FileLogger::writeAt(const QString &line, const QDateTime &t)
{
    State &s = state();
    if (s.folder.isEmpty())
        return;
    const QString today = dateText(t.date());
    if (today != s.openDate) {
        openToday(t);
    } else if (!s.file && t.toMSecsSinceEpoch() - s.lastOpenAttemptMs >= kReopenRetryMs) {
        // The open of today's file failed earlier; try again, at most once a second.
        openToday(t);
    }
    if (!s.file)
        return;
    QByteArray bytes;
    if (isStamped(line)) {
        bytes = line.toUtf8();
    } else {
        QString stamped;
        stamped.reserve(40 + line.size());
        appendTimestamp(stamped, t);
        stamped.append(QStringLiteral(" [PRINT  ] [App] "));
        stamped.append(line);
        bytes = stamped.toUtf8();
    }
    bytes.append('\n');
    if (s.file->write(bytes) != bytes.size()) {
        // A write that fails (disk gone, file removed under us) closes the
        // handle; the next write reopens it after the retry interval.
        s.file->close();
        s.file.reset();
        s.lastOpenAttemptMs = t.toMSecsSinceEpoch();
    }
}

void FileLogger::pruneOldFiles()
{
    const QString folder = state().folder;
    if (folder.isEmpty())
        return;
    // Modification times are real instants: compare with the real local time
    // (or the test clock's, which is local too).
    const State &st = state();
    const QDateTime reference = st.clock ? st.clock() : QDateTime::currentDateTime();
    const QDateTime cutoff = reference.addSecs(-kRetentionSeconds);
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QStringList{QStringLiteral("debug-logs-*.log")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : entries) {
        if (!info.isFile() || info.isSymLink())
            continue;
        if (info.lastModified() < cutoff)
            QFile::remove(info.absoluteFilePath());
    }
}

} // namespace velto
