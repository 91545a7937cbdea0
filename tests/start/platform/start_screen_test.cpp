#include "platform/spinner_frame.h"
#include "platform/start_screen.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// The start screen is the background with the spinner's frames in the
// middle, turned on while it is shown.
TEST(StartScreenTest, PaintsTheSpinnerOnTheBackgroundAndTurnsItWhenShown)
{
    StartScreen screen;
    screen.resize(300, 200);
    EXPECT_EQ(screen.spinnerRect(), QRect(132, 82, 36, 36));
    const QImage first = screen.grab().toImage();
    EXPECT_EQ(first.pixel(0, 0), StartScreen::kBackground);
    EXPECT_EQ(first.pixel(299, 199), StartScreen::kBackground);
    // The spinner's first frame, drawn over the background.
    QImage expected(36, 36, QImage::Format_ARGB32_Premultiplied);
    expected.fill(QColor::fromRgba(StartScreen::kBackground));
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, renderSpinnerFrame(36, 0, QColor::fromRgba(StartScreen::kSpinnerTrack),
                                                   QColor::fromRgba(StartScreen::kSpinnerArc)));
    }
    EXPECT_EQ(first.copy(screen.spinnerRect()).convertToFormat(expected.format()), expected);

    screen.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.grab().toImage() != first; }, 5000))
        << "the spinner does not turn";
}

} // namespace
