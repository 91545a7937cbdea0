#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace velto {

// The remote log: every printed line, prefixed with the local ISO-8601 time,
// is buffered; the 401st line sends all 401 as the analytics event "log".
class LogInterceptor {
public:
    LogInterceptor() = delete;

    static constexpr int kBatchSize = 401;

    static void log(const QString &line);
    static void logAt(const QString &line, const QDateTime &localTime);

    // "[YYYY-MM-DDTHH:MM:SS.mmm] " + line
    static QString entryFor(const QString &line, const QDateTime &time);

    static int bufferedCount();
    static void reset();
};

} // namespace velto
