#pragma once

#include <QString>
#include <functional>

namespace velto {

// Every printed line of the program passes here on its way to the daily log
// file, the remote log buffer and the console.

// Prints a text; a text with line breaks reaches the route line by line.
void printText(const QString &text);

// The route of one line: the file (stamped when it has no stamp), then the
// remote buffer and the console without the stamp.
void printLine(const QString &line);

// An error that no code caught: "Uncaught error: <error>\n<stack>" goes to
// the remote buffer and, at level error, to the file; never to the console.
void reportUncaughtError(const QString &error, const QString &stack);

// Where console output goes (standard output by default); an empty function
// silences the console.
void setConsoleSink(std::function<void(const QString &)> sink);
void resetConsoleSink();

} // namespace velto
