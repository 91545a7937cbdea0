/*
 * Checks the project list on its own, without the dialog: first the model, then the view with its
 * mouse, keyboard, search and accessibility behaviour, and last the pictures in the rows. Projects
 * enter the model as JSON through setProjects(), and the view reads them through a filtered model
 * of its own, so a shown row and a project row can differ. The choice is held in the model by
 * project id, whichever way it was made, and the view's selection has to follow it. Only the
 * picture test needs the fake service.
 */
#include "features/export/zarido/zarido_artwork.h"
#include "features/export/zarido/zarido_project_list_model.h"
#include "features/export/zarido/zarido_project_list_view.h"

#include "fakes/fake_zarido.h"
#include "support/app_environment.h"
#include "support/keyboard_walk.h"
#include "support/mouse_gestures.h"
#include "support/run_task.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::FakeResponse;
using velto::test::FakeZarido;
using Model = ZaridoProjectListModel;

namespace {

// Builds one project as the service sends it, with the creator's name nested under "displayName".
// The empty default for `artwork` stands for a project without a picture.
Json project(const char *id, const char *name, const char *creator = "Ada", const char *artwork = "")
{
    return Json{{"id", id}, {"name", name}, {"creator", {{"displayName", creator}}}, {"artwork", artwork}};
}

// The rows as "name/creator", the chosen one marked with "*".
QStringList rowsOf(const QAbstractItemModel &model)
{
    // Works on the project model as well as on the view's filtered one, since both answer the same
    // roles.
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex i = model.index(row, 0);
        out << i.data(Model::NameRole).toString() + u'/' + i.data(Model::CreatorRole).toString() +
                   (i.data(Model::SelectedRole).toBool() ? QStringLiteral("*") : QString());
    }
    return out;
}

TEST(ZaridoProjectListModelTest, TheChosenProjectIsKeptByItsIdAcrossNewLists)
{
    const Json first = Json::array({project("p1", "Album"), project("p2", "Film"), project("p3", "Stems")});
    // Each case starts from the same three projects with p2 chosen, then sets `next` and compares
    // the rows, the chosen id and the chosen name.
    const struct {
        const char *what;
        Json next;
        QStringList rows;
        QString name; // the chosen project's name afterwards
    } reloads[] = {
        {"reordered", Json::array({project("p3", "Stems"), project("p2", "Film"), project("p1", "Album")}),
         {"Stems/Ada", "Film/Ada*", "Album/Ada"}, "Film"},
        {"one added before it",
         Json::array({project("p0", "New"), project("p1", "Album"), project("p2", "Film"), project("p3", "Stems")}),
         {"New/Ada", "Album/Ada", "Film/Ada*", "Stems/Ada"}, "Film"},
        {"the one before it gone", Json::array({project("p2", "Film"), project("p3", "Stems")}),
         {"Film/Ada*", "Stems/Ada"}, "Film"},
        {"renamed", Json::array({project("p1", "Album"), project("p2", "Film Cut"), project("p3", "Stems")}),
         {"Album/Ada", "Film Cut/Ada*", "Stems/Ada"}, "Film Cut"},
        {"missing for now", Json::array({project("p1", "Album")}), {"Album/Ada"}, "Film"},
        {"an empty list", Json::array(), {}, "Film"},
        {"not a list", Json::object(), {}, "Film"},
    };
    for (const auto &r : reloads) {
        SCOPED_TRACE(r.what);
        // A new model for each case, so a choice or name kept from one list cannot leak into the
        // next case.
        Model model;
        model.setProjects(first);
        model.toggle(1);
        ASSERT_EQ(model.selectedId(), QStringLiteral("p2"));
        model.setProjects(r.next);
        EXPECT_EQ(rowsOf(model), r.rows);
        EXPECT_EQ(model.selectedId(), QStringLiteral("p2"));
        // A listed project gives its present name, so the renamed case ends with "Film Cut". In
        // the last three cases p2 is not listed, and the name known before, "Film", stays.
        EXPECT_EQ(model.selectedName(), r.name);
        const int row = model.rowOf(QStringLiteral("p2"));
        // rowOf() is negative for a project that is not listed; those cases have no row whose
        // check mark could be read.
        if (row >= 0) {
            EXPECT_EQ(model.index(row).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        }
    }
}

TEST(ZaridoProjectListModelTest, APressChoosesASecondPressOnTheSameProjectClears)
{
    Model model;
    // The choice is set before there is a list, and p9 is not in the list that follows. Both the
    // id and the name must survive that.
    model.setSelection(QStringLiteral("p9"), QStringLiteral("Old Project"));
    model.setProjects(Json::array({project("p1", "Album"), project("p2", "Film"), Json{{"artwork", ""}}}));
    EXPECT_EQ(rowsOf(model), (QStringList{"Album/Ada", "Film/Ada", "Unnamed Project/Unknown creator"}));
    EXPECT_EQ(model.selectedName(), QStringLiteral("Old Project")) << "the kept name of an unlisted choice";

    // The spies start after the set-up, so they count what the toggles cause and nothing else.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy chosen(&model, &Model::selectionChanged);
    // p9 has no row to unmark, so this toggle reports one changed row. The next one reports the
    // old row 0 and the new row 1, which makes the three signals checked below.
    model.toggle(0);
    EXPECT_EQ(model.selectedId(), QStringLiteral("p1"));
    EXPECT_EQ(model.selectedName(), QStringLiteral("Album"));
    model.toggle(1);
    EXPECT_EQ(rowsOf(model), (QStringList{"Album/Ada", "Film/Ada*", "Unnamed Project/Unknown creator"}));
    // The rows that changed said so: row 0 (chosen), rows 0 and 1.
    ASSERT_EQ(changed.size(), 3);
    // changed[1] is the first signal of the second toggle, and its argument 0 is the top left
    // index of the changed range.
    EXPECT_EQ(changed[1][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed[2][0].value<QModelIndex>().row(), 1);
    model.toggle(1);
    EXPECT_FALSE(model.selectedId());
    EXPECT_EQ(model.index(1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A project without an id is chosen by its empty id.
    model.toggle(2);
    EXPECT_EQ(model.selectedId(), QString());
    EXPECT_EQ(model.selectedName(), QStringLiteral("Unnamed Project"));
    // The list has three rows, so row 7 does not exist; the call leaves the choice as it was and
    // sends no signal.
    model.toggle(7);
    EXPECT_EQ(model.selectedId(), QString());
    // One signal for each toggle that changed the choice: rows 0, 1, 1 and 2.
    EXPECT_EQ(chosen.size(), 4);
}

// Sets up a text field above the list in an active window, so tests can follow the focus between
// the two. The model is declared before the window and so outlives the list that points to it.
class ZaridoProjectListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setProjects(Json::array({project("p1", "Album Mixes"), project("p2", "Film Score", "Bo"),
                                       project("p3", "album stems", "Cy")}));
        list = new ZaridoProjectList(&model, &window);
        auto *before = new QLineEdit(&window);
        before->setObjectName(QStringLiteral("before"));
        before->move(0, 0);
        // Starts at y = 40 to leave the top of the window to the field; 40 + 300 is the window's
        // height of 340.
        list->setGeometry(0, 40, 460, 300);
        // Tab order: the field, then the list.
        QWidget::setTabOrder(before, list);
        window.resize(460, 340);
        // Key events and focus need an active window, so the keyboard test depends on this.
        EXPECT_TRUE(test::showActive(&window));
        // The focus starts in the field, from where one Tab reaches the list.
        before->setFocus();
    }
    // In viewport coordinates, which is why the mouse events go to the viewport and not to the
    // list itself.
    QPoint centreOf(int shownRow) const { return list->visualRect(list->model()->index(shownRow, 0)).center(); }
    void clickRow(int shownRow) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(shownRow)); }
    QString currentName() const { return list->currentIndex().data(Model::NameRole).toString(); }

    Model model;
    QWidget window;
    ZaridoProjectList *list = nullptr;
};

TEST_F(ZaridoProjectListTest, EachPressOfARowCountsOnceAsAButtonsDoes)
{
    using test::Gesture;
    // A press counts when it begins and ends on the row. A double click counts as one press; taken
    // as two, it would choose the project and clear it again.
    const struct {
        Gesture gesture;
        bool chosen;
    } gestures[] = {{Gesture::releaseOnly, false},
                    {Gesture::pressInReleaseOut, false},
                    {Gesture::pressOutReleaseIn, false},
                    {Gesture::click, true},
                    {Gesture::doubleClick, true}};
    for (const auto &g : gestures) {
        SCOPED_TRACE(test::gestureName(g.gesture));
        model.setSelection(std::nullopt);
        // A fresh list: no press left over from the gesture before.
        delete list;
        list = new ZaridoProjectList(&model, &window);
        list->setGeometry(0, 40, 460, 300);
        list->show();
        // Outside: below the last row, where no project is.
        const QPoint outside(list->viewport()->width() / 2, list->viewport()->height() - 2);
        // Makes sure that the three rows leave free space at the bottom; otherwise the gestures
        // with an outside part would end on a project.
        ASSERT_FALSE(list->indexAt(outside).isValid());
        test::perform(list->viewport(), g.gesture, centreOf(1), outside);
        // Nothing was chosen before the gesture, so a value here means that the gesture counted.
        EXPECT_EQ(model.selectedId().has_value(), g.chosen);
        test::perform(list->viewport(), Gesture::click, centreOf(1), outside);
        // If the gesture chose the project, this click clears it; if not, the click chooses it. A
        // press left hanging by the gesture would upset this.
        EXPECT_EQ(model.selectedId().has_value(), !g.chosen) << "the next click toggles";
    }
    // The right button chooses nothing.
    model.setSelection(std::nullopt);
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf(0));
    EXPECT_FALSE(model.selectedId());
}

TEST_F(ZaridoProjectListTest, TheKeyboardReachesMovesAndChoosesWithAVisibleFocus)
{
    // Chosen before the list gets the focus, so that Tab has a project to land on other than the
    // first.
    model.setSelection(QStringLiteral("p2"), QStringLiteral("Film Score"));
    ASSERT_EQ(test::tab(), list);
    EXPECT_TRUE(list->showsFocusRing());
    EXPECT_EQ(currentName(), QStringLiteral("Film Score")) << "Tab lands on the chosen project";

    test::typeKey(Qt::Key_Down);
    EXPECT_EQ(currentName(), QStringLiteral("album stems"));
    EXPECT_EQ(model.selectedId(), QStringLiteral("p2")) << "moving does not choose";
    test::typeKey(Qt::Key_Space);
    // Space moves the choice from p2 to the current row, p3; one press is enough to replace a
    // choice.
    EXPECT_EQ(model.selectedId(), QStringLiteral("p3"));
    test::typeKey(Qt::Key_Return);
    EXPECT_FALSE(model.selectedId()) << "a second press clears";
    test::typeKey(Qt::Key_Home);
    // The keypad's Enter is a key of its own in Qt, apart from Key_Return, so it is tried
    // separately.
    test::typeKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(model.selectedId(), QStringLiteral("p1"));
    // A held key acts once.
    test::typeKey(Qt::Key_End);
    test::typeKey(Qt::Key_Space);
    // The last argument marks the event as a repeat of a held key. If it counted, it would clear
    // the p3 that the first Space chose.
    test::typeKey(Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_EQ(model.selectedId(), QStringLiteral("p3"));
    // Typing jumps to a name.
    QTest::keyClicks(list, QStringLiteral("fil"));
    // The current row was the last one, so the typed letters moved it back to row 1.
    EXPECT_EQ(currentName(), QStringLiteral("Film Score"));

    // Tab leaves the list; a click gives it the focus without the ring.
    EXPECT_NE(test::tab(), list);
    EXPECT_FALSE(list->hasFocus());
    EXPECT_FALSE(list->showsFocusRing());
    // Puts the focus back in the field, so that it is the click that gives it to the list.
    window.findChild<QLineEdit *>(QStringLiteral("before"))->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(0));
    EXPECT_TRUE(list->hasFocus());
    EXPECT_FALSE(list->showsFocusRing());
    test::typeKey(Qt::Key_Down);
    EXPECT_TRUE(list->showsFocusRing()) << "a key brings the ring back";
}

TEST_F(ZaridoProjectListTest, TheCurrentRowAndTheChoiceFollowTheirProjectsThroughNewListsAndTheSearch)
{
    clickRow(1);
    ASSERT_EQ(model.selectedId(), QStringLiteral("p2"));
    EXPECT_EQ(currentName(), QStringLiteral("Film Score"));

    // A new list, reordered and longer.
    model.setProjects(Json::array({project("p4", "Demo"), project("p3", "album stems", "Cy"),
                                   project("p2", "Film Score", "Bo"), project("p1", "Album Mixes")}));
    // The project has moved from row 1 to row 2, and the current row has moved with it.
    EXPECT_EQ(currentName(), QStringLiteral("Film Score"));
    // The view's own selection must match the model's choice: one row, with no second one left at
    // the old position.
    ASSERT_EQ(list->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedIndexes()[0].data(Model::IdRole).toString(), QStringLiteral("p2"));

    // The search hides the chosen project and shows it again: still chosen.
    list->setFilterText(QStringLiteral("  ALB "));
    // The filter keeps the order of the new list, in which p3 is row 1 and p1 is row 3.
    EXPECT_EQ(rowsOf(*list->model()), (QStringList{"album stems/Cy", "Album Mixes/Ada"}));
    EXPECT_EQ(list->shownCount(), 2);
    EXPECT_EQ(model.selectedId(), QStringLiteral("p2"));
    // Shown row 1 is project row 3. Used without mapping, the 1 would have chosen p3 instead of
    // p1.
    clickRow(1);
    EXPECT_EQ(model.selectedId(), QStringLiteral("p1")) << "a shown row maps to its own project";
    EXPECT_EQ(list->projectRow(1), 3);
    // This click clears p1 and the next one chooses p3, so the choice was made while the search
    // was on.
    clickRow(1);
    clickRow(0);
    list->setFilterText(QString());
    EXPECT_EQ(rowsOf(*list->model()), (QStringList{"Demo/Ada", "album stems/Cy*", "Film Score/Bo", "Album Mixes/Ada"}));
    ASSERT_EQ(list->selectionModel()->selectedIndexes().size(), 1);
    // Shown row 0 under the search is row 1 in the full list, and the view's selection has been
    // moved there.
    EXPECT_EQ(list->selectionModel()->selectedIndexes()[0].row(), 1);
}

TEST_F(ZaridoProjectListTest, AssistiveTechnologySeesCheckedItemsNamedAfterTheProjectsAndItsToggleChooses)
{
    model.setSelection(QStringLiteral("p2"), QStringLiteral("Film Score"));
    // The interface through which Qt presents the widget to assistive tools such as screen
    // readers.
    QAccessibleInterface *listFace = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(listFace, nullptr);
    EXPECT_EQ(listFace->role(), QAccessible::List);
    EXPECT_EQ(listFace->text(QAccessible::Name), QStringLiteral("Projects"));
    // Finds a row by its spoken name. A child may be null, so it is checked before its text is
    // read; the result is null when no row has the name.
    const auto item = [&](const QString &name) -> QAccessibleInterface * {
        for (int i = 0; i < listFace->childCount(); ++i)
            if (QAccessibleInterface *c = listFace->child(i); c && c->text(QAccessible::Name) == name)
                return c;
        return nullptr;
    };
    QAccessibleInterface *film = item(QStringLiteral("Film Score"));
    QAccessibleInterface *stems = item(QStringLiteral("album stems"));
    ASSERT_NE(film, nullptr);
    ASSERT_NE(stems, nullptr);
    EXPECT_EQ(stems->role(), QAccessible::ListItem);
    // The chosen project is reported as checked and as selected, so the choice can be told without
    // seeing the row.
    EXPECT_TRUE(film->state().checked);
    EXPECT_TRUE(film->state().selected);
    EXPECT_FALSE(stems->state().checked);
    EXPECT_FALSE(stems->state().disabled);
    EXPECT_FALSE(stems->state().invisible);

    ASSERT_NE(stems->actionInterface(), nullptr);
    ASSERT_TRUE(stems->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Goes through the accessible action instead of the mouse or keys, and must reach the same
    // choice in the model.
    stems->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(model.selectedId(), QStringLiteral("p3"));
    // Both rows are looked up again, so the states are read from the interfaces the list offers
    // after the change.
    stems = item(QStringLiteral("album stems"));
    film = item(QStringLiteral("Film Score"));
    EXPECT_TRUE(stems->state().checked);
    EXPECT_FALSE(film->state().checked);
    EXPECT_EQ(list->selectionModel()->selectedIndexes().size(), 1);
}

TEST(ZaridoProjectListPicturesTest, ARowShowsItsPictureWhenItArrivesAndAsksForItOnce)
{
    test::AppEnvironment env;
    FakeZarido service;
    ASSERT_NE(service.start(), 0);
    FakeResponse late{200, FakeZarido::png(Qt::red), "image/png", 0};
    // The held answer keeps the picture on its way, so the rows can be checked before and after it
    // arrives.
    late.held = true;
    service.serveArtwork(QStringLiteral("a.png"), late);
    // project() takes C strings, so the address is kept in a named string that lives as long as
    // its c_str() is used below.
    const std::string address = (service.baseUrl() + FakeZarido::artworkPath(QStringLiteral("a.png"))).toStdString();
    // Declared before the model, which holds a pointer to it, and so destroyed after it.
    ZaridoArtwork artwork;
    Model model(&artwork);
    // Two projects share the picture.
    model.setProjects(Json::array({project("p1", "A", "Ada", address.c_str()),
                                   project("p2", "B", "Bo", address.c_str()), project("p3", "C")}));
    QWidget window;
    auto *list = new ZaridoProjectList(&model, &window);
    list->resize(460, 300);
    window.show();
    // Two rows want the same address, yet a single request is waiting at the service.
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; })) << "painting asked for it";
    EXPECT_FALSE(model.index(0).data(Model::HasPictureRole).toBool());
    // Started once the rows have been drawn, so it records the picture's arrival and not the first
    // load.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    service.releaseHeld();
    // Row 1 is awaited and row 0 checked right after it: one answer serves both rows, while row 2
    // has no artwork and stays without.
    ASSERT_TRUE(test::waitUntil([&] { return model.index(1).data(Model::HasPictureRole).toBool(); }));
    EXPECT_TRUE(model.index(0).data(Model::HasPictureRole).toBool());
    EXPECT_FALSE(model.index(2).data(Model::HasPictureRole).toBool());
    EXPECT_EQ(changed.size(), 2) << "both rows of the picture changed";
    // Repainting, choosing, a new list: the picture comes from the kept one.
    for (int i = 0; i < 3; ++i) {
        model.toggle(i);
        list->viewport()->repaint();
    }
    // p2 moves from row 1 to row 0 in a shorter list, and its picture is found again by address.
    model.setProjects(Json::array({project("p2", "B", "Bo", address.c_str())}));
    list->viewport()->repaint();
    EXPECT_TRUE(model.index(0).data(Model::HasPictureRole).toBool());
    // One request in all, for two rows, several repaints, three toggles and a second list.
    EXPECT_EQ(service.artworkRequests(QStringLiteral("a.png")), 1);
}

} // namespace
