#pragma once

#include <QApplication>
#include <QString>
#include <exception>

namespace velto {

// The application object of the program. Every event handler runs inside a
// guard: an exception that escapes one is reported as an uncaught error and
// the event loop goes on.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    // Reports an error that escaped an event handler; `where` names the
    // handler ("#0 event handler of <class>").
    using ErrorReporter = void (*)(std::exception_ptr error, const QString &where);

    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // The App library puts the program's log behind the guard as soon as it
    // is loaded; until then (the first frame is painted before it loads) an
    // escaped error goes to the error stream. Null restores that.
    static void setErrorReporter(ErrorReporter reporter);
};

} // namespace velto
