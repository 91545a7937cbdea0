#pragma once

namespace velto {

// What the application object and Qt itself report, into the program's log.
// The program's first frame is painted before the App library is loaded, so
// the App library's entry routes both once it is there.

// Sends Qt's own messages (qDebug, qWarning, ...) through the print route, so
// that nothing bypasses the log.
void routeQtMessages();

// Errors that escape an event handler (GuardedApplication) are reported as
// uncaught errors: the remote log buffer and the file, at level error.
void routeEventHandlerErrors();

} // namespace velto
