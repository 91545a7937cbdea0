/*
 * Installs two process-wide hooks that bring Qt's messages and exceptions escaping event handlers
 * into the program's own log.
 */
#include "platform/application_output.h"

#include "core/logging/print_route.h"
#include "core/utils/errors.h"
#include "platform/guarded_application.h"

namespace velto {

namespace {
// Debug and info messages take the default branch and get no prefix. After a fatal message Qt ends
// the program once this returns.
void qtMessageToLog(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QString prefix;
    switch (type) {
    case QtWarningMsg:
        prefix = QStringLiteral("Qt warning: ");
        break;
    case QtCriticalMsg:
        prefix = QStringLiteral("Qt critical: ");
        break;
    case QtFatalMsg:
        prefix = QStringLiteral("Qt fatal: ");
        break;
    default:
        break;
    }
    printText(prefix + message);
}

// Rethrowing is the only way to learn the type behind the pointer, which must not be null. The
// catch-all covers thrown values that carry no text.
void reportEventHandlerError(std::exception_ptr error, const QString &where)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        reportUncaughtError(errorText(e), where);
    } catch (...) {
        reportUncaughtError(QStringLiteral("unknown error"), where);
    }
}
} // namespace

void routeQtMessages() { qInstallMessageHandler(qtMessageToLog); }

void routeEventHandlerErrors() { GuardedApplication::setErrorReporter(reportEventHandlerError); }

} // namespace velto
