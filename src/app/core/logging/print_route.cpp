#include "core/logging/print_route.h"

#include "core/logging/file_logger.h"
#include "core/logging/log_interceptor.h"

#include <QStringView>
#include <cstdio>

namespace velto {

namespace {

void writeStdout(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

struct Console {
    bool standard = true;
    std::function<void(const QString &)> sink;
};

Console &console()
{
    static Console c;
    return c;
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
    FileLogger::writeAt(line, now);
    const QString stripped = FileLogger::stripFormat(line);
    LogInterceptor::logAt(stripped, now);
    Console &c = console();
    if (c.standard)
        writeStdout(stripped);
    else if (c.sink)
        c.sink(stripped);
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
    LogInterceptor::log(text);
    FileLogger::write(FileLogger::format(text, LogLevel::error));
}

} // namespace velto
