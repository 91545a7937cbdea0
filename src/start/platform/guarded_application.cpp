/*
 * Wraps Qt's event delivery in a try block and passes whatever escapes a handler to the reporter
 * in g_reporter, or to the error stream while that is null. The reporter is called inside the
 * catch block, on the thread that delivered the event.
 */
#include "platform/guarded_application.h"

#include <atomic>
#include <cstdio>

namespace velto {

namespace {
std::atomic<GuardedApplication::ErrorReporter> g_reporter{nullptr};

void reportToErrorStream(std::exception_ptr error, const QString &where)
{
    QString text = QStringLiteral("unknown error");
    try {
        // An exception_ptr shows its content only when rethrown; a thrown value not derived from
        // std::exception keeps the text "unknown error".
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    std::fprintf(stderr, "Uncaught error: %s\n%s\n", qUtf8Printable(text), qUtf8Printable(where));
}
} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void GuardedApplication::setErrorReporter(ErrorReporter reporter) { g_reporter.store(reporter); }

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const char *cls = receiver ? receiver->metaObject()->className() : "?";
        const QString where = QStringLiteral("#0 event handler of ") + QString::fromLatin1(cls);
        const ErrorReporter reporter = g_reporter.load();
        (reporter ? reporter : reportToErrorStream)(std::current_exception(), where);
    }
    // Reached only after an exception: the sender is told the event was not handled.
    return false;
}

} // namespace velto
