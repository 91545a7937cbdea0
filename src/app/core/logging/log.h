#pragma once

#include "core/logging/log_level.h"

#include <QString>

namespace velto {

// Formats the message as a stamped log line and prints it.
void logDebug(const QString &message, LogLevel level = LogLevel::debug);
void logInfo(const QString &message);

} // namespace velto
