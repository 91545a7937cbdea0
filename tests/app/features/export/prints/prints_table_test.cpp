/*
 * Drives a PrintsTable against the fixture's shared state and checks, step by step, the prints in
 * the export provider together with the rows, headers and focus the table shows for them. Tests
 * fill the provider with prints, act through the table's tap methods or simulated keys, and read
 * both sides back. Rows are looked up by print index, a position in the provider's list that can
 * differ from the order on screen, because favourites are shown first. Deletes and the editor
 * dialog run asynchronously, so those tests wait for the popup or run the returned task to its
 * end.
 */
#include "features/export/prints/prints_table.h"

#include "features/export/prints/print_editor_dialog.h"
#include "features/export/prints/print_widgets.h"
#include "features/export/prints/prints_model.h"
#include "features/export/prints/track_category_picker.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/widgets/velto_checkbox.h"

#include "prints_fixture.h"
#include "support/accessibility_audit.h"
#include "support/keyboard_walk.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLayout>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace velto;
using velto::test::PrintsFixture;

namespace {

class PrintsTableTest : public PrintsFixture {
protected:
    // Builds the table on the first call and returns the same one afterwards. The constructor
    // receives seams at that moment, so a test that replaces a seam does it before its first call
    // here.
    PrintsTable &table()
    {
        if (!m_table) {
            m_table = new PrintsTable(state, seams, navigator);
            // A fixed, visible size gives the cells real geometry, which the column test compares.
            m_table->resize(1000, 700);
            m_table->show();
        }
        return *m_table;
    }
    // Reads the names from the row fields in shown order, so it reveals the split into sections:
    // with A at print index 0 and a favourite B at index 1, the result is B, A.
    QStringList rowNames()
    {
        QStringList out;
        for (const PrintRowView &r : table().rows())
            out << r.name->text();
        return out;
    }
    // Reads the flags from the provider in print order, so the result does not depend on sections,
    // folding or the order of the rows.
    QList<bool> selection()
    {
        QList<bool> out;
        for (const PrintModel &p : state.exportProvider()->prints())
            out << p.selected;
        return out;
    }
    // Searches by print index because the position in rows() is the shown order. A print without a
    // row, such as one in a folded section, ends in an exception and not in a reference to
    // nothing.
    const PrintRowView &rowOf(qsizetype printIndex)
    {
        for (const PrintRowView &r : table().rows())
            if (r.printIndex == printIndex)
                return r;
        throw std::out_of_range("no row");
    }

    // The table works on the same preferences that the tests write to and reopen through
    // env.prefs, so what it stores can be read back.
    PrintsSeams seams{.preferences = env.prefs.shared()};
    PrintsTable *m_table = nullptr;
};

// With zero prints, Select all has nothing to act on. The tap must leave the skeleton in place,
// and "all of none" must not count as ticked.
TEST_F(PrintsTableTest, WithoutPrintsTheSkeletonShowsFourteenRowsAndNoFooter)
{
    EXPECT_TRUE(table().showsSkeleton());
    EXPECT_EQ(table().ghostRows(), 14);
    EXPECT_EQ(table().footer(), nullptr);
    EXPECT_EQ(table().findChildren<QWidget *>(QStringLiteral("ghostRow")).size(), 14);
    table().tapSelectAll();
    EXPECT_TRUE(table().showsSkeleton());
    EXPECT_FALSE(table().selectAllTicked());
}

TEST_F(PrintsTableTest, RowsShowTheirContentFormatAndMode)
{
    data().addPrint(print("Folder", {}));
    data().print(0).tracks[0].type = TrackType::routingFolder;
    data().print(0).tracks[0].selected = true;
    data().addPrint(print("Two", {0, 3}));
    data().addPrint(print("None", {}));
    data().addPrint(print("One", {4}));
    data().print(3).format = FormatModel(Channel::mono, false);
    data().print(3).isSetSoloExport = false;
    data().notifyListeners();

    // One entry per print index. The content text counts selected tracks: a lone routing folder
    // reads "1 folder", tracks 0 and 3 read "2 tracks", and an empty selection reads "0 folders"
    // and is the one case that brings the warning.
    const struct {
        const char *content;
        const char *format;
        bool solo;
        bool warning;
    } expected[] = {
        {"1 folder", "Interleaved", true, false},
        {"2 tracks", "Interleaved", true, false},
        {"0 folders", "Interleaved", true, true},
        {"1 track", "Mono", false, false},
    };
    ASSERT_EQ(table().rows().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const PrintRowView &row = rowOf(i);
        EXPECT_EQ(row.content->text(), QString::fromUtf8(expected[i].content)) << i;
        EXPECT_EQ(row.format->text(), QString::fromUtf8(expected[i].format)) << i;
        EXPECT_EQ(row.mode->solo(), expected[i].solo) << i;
        EXPECT_EQ(row.warning != nullptr, expected[i].warning) << i;
        // The warning stands in for the selection box, so exactly one of the two pointers is set
        // in a row. For the print None at index 2 the box is null, which means code that uses box
        // has to check it first.
        EXPECT_EQ(row.box == nullptr, expected[i].warning) << i;
    }
    EXPECT_EQ(table().sectionTitles(), QStringList{QStringLiteral("Custom Prints (4)")});
}

TEST_F(PrintsTableTest, TheModeBadgeHasAColumnOfItsOwnBeforeTheFormat)
{
    data().addPrint(print("Two", {0, 3}));
    data().notifyListeners();
    ASSERT_EQ(table().rows().size(), 1);
    // Widths and positions are settled only after the layout has run and the pending events are
    // delivered. Read earlier, they could still be the values from before the row was laid out.
    table().layout()->activate();
    QCoreApplication::processEvents();
    const PrintRowView &row = rowOf(0);
    const QWidget *modeCell = row.mode->parentWidget();
    const QWidget *formatCell = row.format->parentWidget();
    EXPECT_EQ(modeCell->width(), 60);
    // right() is the last pixel inside a cell: a cell 60 wide that starts at x = 0 ends at 59, so
    // a format cell starting at 60 passes.
    EXPECT_LE(modeCell->geometry().right(), formatCell->geometry().left())
        << "the badge never lies over the format text";
    // The badge and the text sit in different cells, so their own x values cannot be compared and
    // both are mapped to the table. This also catches a badge that sticks out of its cell, which
    // the cell comparison above would miss.
    EXPECT_GE(row.format->mapTo(&table(), QPoint(0, 0)).x(), row.mode->mapTo(&table(), QPoint(row.mode->width(), 0)).x());
}

TEST_F(PrintsTableTest, SectionsHaveHeadersOnlyWithPrintsAndCollapseKeepsTheCount)
{
    data().addPrint(print("Fav", {0}, true));
    EXPECT_EQ(table().sectionTitles(), QStringList{QStringLiteral("Favorite prints (1)")});
    // The table is already up from the check above, so these two prints also test that it follows
    // addPrint() without a separate notification.
    data().addPrint(print("A", {1}));
    data().addPrint(print("B", {2}));
    EXPECT_EQ(table().sectionTitles(),
              (QStringList{QStringLiteral("Favorite prints (1)"), QStringLiteral("Custom Prints (2)")}));
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("Fav"), QStringLiteral("A"), QStringLiteral("B")}));

    // The flag picks the section: false folds the custom prints and leaves Fav, then true folds
    // the favourites as well and leaves no rows. Both titles stay, since they depend on the prints
    // that exist and not on the rows shown.
    table().toggleSection(false);
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Fav")});
    EXPECT_EQ(table().sectionTitles().size(), 2);
    table().toggleSection(true);
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(table().sectionTitles().size(), 2);
}

TEST_F(PrintsTableTest, SelectAllSkipsPrintsWithoutSelectedTracksAndNeverShowsTicked)
{
    data().addPrint(print("A", {0}));
    data().addPrint(print("Empty", {}));
    data().addPrint(print("C", {2}));
    table().tapSelectAll();
    EXPECT_EQ(selection(), (QList<bool>{true, false, true}));
    // Two of three prints are selected, and the empty one counts as not ticked although it cannot
    // be selected. The header box therefore stays off, and the next tap selects again where a
    // ticked box would clear.
    EXPECT_FALSE(table().selectAllTicked());
    EXPECT_FALSE(table().rows().isEmpty());
    table().tapSelectAll();
    EXPECT_EQ(selection(), (QList<bool>{true, false, true})) << "a tap while not all are ticked selects again";

    // One selected track makes the middle print selectable. The next tap completes the set, and
    // the tap after that finds everything ticked and clears all three.
    data().print(1).tracks[1].selected = true;
    table().tapSelectAll();
    EXPECT_TRUE(table().selectAllTicked());
    table().tapSelectAll();
    EXPECT_EQ(selection(), (QList<bool>{false, false, false}));
}

// Print indices here are 0 for Fav and 1 to 5 for C1 to C5. A Shift tap needs a start, which is a
// print already selected in the same section, and it selects everything between the two, both ends
// included.
TEST_F(PrintsTableTest, ShiftRangesStayInTheirSection)
{
    data().addPrint(print("Fav", {0}, true));
    for (const char *name : {"C1", "C2", "C3", "C4", "C5"})
        data().addPrint(print(name, {1}));
    data().print(0).selected = true; // a selected favourite is not a start in the custom section

    // Index 3 is C3. Fav is selected but belongs to the other section, so there is no start and
    // the tap changes nothing, not even C3 itself.
    table().tapRowSelection(3, true); // nothing selected among the custom prints yet
    EXPECT_EQ(selection(), (QList<bool>{true, false, false, false, false, false}));

    table().tapRowSelection(2, false); // plain tap on C2
    table().tapRowSelection(5, true);  // Shift on C5
    EXPECT_EQ(selection(), (QList<bool>{true, false, true, true, true, true}));

    // The flags are cleared directly in the data, while the last tap was on C5. The range that
    // follows runs from 1 to 4 and leaves C5 out, which shows that the start comes from the
    // selected flags and not from the last row tapped.
    for (qsizetype i = 0; i < data().prints().size(); ++i)
        data().print(i).selected = false;
    data().print(4).selected = true;  // only C4
    table().tapRowSelection(1, true); // Shift on C1
    EXPECT_EQ(selection(), (QList<bool>{false, true, true, true, true, false}));
    table().tapRowSelection(1, true); // Shift never deselects
    EXPECT_TRUE(data().prints()[1].selected);
}

TEST_F(PrintsTableTest, TheFavouriteStarIsStoredAndMovesThePrint)
{
    data().addPrint(print("A", {0}));
    data().addPrint(print("B", {1}));
    EXPECT_EQ(rowOf(0).favorite, nullptr) << "no star without a selected category";

    data().print(1).addCategory(category("Kicks", "KickBus"));
    data().print(1).category(0).selected = true;
    // The category was ticked by a plain field write, so the listeners are told by hand before the
    // row's star is read.
    data().notifyListeners();
    ASSERT_NE(rowOf(1).favorite, nullptr);
    EXPECT_EQ(rowOf(1).favorite->toolTip(), QStringLiteral("Add to favorites"));
    table().tapFavorite(1);
    EXPECT_TRUE(data().prints()[1].favorite);
    EXPECT_EQ(storedFavoriteNames(), QStringList{QStringLiteral("B")});
    // The print moves on screen only. B keeps print index 1 in the provider, which is why the next
    // line still asks for rowOf(1).
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(rowOf(1).favorite->toolTip(), QStringLiteral("Remove from favorites"));

    // A favourite whose categories were all deselected keeps its place, without a star.
    data().print(1).category(0).setSelected(false);
    EXPECT_EQ(rowOf(1).favorite, nullptr);
    EXPECT_EQ(table().sectionTitles().first(), QStringLiteral("Favorite prints (1)"));

    // The stored favourites reach a later run of the program.
    const auto later = env.prefs.reopen();
    // Reading through a reopened store tests what was really written out, not what the running
    // objects still hold in memory.
    const std::optional<Json> stored = prefs::readJson(prefs::favoritePrints, *later);
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_EQ(PrintModel::fromJson(stored->at(0)).name, QStringLiteral("B"));
}

TEST_F(PrintsTableTest, DeletingAFavouriteAsksFirstAndACustomPrintGoesAtOnce)
{
    data().addPrint(print("Fav", {0}, true));
    data().addPrint(print("Custom", {1}));
    // The favourite flag passed to print() exists only in the data. Switching it off and on makes
    // the table write it to the store, so the check at the end for an emptied store starts from
    // one that holds Fav.
    table().tapFavorite(0);
    table().tapFavorite(0); // back on: the store holds it
    ASSERT_EQ(storedFavoriteNames(), QStringList{QStringLiteral("Fav")});

    test::runTask(table().deletePrint(1));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Fav")});

    // The task is kept while the dialog is open and run to its end after the click, because its
    // outcome depends on the answer. The wait is needed since the popup need not be there when
    // deletePrint() returns.
    auto asked = table().deletePrint(0);
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
    auto *dialog = qobject_cast<AlertDialog *>(navigator->top().widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Do you want to delete this favorite print?"));
    dialog->button(QStringLiteral("Dismiss"))->click();
    test::runTask(std::move(asked));
    EXPECT_EQ(data().prints().size(), 1);

    auto confirmed = table().deletePrint(0);
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
    qobject_cast<AlertDialog *>(navigator->top().widget)->button(QStringLiteral("Delete"))->click();
    test::runTask(std::move(confirmed));
    EXPECT_TRUE(data().prints().isEmpty());
    // The delete has to reach the store as well. A name left there would bring the favourite back
    // in a later run.
    EXPECT_TRUE(storedFavoriteNames().isEmpty());
    EXPECT_TRUE(table().showsSkeleton());
}

// individualTracks goes with solo mode. Leaving solo resets it to false and makes the type control
// inert, and going back to solo does not restore the earlier true: the print stays grouped until
// the type is tapped again.
TEST_F(PrintsTableTest, ModeBadgeLeavesThePrintGroupedAndTypeWaitsForSolo)
{
    data().addPrint(print("A", {0}));
    table().tapType(0);
    EXPECT_TRUE(data().prints()[0].format.individualTracks);
    table().tapMode(0);
    EXPECT_FALSE(data().prints()[0].isSetSoloExport);
    EXPECT_FALSE(data().prints()[0].format.individualTracks);
    EXPECT_TRUE(rowOf(0).type->isInert());
    table().tapType(0);
    EXPECT_FALSE(data().prints()[0].format.individualTracks) << "a mute print stays grouped";
    table().tapMode(0);
    EXPECT_TRUE(data().prints()[0].isSetSoloExport);
    EXPECT_FALSE(data().prints()[0].format.individualTracks);
}

TEST_F(PrintsTableTest, RenamingRewritesTheStoredFavouritesOnEveryKeystroke)
{
    data().addPrint(print("Fav", {0}, true));
    data().addPrint(print("Other", {1}));
    // The pointer is kept to compare it after typing. A row rebuilt on each key would replace the
    // field and lose focus and cursor in the middle of a word.
    QLineEdit *field = rowOf(0).name;
    field->setFocus();
    // With the old text selected, the first key replaces it, so the name becomes M, Mi, Mix and
    // not FavMix.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Mix"));
    EXPECT_EQ(data().prints()[0].name, QStringLiteral("Mix"));
    EXPECT_EQ(storedFavoriteNames(), QStringList{QStringLiteral("Mix")});
    EXPECT_EQ(field, rowOf(0).name) << "typing does not rebuild the row";

    // The stored list is emptied behind the table's back, so finding Mix afterwards proves a
    // rewrite. One key in the custom print's field causes it, and the list written holds the
    // favourites alone, without Other.
    prefs::writeJson(prefs::favoritePrints, Json::array(), env.prefs.store());
    QTest::keyClicks(rowOf(1).name, QStringLiteral("!"));
    EXPECT_EQ(storedFavoriteNames(), QStringList{QStringLiteral("Mix")}) << "a custom print's rename rewrites too";
}

TEST_F(PrintsTableTest, ANameSetThroughTheAccessibilityInterfaceIsStored)
{
    data().addPrint(print("Fav", {0}, true));
    // The text is set as a whole and no key is pressed, so the print and the stored favourites
    // have to follow the text change itself and not key handling.
    ASSERT_TRUE(test::setAccessibleText(rowOf(0).name, QStringLiteral("Rough Mix")));
    EXPECT_EQ(data().prints()[0].name, QStringLiteral("Rough Mix"));
    EXPECT_EQ(storedFavoriteNames(), QStringList{QStringLiteral("Rough Mix")});
}

// A breakdown is created when its row unfolds, and the row's pointer is null again after folding.
// A print without selected tracks unfolds too and shows a message in place of the list.
TEST_F(PrintsTableTest, TheBreakdownListsTheSelectedTracks)
{
    data().addPrint(print("A", {0, 3}));
    data().addPrint(print("Empty", {}));
    table().toggleExpanded(0);
    table().toggleExpanded(1);
    ASSERT_NE(rowOf(0).breakdown, nullptr);
    QStringList texts;
    for (QLabel *l : rowOf(0).breakdown->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Kick In")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Vox")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Solo")));
    QStringList empty;
    for (QLabel *l : rowOf(1).breakdown->findChildren<QLabel *>())
        empty << l->text();
    EXPECT_TRUE(empty.contains(QStringLiteral("No tracks selected")));
    table().toggleExpanded(0);
    EXPECT_EQ(rowOf(0).breakdown, nullptr);
}

TEST_F(PrintsTableTest, TheFooterOpensTheEditorOrTheSessionChooserAndTheTooltipFollowsTheDaw)
{
    int choosers = 0;
    // The seam is set before the first table() call, because the table is constructed with seams
    // there.
    seams.sessionDialogNone = [&] { ++choosers; };
    data().addPrint(print("A", {0}));
    EXPECT_TRUE(table().shortcutTooltip().contains(QStringLiteral("Multiple routing folders")));
    state.utilityStatesProvider().setDaw(RunningDaw::logic);
    EXPECT_TRUE(table().shortcutTooltip().contains(QStringLiteral("only tracks visible in the Track View")));
    EXPECT_TRUE(table().shortcutTooltip().contains(QStringLiteral(" or stacks into a single print")));

    // With no DAW running there is no session to make a print from, so the chooser is called and
    // no editor is pushed: the navigator keeps its depth of 1.
    state.utilityStatesProvider().setDaw(RunningDaw::none);
    table().createCustomPrint();
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(navigator->depth(), 1);

    state.utilityStatesProvider().setDaw(RunningDaw::protools);
    table().createCustomPrint();
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
    auto *editor = qobject_cast<PrintEditorDialog *>(navigator->top().widget);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title()->text(), QStringLiteral("Create custom print"));
    EXPECT_EQ(editor->print().name, QStringLiteral("Print 2"));
}

TEST_F(PrintsTableTest, AChangeOfOnePrintLeavesTheOtherRowsAsTheyAre)
{
    data().addPrint(print("A", {0}));
    data().addPrint(print("B", {1}));
    data().addPrint(print("C", {2}));
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // focus checks below depend on this wait.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A model reset would make the view drop every row. The count must stay 0, so each change has
    // to arrive as a finer insert, remove or data change.
    QSignalSpy resets(&table().model(), &QAbstractItemModel::modelReset);
    table().toggleExpanded(0);
    // A QPointer turns null when its widget is deleted. A rebuilt row therefore fails the
    // comparison even if the new widget happens to get the old address, which a raw pointer would
    // not notice.
    const QPointer<QWidget> rowA = rowOf(0).row;
    const QPointer<QWidget> breakdownA = rowOf(0).breakdown;
    const QPointer<QWidget> rowC = rowOf(2).row;
    const QPointer<QLineEdit> fieldC = rowOf(2).name;
    ASSERT_TRUE(rowA && breakdownA && rowC && fieldC);
    fieldC->setFocus();
    // Moves the cursor to the end without selecting, so the key appends and C becomes C1.
    fieldC->end(false);
    QTest::keyClicks(fieldC, QStringLiteral("1"));

    // B changes, a print comes, B goes.
    data().print(1).name = QStringLiteral("B2");
    data().print(1).isSetSoloExport = false;
    data().notifyListeners();
    data().addPrint(print("D", {3}));
    // Removing print 1 shifts C from index 2 to 1 and D from 3 to 2. The kept widgets of C are
    // therefore compared with rowOf(1) from here on.
    test::runTask(table().deletePrint(1));

    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("A"), QStringLiteral("C1"), QStringLiteral("D")}));
    EXPECT_EQ(rowOf(0).row, rowA.data()) << "A's row was made again";
    EXPECT_EQ(rowOf(0).breakdown, breakdownA.data()) << "A's breakdown was made again";
    EXPECT_EQ(rowOf(1).row, rowC.data()) << "C's row was made again";
    EXPECT_EQ(rowOf(1).name, fieldC.data());
    EXPECT_EQ(QApplication::focusWidget(), fieldC.data()) << "the field typed in kept the focus";
    // The untouched row must now write to its print's new index. A row still using 2 would rename
    // D, and the name at index 1 would stay C1.
    QTest::keyClicks(fieldC, QStringLiteral("2"));
    EXPECT_EQ(data().prints()[1].name, QStringLiteral("C12"));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(PrintsTableTest, UnfoldedRowsFollowTheirPrintThroughDeletesAndNewPrints)
{
    data().addPrint(print("A", {0}));
    data().addPrint(print("B", {1}));
    data().addPrint(print("C", {2}));
    table().toggleExpanded(1);
    test::runTask(table().deletePrint(1));
    ASSERT_EQ(rowNames(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // C has just taken over index 1, which was unfolded for B. The unfolded state must belong to
    // the print, since a state kept by index would open C here.
    EXPECT_EQ(rowOf(1).breakdown, nullptr) << "C shows unfolded in B's stead";

    table().toggleExpanded(0);
    // Twenty more prints make 22, so index 21 checked below is the last of the new ones.
    for (int i = 0; i < 20; ++i)
        data().addPrint(print("More", {3}));
    EXPECT_NE(rowOf(0).breakdown, nullptr) << "A folded when the list grew";
    EXPECT_EQ(rowOf(1).breakdown, nullptr);
    EXPECT_EQ(rowOf(21).breakdown, nullptr);
    EXPECT_EQ(rowOf(0).unfold->accessibleName(), QStringLiteral("Fold A"));

    // A print made a favourite moves to the other section, still unfolded.
    table().tapFavorite(0);
    EXPECT_EQ(table().sectionTitles().first(), QStringLiteral("Favorite prints (1)"));
    EXPECT_NE(rowOf(0).breakdown, nullptr);
}

TEST_F(PrintsTableTest, TabFollowsTheRowsAsShownAndSpaceUnfoldsInPlace)
{
    data().addPrint(print("A", {0}));
    data().addPrint(print("B", {1}));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    table().tapFavorite(1); // B goes first, in its own section
    ASSERT_EQ(rowNames(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));

    auto *selectAll = table().findChild<VeltoCheckbox *>(QStringLiteral("selectAll"));
    ASSERT_NE(selectAll, nullptr);
    selectAll->setFocus();
    // Sends Tab to whichever widget has the focus and returns the one that gets it next. Each call
    // moves on by one stop, so the expectations below depend on their order.
    const auto tab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    QWidget *favoritesArrow = table().findChild<QWidget *>(QStringLiteral("favoritesHeader"))->findChild<PrintRowAction *>();
    EXPECT_EQ(tab(), favoritesArrow);
    EXPECT_EQ(tab(), rowOf(1).unfold) << "the favourite's row comes first";
    // Unfolding changes the row while its arrow has the focus. If the arrow were made anew, the
    // Tab chain checked below would start from the wrong place.
    QTest::keyClick(rowOf(1).unfold, Qt::Key_Space);
    EXPECT_NE(rowOf(1).breakdown, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), rowOf(1).unfold) << "the arrow keeps the focus";
    EXPECT_EQ(tab(), rowOf(1).box);
    EXPECT_EQ(tab(), rowOf(1).name);
    EXPECT_EQ(tab(), rowOf(1).type);
    EXPECT_EQ(tab(), rowOf(1).mode);
    EXPECT_EQ(tab(), rowOf(1).edit);
    EXPECT_EQ(tab(), rowOf(1).remove) << "no star without a selected category";
    QWidget *customArrow = table().findChild<QWidget *>(QStringLiteral("customHeader"))->findChild<PrintRowAction *>();
    EXPECT_EQ(tab(), customArrow);
    EXPECT_EQ(tab(), rowOf(0).unfold);

    // A delete pressed by key hands the focus to the next row's delete.
    data().addPrint(print("C", {2}));
    QWidget *removeA = rowOf(0).remove;
    removeA->setFocus();
    QTest::keyClick(removeA, Qt::Key_Space);
    ASSERT_EQ(rowNames(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    // With A gone, B is print 0 and C is print 1. C was the row after A on screen, so its delete
    // button gets the focus and a keyboard user can carry on from there.
    EXPECT_EQ(QApplication::focusWidget(), rowOf(1).remove);
}

TEST_F(PrintsTableTest, AShiftRangeIsOneChangeOfTheExportData)
{
    for (const char *name : {"C1", "C2", "C3"})
        data().addPrint(print(name, {1}));
    table();
    table().tapRowSelection(0, false);
    // The spy starts after the plain tap on print 0, so it counts the Shift range alone. The range
    // covers prints 0 to 2 and must still give one signal, not one per print.
    QSignalSpy changes(&state.exportProvider(), &StateHolder::changed);
    table().tapRowSelection(2, true);
    EXPECT_EQ(selection(), (QList<bool>{true, true, true}));
    EXPECT_EQ(changes.count(), 1) << "the selection count elsewhere follows the range";
    for (const PrintRowView &row : table().rows())
        EXPECT_TRUE(row.box->value()) << row.name->text().toStdString();
}

} // namespace

// "Create print" closes the editor and the new print's row takes the
// keyboard (its first control), not the footer's button that opened it.
TEST_F(PrintsTableTest, APrintMadeInTheEditorTakesTheKeyboardToItsRow)
{
    data().addPrint(print("A", {0}));
    ASSERT_TRUE(test::showActive(&window));
    auto *create = table().findChild<QAbstractButton *>(QStringLiteral("createCustomPrint"));
    ASSERT_NE(create, nullptr);
    // The focus starts on the footer's button, the place it would fall back to if the new row did
    // not claim it.
    create->setFocus(Qt::TabFocusReason);
    create->click();
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
    auto *editor = qobject_cast<PrintEditorDialog *>(navigator->top().widget);
    ASSERT_NE(editor, nullptr);
    editor->picker()->tapTrack(2, false);
    QTest::keyClick(editor->nameField(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !navigator->top().popup; }));
    ASSERT_EQ(data().prints().size(), 2);
    // The focus can move after the popup is gone, so it is waited for and not checked at once. A
    // is print 0, which makes the new print's row number 1.
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == rowOf(1).unfold; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
}
