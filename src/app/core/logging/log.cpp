#include "core/logging/log.h"

#include "core/logging/file_logger.h"
#include "core/logging/print_route.h"

namespace velto {

void logDebug(const QString &message, LogLevel level)
{
    try {
        printText(FileLogger::format(message, level));
    } catch (...) {
    }
}

void logInfo(const QString &message) { logDebug(message, LogLevel::info); }

} // namespace velto
