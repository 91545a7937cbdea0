#include "core/logging/file_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <new>
#include <pthread.h>
#include <semaphore.h>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace velto {

namespace {

constexpr qint64 kRetentionSeconds = 2'592'000; // 30 days
constexpr qint64 kReopenRetryMs = 1000;

// One line on its way to the writer thread: the bytes for the file and for
// standard output, and the date and time the file needs. Nodes of the GUI
// thread are given back to it once written, so a steady flow of lines moves
// no memory between threads (a free of another thread's memory can wait for
// that thread's allocator lock).
struct Node {
    enum Kind : unsigned char { line, folder, off };
    Node *next = nullptr;
    Kind kind = line;
    bool recyclable = false;
    char date[16] = {}; // "YYYY-MM-DD", zero-filled
    qint64 ms = 0;      // the line's time, for the reopen interval
    std::string file;   // the line and "\n"; for `folder`, the folder's path
    std::string console;
};

constexpr size_t kKeepCapacity = 16 * 1024;
constexpr int kMaxIov = 256;
constexpr long kPollNs = 2'000'000; // 2 ms
constexpr int kLingerPolls = 50;    // then asleep after 100 ms without a line
constexpr char kFilePrefix[] = "/debug-logs-";
constexpr char kFileSuffix[] = ".log";

// Writes every byte of `bytes` to `fd`; false when the file refused some.
bool writeAll(int fd, const char *bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writeAllV(int fd, iovec *iov, int count)
{
    while (count > 0) {
        const ssize_t n = ::writev(fd, iov, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        size_t left = static_cast<size_t>(n);
        while (count > 0 && left >= iov->iov_len) {
            left -= iov->iov_len;
            ++iov;
            --count;
        }
        if (count > 0) {
            iov->iov_base = static_cast<char *>(iov->iov_base) + left;
            iov->iov_len -= left;
        }
    }
    return true;
}

// Set when the log folder could not be made: the file log is off.
std::atomic<bool> &folderMissing()
{
    static std::atomic<bool> missing{false};
    return missing;
}

// Makes the folder `path` (of `length` bytes, ended by a zero) and those
// above it that are missing, with system calls alone (the crash handler
// may be the one to write the first lines). False unless it is a folder.
bool makeFolders(char *path, size_t length)
{
    for (size_t i = 1; i <= length; ++i) {
        if (i < length && path[i] != '/')
            continue;
        const char kept = path[i];
        path[i] = '\0';
        if (::mkdir(path, 0777) != 0 && errno != EEXIST) {
            path[i] = kept;
            return false;
        }
        path[i] = kept;
    }
    struct stat made {};
    return ::stat(path, &made) == 0 && S_ISDIR(made.st_mode);
}

// The file the writer appends to. Plain bytes and system calls only: the
// crash handler uses it too.
struct FileTarget {
    char path[PATH_MAX + 32] = {}; // "<folder>/debug-logs-"; then the date
    size_t prefixLength = 0;       // 0: the file log is off
    int fd = -1;
    char openDate[16] = {};
    qint64 lastOpenAttemptMs = 0;

    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    void openDay(const Node &n)
    {
        close();
        std::memcpy(openDate, n.date, sizeof openDate);
        lastOpenAttemptMs = n.ms;
        const size_t dateLength = strnlen(n.date, sizeof n.date);
        std::memcpy(path + prefixLength, n.date, dateLength);
        std::memcpy(path + prefixLength + dateLength, kFileSuffix, sizeof kFileSuffix);
        fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }

    // Whether `n` may change the open file: the writer writes what it has
    // gathered for the old one first.
    bool switches(const Node &n) const
    {
        if (n.kind != Node::line)
            return true;
        return prefixLength > 0 && !n.file.empty()
               && (fd < 0 || std::memcmp(n.date, openDate, sizeof openDate) != 0);
    }

    // Applies a folder change, (re)opens the day's file as the line needs,
    // and gives the file for the line's bytes (-1: none).
    int targetFor(const Node &n)
    {
        if (n.kind != Node::line) {
            close();
            prefixLength = 0;
            std::memset(openDate, 0, sizeof openDate);
            lastOpenAttemptMs = 0;
            if (n.kind == Node::folder && n.file.size() + sizeof kFilePrefix + sizeof n.date + sizeof kFileSuffix < sizeof path) {
                std::memcpy(path, n.file.data(), n.file.size());
                path[n.file.size()] = '\0';
                // The folder is made here, by the writer (after the first
                // frame), not by the caller of init: a fresh home needs
                // three folders, each a slow system call on some disks.
                if (!makeFolders(path, n.file.size())) {
                    folderMissing().store(true);
                    return -1; // the file log stays off
                }
                std::memcpy(path + n.file.size(), kFilePrefix, sizeof kFilePrefix - 1);
                prefixLength = n.file.size() + sizeof kFilePrefix - 1;
            }
            return -1;
        }
        if (prefixLength == 0 || n.file.empty())
            return -1;
        if (std::memcmp(n.date, openDate, sizeof openDate) != 0)
            openDay(n); // the day has changed since the last line
        else if (fd < 0 && n.ms - lastOpenAttemptMs >= kReopenRetryMs)
            openDay(n); // an earlier open or write failed; again at most once a second
        return fd;
    }
};

// The thread that writes the log file. A caller only fills a node and pushes
// it onto a lock-free list (no lock, no system call while the writer is
// awake), so neither a slow disk nor a writer that the scheduler has put
// aside ever holds the caller's thread. The writer takes the whole list at
// once, restores the order of the calls and writes runs of lines with one
// system call.
//
// Nothing a caller has handed over is lost: flush() waits until it is
// written; at the end of the process the writer writes everything before it
// stops (and later lines are written at once); a fatal signal has the
// handler wait for the writer to set down its work (it stops at the next
// line) and write what is left, from the first line not yet written, in
// order. A line may then be written twice (a writer stuck in a system call),
// never lost. A SIGKILL still loses what was queued.
class Writer {
public:
    Writer()
    {
        sem_init(&m_wake, 0, 0);
        pthread_atfork(nullptr, nullptr, [] { afterForkInChild(); });
    }
    ~Writer() { stop(); }

    // The thread that gets its nodes back (the GUI thread).
    void setRecyclingThread()
    {
        m_recycler = pthread_self();
        m_hasRecycler.store(true, std::memory_order_release);
    }

    Node *acquire()
    {
        const bool mine =
            m_hasRecycler.load(std::memory_order_acquire) && pthread_equal(pthread_self(), m_recycler);
        if (!mine)
            return new Node; // the writer deletes it
        if (!m_local)
            m_local = m_free.exchange(nullptr, std::memory_order_acquire);
        Node *n = m_local;
        if (n)
            m_local = n->next;
        else
            n = new Node;
        n->recyclable = true;
        n->next = nullptr;
        return n;
    }

    void submit(Node *n)
    {
        m_pushed.fetch_add(1);
        Node *old = m_head.load(std::memory_order_relaxed);
        do {
            n->next = old;
        } while (!m_head.compare_exchange_weak(old, n));
        if (m_stopped.load()) {
            drainInline(); // the writer has ended (the end of the process)
            return;
        }
        if (m_started.load(std::memory_order_acquire) == 0) {
            if (m_deferred.load())
                return; // the line waits in the list for the writer's start
            start();
        }
        wake();
    }

    // Lines wait in the list, unwritten, until startDeferred() (or a flush,
    // the end of the process or a crash, which write them as always).
    void deferStart() { m_deferred.store(true); }
    void startDeferred()
    {
        m_deferred.store(false);
        if (m_started.load() == 0 && !m_stopped.load())
            start();
        wake();
    }

    void flush()
    {
        if (m_held.load() || m_crashing.load())
            return;
        const uint64_t target = m_pushed.load();
        if (m_done.load() >= target)
            return;
        // A writer whose start was put off starts now: the caller needs the
        // lines in the file.
        if (m_started.load() == 0 && !m_stopped.load()) {
            m_deferred.store(false);
            start();
        }
        wakeNow();
        std::unique_lock lock(m_flushMutex);
        m_flushWaiters.fetch_add(1);
        m_flushed.wait(lock, [&] { return m_done.load() >= target || m_held.load() || m_stopped.load(); });
        m_flushWaiters.fetch_sub(1);
    }

    void hold(bool held)
    {
        m_held.store(held);
        wakeNow();
        std::lock_guard lock(m_flushMutex);
        m_flushed.notify_all();
    }

    void stop()
    {
        if (m_stopped.load())
            return;
        m_stopping.store(true);
        if (m_joinable) {
            wakeNow();
            pthread_join(m_thread, nullptr);
            m_joinable = false;
        }
        m_stopped.store(true);
        drainInline();
        std::lock_guard lock(m_flushMutex);
        m_flushed.notify_all();
    }

    // From a signal handler: only atomics, plain bytes and system calls.
    void writeFromSignalHandler()
    {
        m_crashing.store(true);
        const bool onWriter = m_joinable && pthread_equal(pthread_self(), m_thread);
        // The writer stops at its next line (or sleeps already); a writer
        // stuck in a system call is not waited for beyond a second.
        for (int i = 0; !onWriter && i < 1000 && m_busy.load(); ++i) {
            timespec pause{0, 1'000'000};
            nanosleep(&pause, nullptr);
        }
        for (Node *n = m_cursor.load(); n; n = n->next)
            writeNow(*n);
        for (Node *n = reversed(m_head.exchange(nullptr)); n; n = n->next)
            writeNow(*n);
    }

private:
    static void afterForkInChild();

    static Node *reversed(Node *n)
    {
        Node *previous = nullptr;
        while (n) {
            Node *next = n->next;
            n->next = previous;
            previous = n;
            n = next;
        }
        return previous;
    }

    void writeNow(const Node &n)
    {
        const int fd = m_target.targetFor(n);
        if (fd >= 0)
            writeAll(fd, n.file.data(), n.file.size());
        if (!n.console.empty())
            writeAll(STDOUT_FILENO, n.console.data(), n.console.size());
    }

    // After a line: only a writer asleep is woken.
    void wake()
    {
        if (m_sleeping.load() && m_sleeping.exchange(false))
            sem_post(&m_wake);
    }

    // For flush, hold and stop: at once.
    void wakeNow()
    {
        m_sleeping.store(false);
        sem_post(&m_wake);
    }

    void start()
    {
        int expected = 0;
        if (!m_started.compare_exchange_strong(expected, 1))
            return;
        if (pthread_create(&m_thread, nullptr, &Writer::threadMain, this) == 0) {
            m_joinable = true;
            return;
        }
        // No thread: every line is written by its caller from now on.
        m_stopped.store(true);
        drainInline();
    }

    static void *threadMain(void *self)
    {
        // Signals that end the process go to another thread, whose handler
        // then finds the writer at rest.
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        static_cast<Writer *>(self)->run();
        return nullptr;
    }

    void park()
    {
        m_busy.store(false);
        for (;;)
            ::pause(); // the crash handler ends the process
    }

    void run()
    {
        int idlePolls = 0;
        for (;;) {
            m_busy.store(true);
            if (m_crashing.load())
                park();
            const bool stopping = m_stopping.load();
            Node *taken = (m_held.load() && !stopping) ? nullptr : m_head.exchange(nullptr);
            if (taken) {
                writeChain(reversed(taken));
                idlePolls = 0;
                continue;
            }
            if (stopping) {
                m_busy.store(false);
                return;
            }
            m_busy.store(false);
            if (idlePolls < kLingerPolls) {
                // Awake, the writer looks for lines every few milliseconds
                // and nobody wakes it: a wake-up from a caller would have
                // the scheduler run the writer in the caller's place.
                ++idlePolls;
                timespec deadline{};
                clock_gettime(CLOCK_REALTIME, &deadline);
                deadline.tv_nsec += kPollNs;
                if (deadline.tv_nsec >= 1'000'000'000) {
                    deadline.tv_nsec -= 1'000'000'000;
                    ++deadline.tv_sec;
                }
                while (sem_timedwait(&m_wake, &deadline) != 0 && errno == EINTR) {
                }
                continue;
            }
            // Asleep until a line comes; the first one wakes the writer.
            m_sleeping.store(true);
            if ((m_head.load() && !m_held.load()) || m_stopping.load() || m_crashing.load()) {
                if (m_sleeping.exchange(false))
                    continue; // nobody saw us asleep: no post to take
            }
            while (sem_wait(&m_wake) != 0 && errno == EINTR) {
            }
            idlePolls = 0;
        }
    }

    // Writes the lines from `first` on, in order, and gives the nodes back.
    void writeChain(Node *first)
    {
        m_cursor.store(first);
        if (m_crashing.load() && !m_stopped.load())
            park();
        iovec file[kMaxIov];
        iovec console[kMaxIov];
        int files = 0;
        int consoles = 0;
        uint64_t count = 0;
        qint64 lastMs = 0;
        int fd = -1;
        auto writeRun = [&](Node *next) {
            if (files > 0 && !writeAllV(fd, file, files)) {
                // A write that failed (disk gone, file removed under us)
                // closes the file; a later line opens it again after the
                // retry interval.
                if (m_target.fd == fd) {
                    m_target.close();
                    m_target.lastOpenAttemptMs = lastMs;
                }
            }
            if (consoles > 0)
                writeAllV(STDOUT_FILENO, console, consoles);
            files = 0;
            consoles = 0;
            m_cursor.store(next);
            if (m_crashing.load() && !m_stopped.load())
                park();
        };
        for (Node *n = first; n; n = n->next) {
            if (files == kMaxIov || consoles == kMaxIov || ((files > 0 || consoles > 0) && m_target.switches(*n)))
                writeRun(n);
            const int target = m_target.targetFor(*n);
            if (target >= 0) {
                fd = target;
                lastMs = n->ms;
                file[files++] = iovec{n->file.data(), n->file.size()};
            }
            if (!n->console.empty())
                console[consoles++] = iovec{n->console.data(), n->console.size()};
            ++count;
        }
        writeRun(nullptr);
        giveBack(first);
        finished(count);
    }

    void giveBack(Node *first)
    {
        Node *head = nullptr;
        Node *tail = nullptr;
        while (first) {
            Node *n = first;
            first = n->next;
            if (!n->recyclable) {
                delete n;
                continue;
            }
            if (n->file.capacity() > kKeepCapacity)
                std::string().swap(n->file);
            else
                n->file.clear();
            if (n->console.capacity() > kKeepCapacity)
                std::string().swap(n->console);
            else
                n->console.clear();
            n->next = head;
            head = n;
            if (!tail)
                tail = n;
        }
        if (!head)
            return;
        Node *old = m_free.load(std::memory_order_relaxed);
        do {
            tail->next = old;
        } while (!m_free.compare_exchange_weak(old, head, std::memory_order_release, std::memory_order_relaxed));
    }

    void finished(uint64_t count)
    {
        m_done.fetch_add(count);
        if (m_flushWaiters.load() > 0) {
            std::lock_guard lock(m_flushMutex);
            m_flushed.notify_all();
        }
    }

    // After the writer has ended: the caller writes.
    void drainInline()
    {
        std::lock_guard lock(m_inlineMutex);
        if (Node *taken = m_head.exchange(nullptr))
            writeChain(reversed(taken));
    }

    std::atomic<Node *> m_head{nullptr};
    std::atomic<Node *> m_free{nullptr};
    Node *m_local = nullptr; // the recycling thread's own free nodes
    std::atomic<Node *> m_cursor{nullptr};
    std::atomic<uint64_t> m_pushed{0};
    std::atomic<uint64_t> m_done{0};
    std::atomic<bool> m_sleeping{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_crashing{false};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_started{0};
    std::atomic<bool> m_deferred{false};
    std::atomic<int> m_flushWaiters{0};
    std::atomic<bool> m_hasRecycler{false};
    pthread_t m_recycler{};
    pthread_t m_thread{};
    bool m_joinable = false;
    sem_t m_wake;
    std::mutex m_flushMutex;
    std::condition_variable m_flushed;
    std::mutex m_inlineMutex;
    FileTarget m_target;

    friend struct State;
};

struct State {
    QString folder; // empty: file log off
    std::atomic<bool> on{false};
    std::function<QDateTime()> clock;
    Writer writer;
};

State &state()
{
    static State s;
    return s;
}

// In the child of a fork only the forking thread lives on: the writer
// starts anew there, and the lines queued before the fork are the parent's
// to write.
void Writer::afterForkInChild()
{
    Writer &w = state().writer;
    w.m_started.store(0);
    w.m_deferred.store(false);
    w.m_joinable = false;
    w.m_busy.store(false);
    w.m_sleeping.store(false);
    sem_init(&w.m_wake, 0, 0);
    new (&w.m_flushMutex) std::mutex;
    new (&w.m_flushed) std::condition_variable;
    new (&w.m_inlineMutex) std::mutex;
    w.m_flushWaiters.store(0);
    w.m_head.store(nullptr);
    w.m_cursor.store(nullptr);
    w.m_done.store(w.m_pushed.load());
    if (w.m_hasRecycler.load())
        w.m_recycler = pthread_self();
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
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local qint64 offsetMs = 0;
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

// "YYYY-MM-DD" into a node (the name of the line's file).
void setDate(char (&out)[16], const QDate &date)
{
    std::memset(out, 0, sizeof out);
    const int year = date.year();
    if (year < 1000 || year > 9999) {
        const QByteArray text = FileLogger::dateText(date).toLatin1();
        std::memcpy(out, text.constData(), std::min<size_t>(size_t(text.size()), sizeof out - 1));
        return;
    }
    const int digits[] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10, -1,
                          date.month() / 10, date.month() % 10, -1, date.day() / 10, date.day() % 10};
    for (size_t i = 0; i < std::size(digits); ++i)
        out[i] = digits[i] < 0 ? '-' : char('0' + digits[i]);
}

void assignUtf8(std::string &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    out.append(bytes.constData(), static_cast<size_t>(bytes.size()));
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
    if (s.on.exchange(false)) {
        Node *n = s.writer.acquire();
        n->kind = Node::off;
        s.writer.submit(n);
    }
    s.writer.flush();
    s.folder.clear();
}

QString FileLogger::folder() { return folderMissing().load() ? QString() : state().folder; }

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

void FileLogger::init() { init({}); }

void FileLogger::init(const std::function<void(std::function<void()>)> &later)
{
    State &s = state();
    const QByteArray home = qgetenv("HOME");
    if (home.isEmpty())
        return;
    const QString folder = QString::fromLocal8Bit(home) + QStringLiteral("/Library/Logs/Velto");
    // The writer makes the folder when it starts; when it cannot, the file
    // log is off from there on.
    folderMissing().store(false);
    s.folder = folder;
    installSignalHandlers();
    s.writer.setRecyclingThread();
    if (later)
        s.writer.deferStart();
    // The writer switches to the folder and opens today's file with the
    // first line, the banner.
    Node *n = s.writer.acquire();
    n->kind = Node::folder;
    n->file = QFile::encodeName(folder).toStdString();
    s.writer.submit(n);
    s.on.store(true);
    if (later)
        later([] { state().writer.startDeferred(); });
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [later] {
            if (later)
                later([] { pruneOldFiles(); });
            else
                pruneOldFiles();
        });
    else
        pruneOldFiles();
    write(format(kBanner, LogLevel::info));
}

void FileLogger::write(const QString &line) { writeAt(line, now()); }

void FileLogger::writeAt(const QString &line, const QDateTime &t) { handOver(line, t, nullptr); }

void FileLogger::handOver(const QString &line, const QDateTime &t, const QString *standardOutput)
{
    State &s = state();
    const bool toFile = s.on.load(std::memory_order_acquire);
    if (!toFile && !standardOutput)
        return;
    Node *n = s.writer.acquire();
    n->kind = Node::line;
    if (toFile) {
        setDate(n->date, t.date());
        n->ms = t.toMSecsSinceEpoch();
        if (isStamped(line)) {
            assignUtf8(n->file, line);
        } else {
            QString stamped;
            stamped.reserve(40 + line.size());
            appendTimestamp(stamped, t);
            stamped.append(QStringLiteral(" [PRINT  ] [App] "));
            stamped.append(line);
            assignUtf8(n->file, stamped);
        }
        n->file.push_back('\n');
    }
    if (standardOutput) {
        assignUtf8(n->console, *standardOutput);
        n->console.push_back('\n');
    }
    s.writer.submit(n);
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
    // The pattern "debug-logs-*.log" is matched here rather than as a name
    // filter: a filter is a regular expression, compiled at every start.
    const QString prefix = QStringLiteral("debug-logs-");
    const QString suffix = QStringLiteral(".log");
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : entries) {
        const QString name = info.fileName();
        if (!name.startsWith(prefix, Qt::CaseInsensitive) || !name.endsWith(suffix, Qt::CaseInsensitive) ||
            name.size() < prefix.size() + suffix.size())
            continue;
        if (!info.isFile() || info.isSymLink())
            continue;
        if (info.lastModified() < cutoff)
            QFile::remove(info.absoluteFilePath());
    }
}

} // namespace velto
