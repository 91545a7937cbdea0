#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace velto {

// The remote log: every printed line, prefixed with the local ISO-8601 time,
// is buffered; the 401st line hands all 401, joined by line breaks, to the
// sink installed at start-up (the analytics client, which sends the batch as
// its event "log"). Without a sink a full batch is dropped.
class LogInterceptor {
public:
    LogInterceptor() = delete;

    static constexpr int kBatchSize = 401;

    using Sink = std::function<void(const QString &batch)>;
    static void setSink(Sink sink);

    static void log(const QString &line);
    static void logAt(const QString &line, const QDateTime &localTime);

    // "[YYYY-MM-DDTHH:MM:SS.mmm] " + line
    static QString entryFor(const QString &line, const QDateTime &time);

    static int bufferedCount();
    // Empties the buffer and removes the sink.
    static void reset();
};

} // namespace velto
