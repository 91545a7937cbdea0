// The painted controls of the screens count their presses as buttons do.

#include "core/utils/json.h"
#include "features/export/prints/print_editor_controls.h"
#include "features/export/prints/print_widgets.h"
#include "features/import/screen/import_more_box.h"
#include "features/settings/category_color_picker.h"
#include "features/shell/sidebar.h"

#include "support/mouse_gestures.h"

#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

namespace velto::test {
namespace {

// One row of the table: how to build a control and where to aim at it. The points are functions
// because they depend on the size the widget gets after it is made.
struct Control {
    const char *name;
    // The control keeps a reference to the counter through its signal connection, so the counter
    // must outlive the widget.
    std::function<std::unique_ptr<QWidget>(int &presses)> make;
    std::function<QPoint(QWidget *)> inside;
    std::function<QPoint(QWidget *)> outside;
};

QPoint centre(QWidget *w) { return w->rect().center(); }
// Ten pixels beyond the right edge at half height, so a widget 40 wide gets x = 50.
QPoint pastTheRight(QWidget *w) { return {w->width() + 10, w->height() / 2}; }

// Counts each emission of the given signal and hands the widget back as a plain QWidget. The
// connection has no context object, so it lasts as long as the widget does.
template <typename W, typename Signal>
std::unique_ptr<QWidget> counted(std::unique_ptr<W> widget, Signal signal, int &presses)
{
    QObject::connect(widget.get(), signal, [&presses] { ++presses; });
    return widget;
}

std::vector<Control> controls()
{
    return {
        {"side bar entry",
         [](int &n) {
             return counted(std::make_unique<SidebarModuleButton>(QStringLiteral("Import"), 0),
                            &SidebarModuleButton::clicked, n);
         },
         centre, pastTheRight},
        {"print row action",
         [](int &n) {
             return counted(std::make_unique<PrintRowAction>(PrintIcon::pencil, QStringLiteral("Edit")),
                            &PrintRowAction::clicked, n);
         },
         centre, pastTheRight},
        {"colour chip",
         [](int &n) {
             return counted(std::make_unique<ColorChip>(QStringLiteral("Drums"), Qt::red), &ColorChip::clicked, n);
         },
         centre, pastTheRight},
        {"mode badge",
         [](int &n) { return counted(std::make_unique<ModeBadge>(true), &ModeBadge::clicked, n); }, centre,
         pastTheRight},
        {"import more box",
         [](int &n) { return counted(std::make_unique<ImportMoreBox>(), &ImportMoreBox::clicked, n); }, centre,
         pastTheRight},
        {"colour swatches",
         [](int &n) {
             auto grid = std::make_unique<SwatchGrid>(QList<quint32>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 3, 0xFFFF0000);
             // The middle swatch adds 1 and any other colour adds 100, so a wrong pick can never
             // pass for a single press.
             QObject::connect(grid.get(), &SwatchGrid::picked, [&n](quint32 c) { n += c == 0xFF00FF00 ? 1 : 100; });
             return std::unique_ptr<QWidget>(std::move(grid));
         },
         [](QWidget *w) { return static_cast<SwatchGrid *>(w)->swatchRect(1).center(); },
         // Another swatch: pressed on one and let go on another picks none.
         [](QWidget *w) { return static_cast<SwatchGrid *>(w)->swatchRect(2).center(); }},
    };
}

// Every gesture gets a fresh control and a fresh counter, so no pressed state carries over from
// one pair to the next.
TEST(PaintedControlsPressTest, EachControlActsOncePerPress)
{
    // A double click counts as one press: its second half must not act again.
    const struct {
        Gesture gesture;
        int presses;
    } gestures[] = {{Gesture::releaseOnly, 0},
                    {Gesture::pressInReleaseOut, 0},
                    {Gesture::pressOutReleaseIn, 0},
                    {Gesture::click, 1},
                    {Gesture::doubleClick, 1}};
    for (const Control &c : controls()) {
        for (const auto &g : gestures) {
            SCOPED_TRACE(std::string(c.name) + ", " + gestureName(g.gesture));
            // Declared before the widget, so it is destroyed after it.
            int presses = 0;
            std::unique_ptr<QWidget> w = c.make(presses);
            // Takes the larger value in each direction, so a control with a small or invalid size
            // hint still has an area to hit: a hint of 60 by 10 becomes 60 by 24.
            w->resize(w->sizeHint().expandedTo(QSize(40, 24)));
            w->show();
            perform(w.get(), g.gesture, c.inside(w.get()), c.outside(w.get()));
            EXPECT_EQ(presses, g.presses);
            // A plain click afterwards must add exactly one, which shows that the gesture left no
            // half-finished press behind. After a double click the count goes from 1 to 2.
            perform(w.get(), Gesture::click, c.inside(w.get()), c.outside(w.get()));
            EXPECT_EQ(presses, g.presses + 1);
        }
    }
}

TEST(PaintedControlsPressTest, AnInertPrintRowActionTakesNoPress)
{
    PrintRowAction action(PrintIcon::pencil, QStringLiteral("Edit"));
    int presses = 0;
    QObject::connect(&action, &PrintRowAction::clicked, [&] { ++presses; });
    // Set before the first click and lifted on the same object later, so the test also shows that
    // the inert state can be undone.
    action.setInert(true);
    action.show();
    perform(&action, Gesture::click, action.rect().center(), {});
    EXPECT_EQ(presses, 0);
    action.setInert(false);
    perform(&action, Gesture::click, action.rect().center(), {});
    EXPECT_EQ(presses, 1);
}

// The print type box opens its menu once per press.
TEST(PaintedControlsPressTest, ThePrintTypeBoxOpensOneMenuPerPress)
{
    const struct {
        Gesture gesture;
        int menus;
    } gestures[] = {{Gesture::releaseOnly, 0}, {Gesture::pressInReleaseOut, 0}, {Gesture::click, 1},
                    {Gesture::doubleClick, 1}};
    for (const auto &g : gestures) {
        SCOPED_TRACE(gestureName(g.gesture));
        // The selector reaches the model through a callback that returns a reference, so the model
        // is declared first and outlives it.
        PrintModel print;
        PrintFormatSelector selector([&]() -> PrintModel & { return print; }, true, [] {});
        selector.resize(240, 70);
        selector.show();
        QWidget *box = selector.findChild<QWidget *>(QStringLiteral("printTypeBox"));
        ASSERT_NE(box, nullptr);
        // The release point lies ten pixels to the right of the box, outside it but still given in
        // the box's own coordinates.
        perform(box, g.gesture, box->rect().center(), QPoint(box->width() + 10, 5));
        // Menus are counted as children of this round's selector, so one opened in an earlier
        // round cannot add to the number. A second menu from a double click would give 2.
        EXPECT_EQ(selector.findChildren<QMenu *>(QStringLiteral("printTypeMenu")).size(), g.menus);
    }
}

} // namespace
} // namespace velto::test
