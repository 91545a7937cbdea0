/*
 * Checks that a frame reporter calls back once for the first paint in its own window, whether the
 * window itself or a covering child is painted, and ignores other windows. The last test pins the
 * text of the report line and the processor clock.
 */
#include "platform/first_frame_reporter.h"

#include "support/run_task.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace velto;

namespace {

// A screen shown in its own window; with `covered`, an opaque child fills
// it, as the program's screens are filled by their pages.
struct Screen {
    explicit Screen(bool covered)
    {
        window.resize(240, 160);
        if (covered) {
            auto *page = new QWidget(&window);
            page->setAutoFillBackground(true);
            page->setGeometry(window.rect());
        }
    }
    QWidget window;
};

TEST(FirstFrameReporterTest, ReportsOnceWhenTheScreenOrAWidgetInsideItIsPainted)
{
    for (const bool covered : {false, true}) {
        Screen screen(covered);
        int reports = 0;
        // Attached before show(), so the first paint cannot be missed.
        new FirstFrameReporter(&screen.window, [&] { ++reports; });
        screen.window.show();
        EXPECT_TRUE(test::waitUntil([&] { return reports > 0; })) << "covered: " << covered;
        // Forces a second paint; a reporter that fired on each one would raise the count to 2.
        screen.window.repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(reports, 1) << "covered: " << covered;
    }
}

TEST(FirstFrameReporterTest, AnotherWindowsFrameIsNotTheScreens)
{
    Screen screen(true);
    Screen other(false);
    int screenReports = 0;
    int otherReports = 0;
    new FirstFrameReporter(&screen.window, [&] { ++screenReports; });
    new FirstFrameReporter(&other.window, [&] { ++otherReports; });
    // Only the other window is shown at first, so a count on the hidden screen could come only
    // from a foreign paint.
    other.window.show();
    ASSERT_TRUE(test::waitUntil([&] { return otherReports == 1; }));
    EXPECT_EQ(screenReports, 0);
    screen.window.show();
    EXPECT_TRUE(test::waitUntil([&] { return screenReports == 1; }));
}

// The start-up benchmark reads both figures by their names from this line.
TEST(FirstFrameReporterTest, TheLineCarriesTheProcessorTimeAndTheTimeBeforeMainWhenRead)
{
    // 8.125 is exact in binary and so a true tie at two decimals; the expected 8.13 pins rounding
    // up.
    EXPECT_EQ(FirstFrameReporter::reportLine(21.4, 8.125), QByteArray("first frame painted cpu_ms=21.40 at_main_ms=8.13\n"));
    // A negative time before main drops the whole field instead of printing -1.
    EXPECT_EQ(FirstFrameReporter::reportLine(21.4, -1), QByteArray("first frame painted cpu_ms=21.40\n"));
    const double now = FirstFrameReporter::processorMs();
    EXPECT_GT(now, 0);
    EXPECT_GE(FirstFrameReporter::processorMs(), now);
}

} // namespace
