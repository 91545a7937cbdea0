/*
 * Compares a grab of the still hidden start screen, pixel by pixel, with a spinner frame drawn
 * separately on the same background, then shows the screen and waits for its picture to change.
 */
#include "platform/spinner.h"
#include "platform/start_screen.h"

#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// The start screen is the background with the spinner's first frame in the
// middle; the spinner turns once the screen is shown.
TEST(StartScreenTest, PaintsTheSpinnerOnTheBackgroundAndTurnsItWhenShown)
{
    StartScreen screen;
    screen.resize(300, 200);
    // A hidden widget's layout has not run yet, so it is activated by hand before the geometry is
    // read.
    screen.layout()->activate();
    const QRect spinner = screen.spinner()->geometry();
    // Centred: (300 - 36) / 2 = 132 and (200 - 36) / 2 = 82.
    EXPECT_EQ(spinner, QRect(132, 82, 36, 36));
    const QImage first = screen.grab().toImage();
    EXPECT_EQ(first.pixel(0, 0), StartScreen::kBackground);
    EXPECT_EQ(first.pixel(299, 199), StartScreen::kBackground);
    QImage expected(36, 36, QImage::Format_ARGB32_Premultiplied);
    expected.fill(QColor::fromRgba(StartScreen::kBackground));
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, Spinner::renderFrame(36, 0, QColor::fromRgba(Spinner::kTrack), QColor::fromRgba(Spinner::kArc)));
    }
    // Images of different formats compare unequal, so the cut-out is converted first.
    EXPECT_EQ(first.copy(spinner).convertToFormat(expected.format()), expected);

    screen.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.grab().toImage() != first; }, 5000)) << "the spinner does not turn";
}

} // namespace
