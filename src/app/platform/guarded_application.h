#pragma once

#include <QApplication>

namespace velto {

// The application object of the program. Every event handler runs inside a
// guard: an exception that escapes one is reported as an uncaught error and
// the event loop goes on.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Sends Qt's own messages (qDebug, qWarning, ...) through the print route, so
// that nothing bypasses the log.
void routeQtMessages();

} // namespace velto
