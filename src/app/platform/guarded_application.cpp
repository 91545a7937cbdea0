/*
 * Guards event delivery against escaping exceptions and gives Qt's messages a route into the
 * program's own output. Qt hands events to their receivers through notify(), so one try block
 * there covers the handlers; the message route is separate and starts only with routeQtMessages().
 */
#include "platform/guarded_application.h"

#include "core/logging/print_route.h"
#include "core/utils/errors.h"

#include <QMetaObject>

namespace velto {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    const auto where = [receiver] {
        const char *cls = receiver ? receiver->metaObject()->className() : "?";
        return QStringLiteral("#0 event handler of ") + QString::fromLatin1(cls);
    };
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportUncaughtError(errorText(e), where());
    } catch (...) {
        reportUncaughtError(QStringLiteral("unknown error"), where());
    }
    // Reached only after an exception; false tells the sender that the event was not handled.
    return false;
}

namespace {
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
    // Debug and info messages pass without a prefix.
    default:
        break;
    }
    printText(prefix + message);
}
} // namespace

void routeQtMessages() { qInstallMessageHandler(qtMessageToLog); }

} // namespace velto
