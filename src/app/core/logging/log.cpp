#include "core/logging/log.h"

#include "core/logging/file_logger.h"
#include "core/logging/print_route.h"

#include <QStringView>

namespace velto {

void logDebug(const QString &message, LogLevel level)
{
    try {
        // A message of several lines (a tool's output logged as it came) is
        // one stamped line per line of text: the log gets no bare
        // continuation lines and no empty ones.
        if (!message.contains(u'\n')) {
            if (!message.trimmed().isEmpty())
                printText(FileLogger::format(message, level));
            return;
        }
        for (QStringView line : QStringView(message).split(u'\n')) {
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            if (!line.trimmed().isEmpty())
                printText(FileLogger::format(line.toString(), level));
        }
    } catch (...) {
    }
}

void logInfo(const QString &message) { logDebug(message, LogLevel::info); }

} // namespace velto
