/*
 * Tests the dialog that creates and edits a print, driven by direct calls, mouse, keyboard and the
 * accessibility tree. Editing an existing print changes the shared data at once, so Cancel has to
 * put the old values back, while a new print joins the list only when it is saved. Saving also
 * brings the favourite prints up to date, in memory and in the preference store; a click outside
 * keeps the edits of an existing print but does not write the store. A test opens the editor, acts
 * on its controls, waits until it has closed, and then reads the shared data.
 */
#include "features/export/prints/print_editor_dialog.h"

#include "features/export/prints/print_editor_controls.h"
#include "features/export/prints/prints_table.h"
#include "features/export/prints/track_category_picker.h"
#include "platform/hot_keys.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_text_button.h"

#include "prints_fixture.h"

#include "support/accessibility_audit.h"
#include "support/keyboard_walk.h"

#include <QLineEdit>
#include <QTest>

using namespace velto;
using velto::test::PrintsFixture;
using velto::test::accessibleNames;
using velto::test::findAccessible;
using velto::test::inaccessibleControls;
using velto::test::pressAccessible;

namespace {

// Opens the editor on the fixture's root navigator, where an open editor shows as a popup on top.
class PrintEditorTest : public PrintsFixture {
protected:
    // No index starts a new print; an index edits the print at that place in the shared list.
    // Returns null if the top widget is not the editor, so callers assert on the result.
    PrintEditorDialog *open(std::optional<qsizetype> index)
    {
        showAddOrEditPrintDialog(state, index, seams, navigator);
        EXPECT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
        return qobject_cast<PrintEditorDialog *>(navigator->top().widget);
    }
    // Waits for the popup to go and reports whether it did, so callers wrap it in ASSERT_TRUE
    // before they read the saved data.
    bool closed() { return test::waitUntil([&] { return !navigator->top().popup; }); }
    void clickOutside()
    {
        // The scrim is the dialog's parent widget and takes the clicks that miss the dialog. The
        // point (3, 3) lies in its top left corner, away from the dialog.
        QWidget *scrim = navigator->top().widget->parentWidget();
        QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(3, 3));
    }

    // Gives the editor the fixture's own store, so what it saves can be read back here. Base class
    // members are constructed before this initialiser runs, so env already exists.
    PrintsSeams seams{.preferences = env.prefs.shared()};
};

TEST_F(PrintEditorTest, ANewPrintListsEverythingUnselectedAndIsCreatedOnceATrackIsChosen)
{
    // Three prints exist beforehand, so the new one must be called "Print 4" and take index 3.
    for (const char *name : {"A", "B", "C"})
        data().addPrint(print(name, {0}));
    data().sessionTracks[2].selected = true; // the picker still starts a new print with nothing selected
    PrintEditorDialog *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title()->text(), QStringLiteral("Create custom print"));
    EXPECT_EQ(editor->mainButton()->text(), QStringLiteral("Create print"));
    EXPECT_EQ(editor->print().name, QStringLiteral("Print 4"));
    EXPECT_EQ(editor->print().index, 3);
    EXPECT_EQ(editor->print().tracks.size(), 5);
    EXPECT_EQ(editor->print().categories().size(), 2);
    EXPECT_EQ(editor->countLabel()->text(), QStringLiteral("Selected: 0 tracks"));
    EXPECT_FALSE(editor->mainButton()->reacts());
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Print 4"));
    EXPECT_FALSE(editor->timeline()->isVisible());
    EXPECT_EQ(editor->size(), QSize(800, 775));

    // Called directly and not through the button: the rule that a print needs a track holds in
    // save() too, not only in the button's state.
    editor->save();
    EXPECT_TRUE(navigator->top().popup) << "no save without a selected track";

    // One tap is enough to change three things: the count, its singular wording and whether the
    // main button reacts.
    editor->picker()->tapTrack(4, false);
    EXPECT_EQ(editor->countLabel()->text(), QStringLiteral("Selected: 1 track"));
    EXPECT_TRUE(editor->mainButton()->reacts());
    editor->nameField()->setText(QStringLiteral("Bass print"));
    editor->mainButton()->click();
    ASSERT_TRUE(closed());
    ASSERT_EQ(data().prints().size(), 4);
    EXPECT_EQ(data().prints()[3].name, QStringLiteral("Bass print"));
    EXPECT_EQ(data().prints()[3].getSelectedTracks().size(), 1);
    EXPECT_TRUE(data().prints()[3].selected);
    ASSERT_TRUE(prefs::readJson(prefs::favoritePrints, env.prefs.store()).has_value()) << "every save rewrites the favourites";
    // The print is not a favourite, so the key is written but holds no names. The check above
    // tells this apart from a key that was never written.
    EXPECT_TRUE(storedFavoriteNames().isEmpty());
}

// The editor as a desktop user drives it, while a screen of the program
// holds Cmd+A for its own "select all".
TEST_F(PrintEditorTest, TheKeyboardSelectsTheNameCancelsAndCreates)
{
    HotKeyManager screenKeys;
    int screenSelectAll = 0;
    // Registered before the editor opens, so the same key has two possible receivers and the
    // counter shows which one got it.
    screenKeys.registerHotKey({Qt::Key_A, Qt::ControlModifier}, [&] { ++screenSelectAll; });

    PrintEditorDialog *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    QLineEdit *name = editor->nameField();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(name->selectedText(), QStringLiteral("Print 1"));
    // Typing replaces the text selected just before, so the name becomes "Rough Mix" and not
    // "Print 1Rough Mix".
    QTest::keyClicks(name, QStringLiteral("Rough Mix"));
    EXPECT_EQ(editor->print().name, QStringLiteral("Rough Mix"));
    EXPECT_EQ(screenSelectAll, 0) << "the field keeps its own keys";

    // Return does nothing while no track is chosen; Escape cancels.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(navigator->top().popup);
    QTest::keyClick(name, Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(data().prints().isEmpty());

    // Return presses "Create print" once a track is chosen.
    editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    editor->picker()->tapTrack(1, false);
    // Enter on the keypad is a different Qt key from Return, so this covers the second way to
    // confirm.
    QTest::keyClick(editor->nameField(), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(closed());
    ASSERT_EQ(data().prints().size(), 1);
    EXPECT_EQ(data().prints()[0].getSelectedTracks().size(), 1);

    // Away from text fields the screen's key still acts.
    QTest::keyClick(navigator, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(screenSelectAll, 1);
}

TEST_F(PrintEditorTest, CancelPutsBackTheNameTracksAndCategories)
{
    data().addPrint(print("Mix", {0}));
    data().print(0).setCategories({category("Kicks", "KickBus"), category("Vocals", "Vocals")});
    // A live table on the same state shows whether edits, and later their undoing, are announced
    // and not just stored.
    PrintsTable table(state, seams, navigator);
    PrintEditorDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title()->text(), QStringLiteral("Edit print"));
    EXPECT_EQ(editor->mainButton()->text(), QStringLiteral("Save"));

    editor->nameField()->setText(QStringLiteral("Changed"));
    EXPECT_EQ(table.rows().at(0).name->text(), QStringLiteral("Changed")) << "the table follows the edit";
    // Ticking a category selects the tracks it reaches as well, so Cancel has more to undo than
    // the one tick.
    editor->picker()->tapCategory(1, false);
    EXPECT_TRUE(data().prints()[0].categories()[1].selected);
    EXPECT_TRUE(data().prints()[0].tracks[3].selected) << "Vox reached by the Vocals category";

    editor->cancelButton()->click();
    ASSERT_TRUE(closed());
    // Read again from the shared data after closing, because that is where the edits had been
    // made.
    const PrintModel &back = data().prints()[0];
    EXPECT_EQ(back.name, QStringLiteral("Mix"));
    EXPECT_FALSE(back.categories()[1].selected);
    EXPECT_FALSE(back.tracks[3].selected);
    // Restoring must notify as well; otherwise the table would go on showing "Changed".
    EXPECT_EQ(table.rows().at(0).name->text(), QStringLiteral("Mix"));
}

TEST_F(PrintEditorTest, ACategoryTickedInOnePrintNeverReachesAnotherPrintOrTheCategoryList)
{
    data().addPrint(print("One", {0}));
    data().addPrint(print("Two", {1}));
    PrintEditorDialog *first = open(0);
    ASSERT_NE(first, nullptr);
    // Both prints hold a category of the same name. If they shared one object, this tick would
    // show up in the second print and in the shared list.
    first->picker()->tapCategory(0, false);
    first->save();
    ASSERT_TRUE(closed());
    // The second print is opened as well as read, because opening an editor also adjusts the
    // print's categories.
    PrintEditorDialog *second = open(1);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(data().prints()[1].categories()[0].selected);
    second->cancel();
    ASSERT_TRUE(closed());

    EXPECT_TRUE(data().prints()[0].categories()[0].selected);
    for (const ExportCategory &c : data().prints()[1].categories())
        EXPECT_FALSE(c.selected) << c.categoryName.toStdString();
    for (const ExportCategory &c : categories().categories())
        EXPECT_FALSE(c.selected) << c.categoryName.toStdString();
}

TEST_F(PrintEditorTest, AClickOutsideDropsANewPrintAndKeepsEditsOfAnExistingOne)
{
    PrintEditorDialog *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    editor->picker()->tapTrack(0, false);
    clickOutside();
    ASSERT_TRUE(closed());
    // The new print was never in the list, so closing without saving leaves nothing behind, even
    // with a track chosen.
    EXPECT_TRUE(data().prints().isEmpty());

    data().addPrint(print("Fav", {0}, true));
    // Puts the favourite in the store under its old name. If a click outside wrote the store,
    // "Fav" would turn into "Renamed".
    prefs::writeJson(prefs::favoritePrints, Json::array({data().prints()[0].toJson()}), env.prefs.store());
    editor = open(0);
    ASSERT_NE(editor, nullptr);
    editor->nameField()->setText(QStringLiteral("Renamed"));
    clickOutside();
    ASSERT_TRUE(closed());
    EXPECT_EQ(data().prints()[0].name, QStringLiteral("Renamed"));
    EXPECT_EQ(storedFavoriteNames(), QStringList{QStringLiteral("Fav")}) << "no rewrite on a click outside";
}

TEST_F(PrintEditorTest, StaleCategoriesLeaveThePrintWhenTheEditorOpensEvenIfCancelled)
{
    data().addPrint(print("Mix", {0}));
    // "Old drums" is not among the program's categories, while "Vocals" is. Only the second may
    // survive the opening of the editor.
    data().print(0).setCategories({category("Old drums", "Drums"), category("Vocals", "Vocals")});
    PrintEditorDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    editor->cancel();
    ASSERT_TRUE(closed());
    QStringList names;
    for (const ExportCategory &c : data().prints()[0].categories())
        names << c.categoryName;
    EXPECT_EQ(names, QStringList{QStringLiteral("Vocals")}) << "Cancel restores the categories as they were after the drop";
}

TEST_F(PrintEditorTest, TheFavouriteRowNeedsASelectedCategoryAndSavingAFavouriteStoresIt)
{
    PrintEditorDialog *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    // isHidden() looks at the row's own state. isVisible() would also depend on whether its
    // parents are shown.
    EXPECT_TRUE(editor->favoriteRow()->isHidden());
    editor->picker()->tapCategory(0, false);
    EXPECT_FALSE(editor->favoriteRow()->isHidden());
    EXPECT_EQ(editor->print().getSelectedTracks().size(), 2) << "Kick In and Kick Out";
    // The signal is emitted by hand, which tests the editor's reaction without depending on how
    // the box handles a click.
    emit editor->favoriteBox()->toggled(true);
    EXPECT_TRUE(editor->print().favorite);
    editor->picker()->tapCategory(0, false);
    EXPECT_TRUE(editor->favoriteRow()->isHidden());
    EXPECT_TRUE(editor->print().favorite) << "a set favourite stays";
    // A print needs a selected track to be saved, so one is chosen directly now that the category
    // is off.
    editor->picker()->tapTrack(3, false);
    editor->save();
    ASSERT_TRUE(closed());
    EXPECT_EQ(storedFavoriteNames(), QStringList{QStringLiteral("Print 1")});
    EXPECT_EQ(data().favoritePrints.size(), 1u);
}

// Saving an edited favourite keeps its one entry among the favourite
// prints, in its new form; a favourite no longer marked so leaves it.
TEST_F(PrintEditorTest, SavingAnEditedFavouriteKeepsOneEntry)
{
    PrintEditorDialog *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    editor->picker()->tapCategory(0, false);
    emit editor->favoriteBox()->toggled(true);
    editor->save();
    ASSERT_TRUE(closed());
    ASSERT_EQ(data().favoritePrints.size(), 1u);
    // New prints go to the end of the list, so the one just saved is the last.
    const qsizetype index = data().prints().size() - 1;

    // Two renames in a row: "Print 1" to "Drums", then "Drums" to "Drums 2". The second begins
    // with an entry that has already been replaced once and must be found again, not added a
    // second time.
    for (const char *name : {"Drums", "Drums 2"}) {
        editor = open(index);
        ASSERT_NE(editor, nullptr);
        // Written straight to the print and not through the name field; save() takes what the
        // print holds.
        editor->print().name = QString::fromUtf8(name);
        editor->save();
        ASSERT_TRUE(closed());
        ASSERT_EQ(data().favoritePrints.size(), 1u) << name;
        EXPECT_EQ(data().favoritePrints[0].name, QString::fromUtf8(name));
    }

    editor = open(index);
    ASSERT_NE(editor, nullptr);
    emit editor->favoriteBox()->toggled(false);
    editor->save();
    ASSERT_TRUE(closed());
    // Both the list in memory and the stored one must lose the entry; a favourite left in either
    // would fail here.
    EXPECT_TRUE(data().favoritePrints.empty());
    EXPECT_TRUE(storedFavoriteNames().isEmpty());
}

TEST_F(PrintEditorTest, SubtitleAndTypeMenuFollowTheDaw)
{
    PrintEditorDialog *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->subtitle()->text().endsWith(QStringLiteral("in your Pro Tools session")));
    EXPECT_EQ(editor->formatSelector()->items().size(), 4);
    editor->formatSelector()->choose(editor->formatSelector()->items().at(3));
    EXPECT_EQ(editor->print().format, FormatModel(Channel::mono, true));
    EXPECT_EQ(editor->formatSelector()->text(), QStringLiteral("Individual files (Mono)"));
    // Switching to mute clears the solo flag. The individual files chosen above must outlast the
    // change of mode.
    editor->modeSelector()->tapMute();
    EXPECT_FALSE(editor->print().isSetSoloExport);
    EXPECT_TRUE(editor->print().format.individualTracks) << "the editor's mode keeps individual files";
    editor->cancel();
    ASSERT_TRUE(closed());

    // Changed while no editor is open, so the next one is built for Logic Pro from the start.
    state.utilityStatesProvider().setCurrentDaw(Daw::logicpro);
    editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->subtitle()->text().endsWith(QStringLiteral("in your Logic Pro project")));
    QStringList items;
    // A star marks the checked item, so one comparison covers the texts, their order and which one
    // is chosen.
    for (const PrintTypeItem &i : editor->formatSelector()->items())
        items << i.text + (i.checked ? QStringLiteral("*") : QString());
    EXPECT_EQ(items, (QStringList{QStringLiteral("1 file (Interleaved)*"), QStringLiteral("Individual files (Interleaved)")}));
}

// Qt leaves pop-up menus out of the application's tree: the "Type" menu is
// found under the control that opened it, and its items choose.
TEST_F(PrintEditorTest, TheTypeMenuIsFoundUnderItsControlInTheAccessibilityTree)
{
    PrintEditorDialog *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    QAccessibleInterface *type = findAccessible(&window, QAccessible::ButtonMenu,
                                                QStringLiteral("Type: ") + editor->formatSelector()->text());
    ASSERT_TRUE(type) << accessibleNames(&window, QAccessible::ButtonMenu).toStdString();
    // Before the menu opens its items must not be found; otherwise the search after the press
    // would prove nothing.
    EXPECT_EQ(findAccessible(&window, QAccessible::MenuItem, "Individual files (Mono)"), nullptr);
    ASSERT_TRUE(pressAccessible(type));
    QAccessibleInterface *item = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // The assignment is also the condition: null means keep waiting, and once found the item
        // stays in the outer variable.
        return item = findAccessible(&window, QAccessible::MenuItem, "Individual files (Mono)");
    })) << accessibleNames(&window, QAccessible::MenuItem).toStdString();
    // The menu is the control's last child while it is open.
    QAccessibleInterface *menu = item->parent();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    // Checked first, since with no children the index below would be -1.
    ASSERT_GE(type->childCount(), 1);
    EXPECT_EQ(type->child(type->childCount() - 1), menu);
    // The opposite direction of the link: assistive tools go from child to index as well as from
    // index to child.
    EXPECT_EQ(type->indexOfChild(menu), type->childCount() - 1);
    // Choosing an item may hide the menu or destroy it. The guarded pointer lets the last check
    // accept either, without using a deleted object.
    QPointer<QObject> shown = menu->object();
    ASSERT_TRUE(pressAccessible(item));
    EXPECT_EQ(editor->print().format, FormatModel(Channel::mono, true));
    // The choice closes the menu.
    ASSERT_TRUE(test::waitUntil([&] { return !shown || !static_cast<QWidget *>(shown.data())->isVisible(); }));
}

// The width stays at 800 and the height follows the window between 620 and 900. A window of 823
// gives 775, which is 48 less; one of 600 still gives 620, so the lower limit wins even over the
// window's own height.
TEST(PrintEditorSize, FollowsTheWindowWithinItsLimits)
{
    EXPECT_EQ(PrintEditorDialog::sizeForWindowHeight(600), QSize(800, 620));
    EXPECT_EQ(PrintEditorDialog::sizeForWindowHeight(823), QSize(800, 775));
    EXPECT_EQ(PrintEditorDialog::sizeForWindowHeight(2000), QSize(800, 900));
}

TEST_F(PrintEditorTest, EveryControlHasANameAndAPrintIsMadeThroughTheAccessibilityTree)
{
    for (const Daw daw : {Daw::protools, Daw::logicpro}) {
        // Adds the DAW's number to a failure message, since both rounds run the same lines.
        SCOPED_TRACE(int(daw));
        state.utilityStatesProvider().setCurrentDaw(daw);
        // The second round starts with the print made in the first, so the new count is checked
        // against this one and not against 1.
        const qsizetype before = data().prints().size();
        PrintEditorDialog *editor = open(std::nullopt);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(inaccessibleControls(&window).join(u'\n').toStdString(), "");

        QAccessibleInterface *name = findAccessible(&window, QAccessible::EditableText, "Print name");
        ASSERT_TRUE(name && name->editableTextInterface());
        editor->nameField()->setFocus();
        // The range covers the whole current name, so the new text replaces it instead of being
        // inserted beside it.
        name->editableTextInterface()->replaceText(0, int(editor->nameField()->text().size()), "Rough Mix");
        EXPECT_EQ(editor->nameField()->text(), "Rough Mix");
        const TrackModel &track = editor->print().tracks.at(0);
        QAccessibleInterface *box = findAccessible(&window, QAccessible::CheckBox, track.name);
        ASSERT_TRUE(box) << track.name.toStdString() << " among "
                         << accessibleNames(&window, QAccessible::CheckBox).toStdString();
        ASSERT_TRUE(pressAccessible(box));
        // The list is built again with the track ticked.
        box = findAccessible(&window, QAccessible::CheckBox, track.name);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->state().checked);
        if (daw == Daw::protools) {
            QAccessibleInterface *mute = nullptr;
            // The result of the wait can be ignored, because the assertion below fails with a list
            // of the radio buttons if nothing was found.
            test::waitUntil([&] { return mute = findAccessible(&window, QAccessible::RadioButton, "Mute"); });
            ASSERT_TRUE(mute) << accessibleNames(&window, QAccessible::RadioButton).toStdString();
            ASSERT_TRUE(pressAccessible(mute));
            EXPECT_FALSE(editor->print().isSetSoloExport);
            EXPECT_TRUE(mute->state().checked);
        }
        QAccessibleInterface *create = findAccessible(&window, QAccessible::Button, "Create print");
        ASSERT_TRUE(create);
        ASSERT_TRUE(pressAccessible(create));
        ASSERT_TRUE(closed());
        ASSERT_EQ(data().prints().size(), before + 1);
        EXPECT_EQ(data().prints()[data().prints().size() - 1].name, "Rough Mix");
        // Audited again after closing, so the window is also checked without the editor.
        EXPECT_EQ(inaccessibleControls(&window).join(u'\n').toStdString(), "");
    }
}

// Tab and Shift+Tab go round the editor's controls, never to the screen
// behind it, and reach the tracks' boxes, which Space ticks.
TEST_F(PrintEditorTest, TabStaysInsideTheEditorAndReachesATrackBox)
{
    // A field outside the editor serves two purposes: it would catch focus that escapes, and it is
    // where focus must return at the end.
    auto *behind = new QLineEdit(&window);
    behind->setObjectName(QStringLiteral("behind"));
    behind->show();
    // Keyboard focus depends on an active window, so this comes before any focus is set or read.
    ASSERT_TRUE(test::showActive(&window));
    behind->setFocus(Qt::OtherFocusReason);
    PrintEditorDialog *editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    // Opening must move the focus inside by itself; the Tab rounds below start from there.
    ASSERT_TRUE(test::waitUntil([&] { return editor->isAncestorOf(QApplication::focusWidget()); }));

    VeltoCheckbox *trackBox = nullptr;
    for (VeltoCheckbox *box : editor->picker()->findChildren<VeltoCheckbox *>())
        if (box->accessibleName() == QStringLiteral("Snare"))
            trackBox = box;
    ASSERT_NE(trackBox, nullptr);

    bool reached = false;
    // First 120 steps forward, then 120 back. Each step is checked, so leaving the editor even
    // briefly fails at the widget that received the focus.
    for (const bool back : {false, true}) {
        for (int i = 0; i < 120; ++i) {
            QWidget *w = test::tab(back);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(editor->isAncestorOf(w)) << "Tab left the editor for " << w->metaObject()->className() << " "
                                                 << w->objectName().toStdString();
            reached = reached || w == trackBox;
        }
    }
    EXPECT_TRUE(reached) << "no track box is reached with Tab";

    // The rounds above end at an arbitrary control, so the walk goes on to the Snare box, for at
    // most 200 steps.
    ASSERT_EQ(test::tabUntil([&](QWidget *w) { return w == trackBox; }, 200), trackBox);
    test::typeKey(Qt::Key_Space);
    EXPECT_EQ(editor->countLabel()->text(), QStringLiteral("Selected: 1 track"));
    // The row stays (it is kept by the track's key): the focus is still on
    // the track's box, ticked, and Space there unticks it.
    auto *focused = qobject_cast<VeltoCheckbox *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    // The same box object and not just one of the same name: if the row were replaced on a tick,
    // the keyboard user would lose their place.
    EXPECT_EQ(focused, trackBox);
    EXPECT_EQ(focused->accessibleName(), QStringLiteral("Snare"));
    EXPECT_TRUE(focused->value());
    test::typeKey(Qt::Key_Space);
    EXPECT_EQ(editor->countLabel()->text(), QStringLiteral("Selected: 0 tracks"));

    // Escape closes it; the keyboard is back where it was before.
    test::typeKey(Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_EQ(QApplication::focusWidget(), behind);
}

} // namespace
