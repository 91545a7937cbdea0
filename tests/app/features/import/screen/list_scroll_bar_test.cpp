/*
 * Paints a ListScrollBar and a plain QScrollBar through the same ranges, values and enabled
 * states, and compares their images.
 */
#include "features/import/screen/list_scroll_bar.h"

#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// The list's bar, copied from its image, looks as the style's own bar does,
// also after the values it shows have changed.
TEST(ListScrollBarTest, LooksAsTheStylesBarWhateverItShows)
{
    QWidget window;
    window.resize(60, 500);
    auto *plain = new QScrollBar(Qt::Vertical, &window);
    QScrollBar *list = new ListScrollBar(Qt::Vertical, &window);
    // Both bars get the same 14 by 480 size, side by side at x 0 and 30, so that their images can
    // be equal.
    for (QScrollBar *bar : {plain, list})
        bar->setGeometry(bar == plain ? 0 : 30, 0, 14, 480);
    window.show();
    struct Shown {
        int maximum;
        int pageStep;
        int value;
        bool enabled;
    };
    // The same two bars go through the rows in order, so each picture also follows a change from
    // the row before. In the last row the maximum is 0 and there is nothing to scroll.
    for (const Shown &s : {Shown{1000, 400, 0, true}, Shown{1000, 400, 300, true}, Shown{20000, 480, 19000, true},
                           Shown{20000, 480, 19000, false}, Shown{0, 480, 0, true}}) {
        for (QScrollBar *bar : {plain, list}) {
            bar->setRange(0, s.maximum);
            bar->setPageStep(s.pageStep);
            bar->setValue(s.value);
            bar->setEnabled(s.enabled);
        }
        const QImage expected = plain->grab().toImage();
        const QImage shown = list->grab().toImage();
        EXPECT_TRUE(expected == shown) << "maximum " << s.maximum << ", value " << s.value << ", enabled "
                                       << s.enabled;
    }
}

} // namespace
} // namespace velto::test
