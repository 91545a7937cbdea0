// One main for every test: the program's application object under the
// offscreen platform.

#include "support/limit_floor.h"
#include "platform/application_output.h"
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
    velto::routeEventHandlerErrors();
    QApplication::setApplicationName(QStringLiteral("Velto"));
    QApplication::setApplicationVersion(QStringLiteral(VELTO_VERSION));
    // Peers and children answer late on a machine busy with other work:
    // under a test's quick pace a limit still lasts this long, unless the
    // test aims at the limit itself (LimitFloor in support/limit_floor.h).
    velto::setLimitFloorMs(velto::test::kTestLimitFloorMs);
    const int result = RUN_ALL_TESTS();
    // Tasks a test left waiting end here, so that the leak check at exit
    // sees their memory freed.
    velto::endPendingWork();
    return result;
}
