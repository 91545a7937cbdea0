#include "platform/main_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QPointer>
#include <QPalette>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// The colour of every pixel of the image, or an invalid colour when they differ.
QColor uniformColour(const QImage &image)
{
    const QColor first = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixelColor(x, y) != first)
                return QColor();
    return first;
}

TEST(MainWindowTest, TheWindowBackgroundShowsWhereTheContentPaintsNone)
{
    struct Case {
        const char *what;
        bool contentFills;
        QColor expected;
    };
    const QColor windowColour(20, 40, 200);
    const QColor contentColour(200, 30, 30);
    for (const Case &c : {Case{"a content with its own background covers the window", true, contentColour},
                          Case{"a content without one shows the window's", false, windowColour}}) {
        SCOPED_TRACE(c.what);
        MainWindow window;
        QPalette windowPalette = window.palette();
        windowPalette.setColor(QPalette::Window, windowColour);
        window.setPalette(windowPalette);
        auto *content = new QWidget;
        QPalette contentPalette;
        contentPalette.setColor(QPalette::Window, contentColour);
        content->setPalette(contentPalette);
        content->setAutoFillBackground(c.contentFills);
        window.setContent(content);
        window.resize(200, 150);
        window.show();
        const QImage painted = window.grab().toImage();
        EXPECT_EQ(uniformColour(painted), c.expected) << painted.pixelColor(0, 0).name().toStdString();
        // A content without a background of its own later gets the window's again.
        if (c.contentFills) {
            window.setContent(new QWidget);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old content goes
            EXPECT_EQ(uniformColour(window.grab().toImage()), windowColour);
        }
    }
}

// The window is on the screen with the start screen when the root view
// replaces it: the new content shows at once and alone, the old one leaves
// the screen and the layout at once (deleted later).
TEST(MainWindowTest, ANewContentInAShownWindowTakesTheWholeWindowAtOnce)
{
    MainWindow window;
    window.resize(200, 150);
    auto *first = new QWidget;
    window.setContent(first);
    window.show();
    ASSERT_TRUE(first->isVisible());

    QPointer<QWidget> old(first);
    auto *next = new QWidget;
    window.setContent(next);
    EXPECT_TRUE(next->isVisible());
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(window.layout()->count(), 1);
    window.layout()->activate();
    EXPECT_EQ(next->geometry(), window.rect());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);

    // A content its owner hid on purpose stays hidden.
    auto *hidden = new QWidget;
    hidden->hide();
    window.setContent(hidden);
    EXPECT_FALSE(hidden->isVisible());
}

// The App library binds its own meta-objects at link time: the program must
// reach the very same ones (no copy of its own), or casts and connections by
// class would fail between the two.
TEST(MainWindowTest, TheProgramSeesTheLibrarysOwnMetaObject)
{
    MainWindow window;
    QObject *object = &window;
    EXPECT_EQ(window.metaObject(), &MainWindow::staticMetaObject);
    EXPECT_EQ(qobject_cast<MainWindow *>(object), &window);
    EXPECT_TRUE(object->inherits("velto::MainWindow"));
}

} // namespace
} // namespace velto::test
