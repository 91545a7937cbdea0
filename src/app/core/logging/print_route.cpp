#include "core/logging/print_route.h"

#include "core/logging/file_logger.h"
#include "core/logging/log_interceptor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringView>
#include <QThread>
#include <atomic>

namespace velto {

namespace {

struct Console {
    std::atomic<bool> standard{true};
    std::function<void(const QString &)> sink; // read on the GUI thread only
};

Console &console()
{
    static Console c;
    return c;
}

// The remote buffer (and a console sink) belong to the GUI thread: a line
// printed on another thread reaches them through its event loop, in the
// order of that thread's prints; the file has it at once.
void toGuiThread(const QString &stripped, const QDateTime &time, bool remote, bool sink)
{
    const auto deliver = [stripped, time, remote, sink] {
        if (remote)
            LogInterceptor::logAt(stripped, time);
        Console &c = console();
        if (sink && !c.standard.load() && c.sink)
            c.sink(stripped);
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        deliver();
    else
        QMetaObject::invokeMethod(app, deliver, Qt::QueuedConnection);
}

} // namespace

void setConsoleSink(std::function<void(const QString &)> sink)
{
    console().standard = false;
    console().sink = std::move(sink);
}

void resetConsoleSink()
{
    console().standard = true;
    console().sink = nullptr;
}

void printLine(const QString &line)
{
    const QDateTime now = FileLogger::now();
    const QString stripped = FileLogger::stripFormat(line);
    // The file and standard output are written by the log's writer thread.
    const bool standard = console().standard.load();
    FileLogger::handOver(line, now, standard ? &stripped : nullptr);
    toGuiThread(stripped, now, true, !standard);
}

void printText(const QString &text)
{
    if (!text.contains(u'\n')) {
        printLine(text);
        return;
    }
    for (QStringView part : QStringView(text).split(u'\n'))
        printLine(part.toString());
}

void reportUncaughtError(const QString &error, const QString &stack)
{
    const QString text = QStringLiteral("Uncaught error: ") + error + u'\n' + stack;
    toGuiThread(text, FileLogger::now(), true, false);
    FileLogger::write(FileLogger::format(text, LogLevel::error));
}

} // namespace velto
