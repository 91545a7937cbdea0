#include "core/logging/file_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velto {

namespace {

constexpr qint64 kRetentionSeconds = 2'592'000; // 30 days
constexpr qint64 kReopenRetryMs = 1000;

// Writes every byte of `bytes` to `fd`; false when the file refused some.
bool writeAll(int fd, const char *bytes, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= n;
    }
    return true;
}

// The thread that writes the log file. The caller's thread only appends the
// line to a queue (and wakes the writer when it sleeps), so a slow or busy
// disk never holds the event loop; the writer takes the whole queue at once, which also writes
// a burst of lines in one call. flush() waits until everything queued is in
// the file. A fatal signal writes what is still queued or in flight from
// the signal handler before the program ends, so a line whose call returned
// is not lost when the program crashes.
class Writer {
public:
    ~Writer() { stop(); }

    void enqueue(int fd, const QByteArray &bytes)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopped) {
            // After the thread has ended (the end of the process): at once.
            lock.unlock();
            writeAll(fd, bytes.constData(), bytes.size());
            return;
        }
        start();
        m_appending.store(true, std::memory_order_relaxed);
        if (!m_queue.empty() && m_queue.back().fd == fd && !m_queue.back().close)
            m_queue.back().bytes.append(bytes);
        else
            m_queue.push_back(Item{fd, bytes, false});
        m_appending.store(false, std::memory_order_release);
        const bool wake = !m_writing;
        lock.unlock();
        if (wake)
            m_wake.notify_one();
    }

    // Closes `fd` once the bytes queued for it are written.
    void retire(int fd)
    {
        std::unique_lock lock(m_mutex);
        if (m_stopped) {
            lock.unlock();
            ::close(fd);
            return;
        }
        start();
        m_queue.push_back(Item{fd, QByteArray(), true});
        lock.unlock();
        m_wake.notify_one();
    }

    // True once after a write to `fd` failed.
    bool takeFailure(int fd)
    {
        int failed = fd;
        return fd >= 0 && m_failedFd.compare_exchange_strong(failed, -1);
    }

    void flush()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_stopped || m_held || (m_queue.empty() && !m_writing); });
    }

    void hold(bool held)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = held;
        }
        m_wake.notify_one();
    }

    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return;
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_idle.notify_all();
    }

    // From a signal handler: writes the bytes in flight and those queued,
    // without taking the lock (the crashed thread may hold it). A line may
    // then be written twice, never lost.
    void writeFromSignalHandler()
    {
        if (const std::vector<Item> *batch = m_inFlight.load(std::memory_order_acquire)) {
            const size_t from = m_inFlightIndex.load(std::memory_order_acquire);
            for (size_t i = from; i < batch->size(); ++i)
                if (!(*batch)[i].close)
                    writeAll((*batch)[i].fd, (*batch)[i].bytes.constData(), (*batch)[i].bytes.size());
        }
        if (m_appending.load(std::memory_order_acquire))
            return; // the queue is being changed by the crashed thread
        for (const Item &item : m_queue)
            if (!item.close)
                writeAll(item.fd, item.bytes.constData(), item.bytes.size());
    }

private:
    struct Item {
        int fd = -1;
        QByteArray bytes;
        bool close = false;
    };

    // With the lock held.
    void start()
    {
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }

    void run()
    {
        std::vector<Item> batch;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_writing = false;
                m_inFlight.store(nullptr, std::memory_order_release);
                if (m_queue.empty())
                    m_idle.notify_all();
                m_wake.wait(lock, [this] { return m_stopping || (!m_queue.empty() && !m_held); });
                if (m_queue.empty())
                    return; // stopping with nothing left
                batch.swap(m_queue);
                m_writing = true;
                m_inFlightIndex.store(0, std::memory_order_relaxed);
                m_inFlight.store(&batch, std::memory_order_release);
            }
            for (size_t i = 0; i < batch.size(); ++i) {
                const Item &item = batch[i];
                if (item.close)
                    ::close(item.fd);
                else if (!writeAll(item.fd, item.bytes.constData(), item.bytes.size()))
                    m_failedFd.store(item.fd);
                m_inFlightIndex.store(i + 1, std::memory_order_release);
            }
            {
                std::lock_guard lock(m_mutex);
                m_inFlight.store(nullptr, std::memory_order_release);
            }
            batch.clear();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<Item> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    bool m_stopped = false;
    bool m_held = false;
    std::thread m_thread;
    std::atomic<int> m_failedFd{-1};
    std::atomic<bool> m_appending{false};
    std::atomic<const std::vector<Item> *> m_inFlight{nullptr};
    std::atomic<size_t> m_inFlightIndex{0};
};

struct State {
    QString folder; // empty: file log off
    int fd = -1;    // today's file, -1 while it is not open
    QString openDate;
    qint64 lastOpenAttemptMs = 0;
    std::function<QDateTime()> clock;
    Writer writer;
};

State &state()
{
    static State s;
    return s;
}

// Fatal signals: what is queued reaches the file, then the signal takes its
// usual course.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previous[std::size(kFatalSignals)];

void onFatalSignal(int signal)
{
    state().writer.writeFromSignalHandler();
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (kFatalSignals[i] == signal) {
            sigaction(signal, &g_previous[i], nullptr);
            break;
        }
    }
    raise(signal);
}

void installSignalHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction previous = {};
        sigaction(kFatalSignals[i], nullptr, &previous);
        // A signal someone else handles (or ignores) is left to them.
        if (previous.sa_handler != SIG_DFL || (previous.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction action = {};
        action.sa_handler = &onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        if (sigaction(kFatalSignals[i], &action, &g_previous[i]) != 0)
            g_previous[i] = previous;
    }
}

inline bool isDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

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
        if (want == 'd' ? !isDecimalDigit(c) : c != QChar(want))
            return 0;
    }
    return n;
}

void closeFile(State &s)
{
    if (s.fd >= 0)
        s.writer.retire(s.fd);
    s.fd = -1;
}

void openToday(const QDateTime &now)
{
    State &s = state();
    closeFile(s);
    s.openDate = FileLogger::dateText(now.date());
    s.lastOpenAttemptMs = now.toMSecsSinceEpoch();
    const QByteArray path = QFile::encodeName(s.folder + u'/' + FileLogger::fileNameFor(now.date()));
    s.fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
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

void FileLogger::flush() { state().writer.flush(); }

void FileLogger::holdWritesForTests(bool held) { state().writer.hold(held); }

void FileLogger::reset()
{
    State &s = state();
    closeFile(s);
    s.writer.flush();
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
    installSignalHandlers();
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
    if (s.writer.takeFailure(s.fd)) {
        // A write that failed (disk gone, file removed under us) closes the
        // file; a later write opens it again after the retry interval.
        closeFile(s);
        s.lastOpenAttemptMs = t.toMSecsSinceEpoch();
    }
    const QString today = dateText(t.date());
    if (today != s.openDate) {
        openToday(t);
    } else if (s.fd < 0 && t.toMSecsSinceEpoch() - s.lastOpenAttemptMs >= kReopenRetryMs) {
        // The open of today's file failed earlier; try again, at most once a second.
        openToday(t);
    }
    if (s.fd < 0)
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
    s.writer.enqueue(s.fd, bytes);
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
