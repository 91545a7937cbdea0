// The Velto program: creates the application and its main window and hands
// over to the App library.

#include "core/config/app_version.h"
#include "core/logging/file_logger.h"
#include "core/logging/log.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velto"));
    QApplication::setOrganizationName(QStringLiteral("Velto"));
    QApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    velto::FileLogger::init();
    velto::initAppVersion();
    velto::logInfo(QStringLiteral("Velto! ") + velto::appVersion() + QStringLiteral(" starting"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velto"));
    window.resize(771, 823);
    window.show();
    QApplication::setQuitOnLastWindowClosed(true);
    return app.exec();
}
