/*
 * Checks two ways in which output leaves the application: an exception thrown in an event handler
 * has to end as one log line while the event loop keeps running, and Qt's own messages have to
 * come out on the captured console. The logger and Qt's message handler belong to the whole
 * process, so each test resets what it touched before it ends.
 */
#include "platform/application_output.h"
#include "core/logging/file_logger.h"
#include "core/logging/log_interceptor.h"
#include "core/utils/errors.h"
#include "platform/guarded_application.h"

#include "support/console_capture.h"
#include "support/run_task.h"
#include "support/temp_home.h"

#include <QDate>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(ApplicationOutputTest, AnErrorThrownInAnEventHandlerIsLoggedAndTheLoopGoesOn)
{
    // The throw below goes through this object's event loop, so the test stops here if the process
    // runs on another application class.
    ASSERT_TRUE(qobject_cast<GuardedApplication *>(QCoreApplication::instance()));
    test::TempHome home;
    FileLogger::reset();
    FileLogger::init();
    test::ConsoleCapture console;

    bool later = false;
    QTimer::singleShot(0, [] { throw VeltoError(QStringLiteral("timer handler failed")); });
    // Due after the throwing timer, so the flag can be set only if the loop outlived the
    // exception.
    QTimer::singleShot(20, [&] { later = true; });
    EXPECT_TRUE(test::waitUntil([&] { return later; }));

    FileLogger::flush();
    QFile f(FileLogger::folder() + u'/' + FileLogger::fileNameFor(QDate::currentDate()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(text.count(QStringLiteral("[ERROR  ] [App] Uncaught error: timer handler failed")), 1);
    EXPECT_TRUE(console.isEmpty());
    FileLogger::reset();
    LogInterceptor::reset();
}

TEST(ApplicationOutputTest, QtMessagesGoThroughThePrintRoute)
{
    test::ConsoleCapture console;
    routeQtMessages();
    qWarning("a widget complained");
    qDebug("plain note");
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(console.lines(), (QStringList{QStringLiteral("Qt warning: a widget complained"), QStringLiteral("plain note")}));
}

} // namespace
