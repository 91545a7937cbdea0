#include "core/logging/log_interceptor.h"

#include "core/logging/file_logger.h"

namespace velto {

namespace {

QStringList &buffer()
{
    static QStringList b;
    return b;
}

LogInterceptor::Sink &sink()
{
    static LogInterceptor::Sink s;
    return s;
}

void handOver(const QString &text)
{
    if (!sink())
        return;
    try {
        sink()(text);
    } catch (...) {
        // A batch that cannot be handed over is lost; logging never fails.
    }
}

} // namespace

QString LogInterceptor::entryFor(const QString &line, const QDateTime &time)
{
    // ISO-8601 extended local time with milliseconds and no zone designator.
    // Microseconds would follow only when not zero; the clock has none.
    QString out;
    out.reserve(line.size() + 27);
    out.append(u'[');
    out.append(FileLogger::dateText(time.date()));
    out.append(u'T');
    out.append(FileLogger::clockText(time.time()));
    out.append(QStringLiteral("] "));
    out.append(line);
    return out;
}

void LogInterceptor::log(const QString &line) { logAt(line, FileLogger::now()); }

void LogInterceptor::logAt(const QString &line, const QDateTime &localTime)
{
    QStringList &b = buffer();
    if (b.isEmpty())
        b.reserve(kBatchSize);
    b.append(entryFor(line, localTime));
    if (b.size() >= kBatchSize) {
        const QString text = b.join(u'\n');
        b.clear();
        handOver(text);
    }
}

void LogInterceptor::setSink(Sink s) { sink() = std::move(s); }

int LogInterceptor::bufferedCount() { return static_cast<int>(buffer().size()); }

void LogInterceptor::reset()
{
    buffer().clear();
    sink() = nullptr;
}

} // namespace velto
