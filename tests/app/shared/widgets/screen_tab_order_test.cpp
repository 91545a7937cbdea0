#include "shared/widgets/screen_tab_order.h"

#include "shared/navigation/navigator.h"
#include "support/keyboard_walk.h"
#include "support/run_task.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// A screen whose controls are made in another order than they show, as
// pages that build parts of themselves again do: the bottom bar first, then
// the list, then the top bar's row (its second control made before the
// first); a label and a disabled button take no Tab.
struct Screen {
    explicit Screen(QWidget *page)
    {
        auto *column = new QVBoxLayout(page);
        auto *topRow = new QWidget(page);
        auto *list = new QWidget(page);
        auto *bottom = new QWidget(page);
        column->addWidget(topRow);
        column->addWidget(list, 1);
        column->addWidget(bottom);
        auto *bottomRow = new QHBoxLayout(bottom);
        add(bottomRow, bottom, "Clear");
        auto *off = add(bottomRow, bottom, "Add to queue");
        off->setEnabled(false);
        add(bottomRow, bottom, "Import");
        auto *listColumn = new QVBoxLayout(list);
        for (const char *name : {"Kick", "Snare", "Bass"})
            add(listColumn, list, name);
        auto *top = new QHBoxLayout(topRow);
        auto *settings = new QPushButton(QStringLiteral("Settings"), topRow);
        auto *session = new QLineEdit(topRow);
        session->setObjectName(QStringLiteral("Session"));
        top->addWidget(settings);
        top->addWidget(session);
        settings->setObjectName(QStringLiteral("Settings"));
    }

    static QPushButton *add(QBoxLayout *layout, QWidget *parent, const char *name)
    {
        auto *b = new QPushButton(QString::fromLatin1(name), parent);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        return b;
    }
};

QStringList names(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (const QWidget *w : widgets)
        out.append(w->objectName());
    return out;
}

const QStringList kScreenOrder{"Settings", "Session", "Kick", "Snare", "Bass", "Clear", "Import"};

} // namespace

TEST(ScreenTabOrderTest, RowsFromTopToBottomEachFromLeftToRight)
{
    QWidget page;
    Screen screen(&page);
    page.resize(400, 600);
    page.show();
    EXPECT_EQ(names(screenTabOrder(&page)), kScreenOrder);
    // A control a click gave the focus to counts from where it shows.
    auto *clicked = page.findChild<QWidget *>(QStringLiteral("Kick"));
    clicked->setFocusPolicy(Qt::ClickFocus);
    EXPECT_EQ(nextInScreenTabOrder(&page, clicked, true)->objectName(), QStringLiteral("Snare"));
    EXPECT_EQ(nextInScreenTabOrder(&page, clicked, false)->objectName(), QStringLiteral("Session"));
}

// Tab and Shift+Tab on a navigator's page and in a pop-up over it follow
// the screen, round and round; the pop-up's Tab never reaches the page.
TEST(ScreenTabOrderTest, TheNavigatorsPagesAndPopUpsTabAsTheyShow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *navigator = new Navigator(&window);
    layout->addWidget(navigator);
    window.resize(600, 700);
    auto *page = new QWidget;
    Screen onPage(page);
    navigator->push(page, QStringLiteral("page"));
    ASSERT_TRUE(showActive(&window));
    page->findChild<QWidget *>(QStringLiteral("Import"))->setFocus();
    QStringList forwards;
    for (int i = 0; i < kScreenOrder.size(); ++i)
        forwards.append(tab()->objectName());
    EXPECT_EQ(forwards, kScreenOrder);
    EXPECT_EQ(tab(true)->objectName(), QStringLiteral("Clear"));

    auto *dialog = new QWidget;
    Screen inDialog(dialog);
    dialog->resize(400, 500);
    navigator->showDialogNoWait(dialog, QStringLiteral("dialog"));
    ASSERT_TRUE(waitUntil([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }));
    dialog->findChild<QWidget *>(QStringLiteral("Import"))->setFocus();
    QStringList inside;
    for (int i = 0; i < kScreenOrder.size(); ++i) {
        QWidget *w = tab();
        ASSERT_TRUE(dialog->isAncestorOf(w)) << i;
        inside.append(w->objectName());
    }
    EXPECT_EQ(inside, kScreenOrder);
}
