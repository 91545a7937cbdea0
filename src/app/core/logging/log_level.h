#pragma once

#include <QString>

namespace velto {

enum class LogLevel { debug, info, error };

// "debug", "info", "error".
QString logLevelName(LogLevel level);
// "LogLevel.debug", ...: the level's text form.
QString logLevelText(LogLevel level);

} // namespace velto
