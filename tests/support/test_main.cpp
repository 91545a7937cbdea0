// One main for every test: the program's application object under the
// offscreen platform.

#include "platform/guarded_application.h"
#include "platform/pending_work.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    // The program's application object, with its guard around every event.
    velto::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velto"));
    QApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    const int result = RUN_ALL_TESTS();
    // Tasks a test left waiting end here, so that the leak check at exit
    // sees their memory freed.
    velto::endPendingWork();
    return result;
}
