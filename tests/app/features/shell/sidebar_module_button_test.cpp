// The side bar's module buttons: the current module's mark is not an
// outline, so it cannot be taken for the focus ring.

#include "features/shell/sidebar.h"

#include "support/keyboard_walk.h"

#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace velto {
namespace {

int colourDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
           std::abs(qAlpha(a) - qAlpha(b));
}

TEST(SidebarModuleButtonTest, AnOutlineShowsOnlyWithTheFocusAndTheCurrentModuleIsFilled)
{
    struct Case {
        bool current;
        bool focused;
    };
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *other = new SidebarModuleButton(QStringLiteral("Export"), 0, &window);
    auto *button = new SidebarModuleButton(QStringLiteral("Import"), 0, &window);
    column->addWidget(other);
    column->addWidget(button);
    ASSERT_TRUE(test::showActive(&window));
    const QImage plain = button->grab().toImage();

    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.current ? "current" : "not current") + (c.focused ? ", focused" : ", no focus"));
        button->setCurrent(c.current);
        (c.focused ? button : other)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(button->hasFocus(), c.focused);
        const QImage image = button->grab().toImage();
        const int x = image.width() / 2;
        // The top edge (where an outline runs) against the face just inside
        // it, above the icon.
        const int edge = colourDistance(image.pixel(x, 2), image.pixel(x, 7));
        if (c.focused)
            EXPECT_GT(edge, 60) << "the focus ring shows round the button";
        else
            EXPECT_LT(edge, 12) << "no outline without the focus";
        const int face = colourDistance(image.pixel(x, 7), plain.pixel(x, 7));
        if (c.current)
            EXPECT_GT(face, 30) << "the current module's face is filled";
        else
            EXPECT_LT(face, 12);
    }
}

} // namespace
} // namespace velto
