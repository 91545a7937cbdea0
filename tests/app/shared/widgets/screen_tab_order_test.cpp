#include "shared/widgets/screen_tab_order.h"

#include "shared/navigation/navigator.h"
#include "support/keyboard_walk.h"
#include "support/run_task.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

// A navigator filling a window.
Navigator *navigatorIn(QWidget *window)
{
    auto *layout = new QVBoxLayout(window);
    auto *navigator = new Navigator(window);
    layout->addWidget(navigator);
    window->resize(600, 700);
    return navigator;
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
    Navigator *navigator = navigatorIn(&window);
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

namespace {

// A column of buttons far taller than the scroll area that holds it, and a
// "Done" button below the area.
QScrollArea *tallList(QWidget *parent, int buttons)
{
    auto *column = new QVBoxLayout(parent);
    auto *area = new QScrollArea(parent);
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    for (int i = 0; i < buttons; ++i) {
        auto *b = new QPushButton(QStringLiteral("Row %1").arg(i), content);
        b->setObjectName(b->text());
        b->setMinimumHeight(40);
        rows->addWidget(b);
    }
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFixedHeight(150);
    area->setFocusPolicy(Qt::NoFocus);
    column->addWidget(area);
    Screen::add(column, parent, "Done");
    column->addStretch();
    return area;
}

bool showsInViewport(QScrollArea *area, QWidget *w)
{
    const QRect inViewport(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
    return area->viewport()->rect().contains(inViewport);
}

} // namespace

// A control Tab reaches in a scroll area is scrolled into view: coming
// into the area from a control outside it, either way, and going from row
// to row inside it; on a page and in a pop-up.
TEST(ScreenTabOrderTest, TabScrollsTheControlItReachesIntoView)
{
    QWidget window;
    Navigator *navigator = navigatorIn(&window);
    auto *page = new QWidget;
    QScrollArea *onPage = tallList(page, 12);
    navigator->push(page, QStringLiteral("page"));
    ASSERT_TRUE(showActive(&window));
    auto *dialog = new QWidget;
    QScrollArea *inDialog = tallList(dialog, 12);
    dialog->resize(400, 300);

    for (QScrollArea *area : {onPage, inDialog}) {
        SCOPED_TRACE(area == onPage ? "page" : "pop-up");
        QWidget *holder = area->parentWidget();
        if (area == inDialog) {
            navigator->showDialogNoWait(dialog, QStringLiteral("dialog"));
            ASSERT_TRUE(waitUntil([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }));
        }
        holder->findChild<QWidget *>(QStringLiteral("Done"))->setFocus();
        QWidget *last = tab(true);
        ASSERT_EQ(last->objectName(), QStringLiteral("Row 11"));
        EXPECT_TRUE(showsInViewport(area, last));
        ASSERT_EQ(tab()->objectName(), QStringLiteral("Done"));
        QWidget *first = tab();
        ASSERT_EQ(first->objectName(), QStringLiteral("Row 0"));
        EXPECT_TRUE(showsInViewport(area, first));
        for (int i = 1; i < 12; ++i) {
            QWidget *w = tab();
            ASSERT_EQ(w->objectName(), QStringLiteral("Row %1").arg(i));
            EXPECT_TRUE(showsInViewport(area, w)) << i;
        }
    }
}
