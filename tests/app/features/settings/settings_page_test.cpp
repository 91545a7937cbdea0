/*
 * Drives the settings page through its controls and checks the notifiers, the preference store and
 * the navigator behind it. showSettings puts the page on the navigator of the current module and
 * returns a task that completes once the page has gone, so a test closes the page before it hands
 * the task to runTask. Changes of state can rebuild the import tab, so rows and pickers are
 * fetched again after a change instead of being kept. File dialogs are scripted, and the report
 * and output readings are replaced by counters.
 */
#include "features/settings/settings_page.h"

#include "core/config/preference_keys.h"
#include "features/settings/category_color_picker.h"
#include "features/routing/destination_picker.h"
#include "features/settings/category_row.h"
#include "features/settings/reorderable_column.h"
#include "fakes/scripted_file_dialogs.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/settings_controls.h"
#include "shared/widgets/velto_segmented_control.h"
#include "shared/widgets/velto_text_button.h"
#include "state/app_module_controller.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"
#include "support/accessibility_audit.h"
#include "support/navigator_fixture.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

class SettingsPageTest : public ::testing::Test {
protected:
    // Both navigators start with a home page, so a depth of 1 means that no settings page is open.
    // The template instruments supply the 15 categories the tests count on.
    void SetUp() override
    {
        importNav = std::make_unique<Navigator>();
        exportNav = std::make_unique<Navigator>();
        showWithHome(*importNav);
        showWithHome(*exportNav);
        state.instrumentClassProvider().addTemplateInstruments();
        context.fileDialogs = &dialogs;
        context.preferences = prefs.shared();
        // Both callbacks finish without suspending and only count their calls. They capture the
        // fixture, which outlives every page a test opens.
        context.report = [this](InstrumentClassList) -> QCoro::Task<void> {
            ++reports;
            co_return;
        };
        context.readOutputs = [this]() -> QCoro::Task<void> {
            ++readings;
            co_return;
        };
    }

    // Opens the page; the task completes when it is closed.
    QCoro::Task<bool> open() { return showSettings(state, importNav.get(), exportNav.get(), context); }
    // Gives null when something else is on top, such as an alert over the page. Tests use that to
    // see whether the page is in front again.
    SettingsPage *page(Navigator &nav) { return qobject_cast<SettingsPage *>(nav.top().widget); }

    // Members are destroyed in reverse order, so the navigators and the pages on them go before
    // the context, the state and the store they work with. Keep the navigators below those
    // members.
    TempPreferenceStore prefs;
    StateContainer state{nullptr, prefs.shared()};
    ScriptedFileDialogs dialogs;
    SettingsPageContext context;
    std::unique_ptr<Navigator> importNav;
    std::unique_ptr<Navigator> exportNav;
    int reports = 0;
    int readings = 0;
};

// With the Export module current, the page goes on exportNav and importNav stays at depth 1.
// Confirming reports once, stores the settings and takes the page off again.
TEST_F(SettingsPageTest, OpensOnTheShownModulesNavigatorAndConfirmClosesIt)
{
    switchModule(state, AppModule::Export);
    auto task = open();
    ASSERT_NE(page(*exportNav), nullptr);
    EXPECT_EQ(importNav->depth(), 1);
    SettingsPage *p = page(*exportNav);
    EXPECT_EQ(p->selectedTab(), 0);
    p->importTab()->confirmButton()->click();
    EXPECT_TRUE(runTask(std::move(task)));
    EXPECT_EQ(exportNav->depth(), 1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(prefs::stored(prefs::isPreferencesSetTest, prefs.store()), true);
}

// The navigator of the current module is gone and the other one is not used in its place. The task
// yields false and importNav keeps its depth.
TEST_F(SettingsPageTest, WithoutTheNavigatorNothingOpens)
{
    switchModule(state, AppModule::Export);
    exportNav.reset();
    EXPECT_FALSE(runTask(open()));
    EXPECT_EQ(importNav->depth(), 1);
}

TEST_F(SettingsPageTest, RestoreThenCancelKeepsTheRestoredValuesInMemoryOnly)
{
    auto &n = state.instrumentNotifierProvider();
    n.setImportSettingsLogic(LogicAudioOperation::change);
    n.setStripThreshold(-20);
    // Emptying the list makes the restore visible: the 15 categories found later can come only
    // from it.
    state.instrumentClassProvider().setCategories({});
    auto task = open();
    SettingsPage *p = page(*importNav);
    p->selectTab(1);
    ModuleSettingsTab *tab = p->moduleTab();
    EXPECT_EQ(tab->importAudioPicker()->shownLabel(), QStringLiteral("Change project"));
    // The question is on the navigator once this returns, and the task waits for the answer.
    // Clicking must come before runTask, or nothing would complete it.
    auto restore = p->askRestore();
    auto *question = qobject_cast<AlertDialog *>(importNav->top().widget);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->titleLabel()->text(), QStringLiteral("Restore Settings"));
    question->button(QStringLiteral("Restore"))->click();
    runTask(std::move(restore));
    EXPECT_EQ(n.stripThreshold(), -96);
    EXPECT_EQ(n.trackHeight(), 3);
    EXPECT_EQ(state.instrumentClassProvider().categories().size(), 15);
    // The import choice is not part of the restore, so the picker shows the same label as before.
    EXPECT_EQ(tab->importAudioPicker()->shownLabel(), QStringLiteral("Change project"));
    tab->cancelButton()->click();
    runTask(std::move(task));
    EXPECT_EQ(n.stripThreshold(), -96);
    // Neither the restore nor the cancel wrote a single key, although the restored values stay in
    // memory.
    EXPECT_TRUE(prefs.store().keys().isEmpty());
}

// Each picker writes to its notifier as soon as an entry is chosen, with no confirmation needed.
TEST_F(SettingsPageTest, ModulePickersWriteTheirSettings)
{
    auto task = open();
    SettingsPage *p = page(*importNav);
    ModuleSettingsTab *tab = p->moduleTab();
    auto &n = state.instrumentNotifierProvider();
    tab->renamePicker()->choose(1);
    tab->importAudioPicker()->choose(1);
    tab->clipRenamingPicker()->choose(1);
    tab->namingPicker()->choose(1);
    EXPECT_EQ(n.trackRenameSettings(), TrackRenaming::keepFilename);
    EXPECT_EQ(n.importSettingsLogic(), LogicAudioOperation::change);
    EXPECT_EQ(n.clipRenameSettingsLogic(), RenameOption::renameClip);
    // The style is kept as text and is not the entry's index: the entry at index 1 is held as "2".
    EXPECT_EQ(n.renamingStyle(), QStringLiteral("2"));
    EXPECT_EQ(tab->namingPicker()->shownLabel(), QStringLiteral("UPPERCASE"));
    p->backButton()->click();
    runTask(std::move(task));
}

// There are two colour styles, one for RunningDaw::logic and one for the rest, and the picker
// shows and writes the one that applies. Its list has four entries for logic and three otherwise.
TEST_F(SettingsPageTest, ColourStylePickerFollowsTheDetectedDaw)
{
    auto &n = state.instrumentNotifierProvider();
    n.setColorCodeSettingLogic(QStringLiteral("Auto (96)"));
    // The colour differs from opaque black in its last digit only, so turning black on Confirm is
    // still a visible change.
    Instrument track({.color = 0xFF000001, .name = "Kick", .type = "drums"});
    track.instrumentType = QStringLiteral("Kick");
    n.setInstruments({track});
    auto task = open();
    SettingsPage *p = page(*importNav);
    SettingsPicker *picker = p->importTab()->colorPicker();
    EXPECT_EQ(picker->items().size(), 3);
    EXPECT_EQ(picker->shownLabel(), QStringLiteral("Color palette"));
    state.utilityStatesProvider().setDaw(RunningDaw::logic);
    // Fetched again because a change of the detected program can replace the picker.
    picker = p->importTab()->colorPicker();
    EXPECT_EQ(picker->items().size(), 4);
    EXPECT_EQ(picker->shownLabel(), QStringLiteral("Auto (96)"));
    state.utilityStatesProvider().setDaw(RunningDaw::protools);
    picker = p->importTab()->colorPicker();
    picker->choose(2); // "None"
    EXPECT_EQ(n.colorCodeSettings(), QStringLiteral("None"));
    // The choice went to the other style alone; this one still has the value set at the start.
    EXPECT_EQ(n.colorCodeSettingsLogic(), QStringLiteral("Auto (96)"));
    EXPECT_EQ(n.tracks().first().color, 0xFF000001u); // only Confirm re-colours
    p->importTab()->confirmButton()->click();
    runTask(std::move(task));
    // Under the style "None" the track becomes opaque black, and only now that Confirm has run.
    EXPECT_EQ(n.tracks().first().color, 0xFF000000u);
}

// An empty preset name is shown as "Default". A new category is added at the end with the name
// Custom, no instruments and no output.
TEST_F(SettingsPageTest, PresetBoxCategoryRowsAndAdd)
{
    state.instrumentNotifierProvider().setPresetName(QString());
    auto task = open();
    ImportSettingsTab *tab = page(*importNav)->importTab();
    EXPECT_EQ(tab->presetBox()->text(), QStringLiteral("Default"));
    EXPECT_EQ(tab->categoryRows().size(), 15);
    tab->addCategoryButton()->click();
    ASSERT_EQ(tab->categoryRows().size(), 16);
    auto *row = qobject_cast<CategoryRow *>(tab->categoryRows().last());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameField()->text(), QStringLiteral("Custom"));
    EXPECT_EQ(row->countButton()->text(), QStringLiteral("0 instruments"));
    EXPECT_EQ(row->routeButton()->label(), QStringLiteral("Select output"));
    EXPECT_EQ(row->colorPicker(), nullptr);
    row->colorButton()->click();
    // Unfolding rebuilds the rows, so the old pointer must not be used any more. The new last row
    // is the one with the colour picker.
    row = qobject_cast<CategoryRow *>(tab->categoryRows().last());
    ASSERT_NE(row->colorPicker(), nullptr);
    EXPECT_EQ(row->height(), CategoryRow::kExpandedHeight);
    // currentDaw starts on Logic Pro: the Logic variant without "None".
    EXPECT_EQ(row->colorPicker()->noneButton(), nullptr);
    EXPECT_EQ(row->colorPicker()->swatches()->colors().size(), 96);
    page(*importNav)->close();
    runTask(std::move(task));
}

// A choice low in the list rebuilds the tab; the list stays where the user
// had it.
// A name given through the accessibility interface (a screen reader,
// dictation, assistive typing) is kept as a typed one is.
TEST_F(SettingsPageTest, ACategoryNameSetThroughTheAccessibilityInterfaceIsKept)
{
    auto task = open();
    ImportSettingsTab *tab = page(*importNav)->importTab();
    auto *row = qobject_cast<CategoryRow *>(tab->categoryRows().first());
    ASSERT_NE(row, nullptr);
    // The text is set through the accessible interface and not by key presses. It has to reach the
    // provider directly, since nothing is confirmed here.
    ASSERT_TRUE(setAccessibleText(row->nameField(), QStringLiteral("Pads")));
    EXPECT_EQ(state.instrumentClassProvider().categories().first().name, QStringLiteral("Pads"));
}

// Each choice rebuilds the tab, which could throw the list back to its top. The three choices run
// on the same page, so the position has to survive one rebuild after another.
TEST_F(SettingsPageTest, AChoiceInAListKeepsTheScrollPosition)
{
    auto task = open();
    ImportSettingsTab *tab = page(*importNav)->importTab();
    QScrollBar *bar = tab->scrollArea()->verticalScrollBar();
    // The scroll range is 0 until the rows have been laid out, and setting the bar before that
    // would leave it at the top.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; })) << "the categories fill more than the page";
    bar->setValue(bar->maximum());
    const int bottom = bar->value();
    ASSERT_GT(bottom, 0);

    const struct {
        const char *what;
        std::function<void()> choose;
    } choices[] = {
        {"naming style", [&] { tab->namingPicker()->choose(1); }},
        {"colour style", [&] { tab->colorPicker()->choose(1); }},
        {"strip silence", [&] {
             // The signal is emitted directly with the opposite of the current state, so it is a
             // real change whichever way the switch starts.
             emit tab->stripSilenceToggle()->changed(!state.instrumentNotifierProvider().isStripSilenceActive());
         }},
    };
    for (const auto &c : choices) {
        SCOPED_TRACE(c.what);
        c.choose();
        // The rebuilt rows are laid out once they are shown.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Polled, because the bar can regain its position only after the new rows have given it
        // its full range again.
        EXPECT_TRUE(waitUntil([&] { return bar->value() == bottom; }, 2000)) << "at " << bar->value();
    }
    page(*importNav)->close();
    runTask(std::move(task));
}

// A preset that could not be written keeps the name the box showed, and the
// user reads that it was not saved.
TEST_F(SettingsPageTest, AFailedPresetSaveIsShownAndKeepsTheName)
{
    state.instrumentNotifierProvider().setPresetName(QStringLiteral("Kept"));
    QTemporaryDir dir;
    // The folder inside the temporary directory does not exist, so writing the preset there has to
    // fail.
    dialogs.answers = {dir.filePath(QStringLiteral("no such folder/Mix B"))};
    auto task = open();
    ImportSettingsTab *tab = page(*importNav)->importTab();
    tab->savePresetButton()->click();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<AlertDialog *>(importNav->top().widget) != nullptr; }));
    auto *message = qobject_cast<AlertDialog *>(importNav->top().widget);
    EXPECT_EQ(message->titleLabel()->text(), QStringLiteral("Preset not saved"));
    // The name is taken over only after a successful save, so neither the notifier nor the box
    // shows "Mix B".
    EXPECT_EQ(state.instrumentNotifierProvider().presetName(), QStringLiteral("Kept"));
    EXPECT_EQ(tab->presetBox()->text(), QStringLiteral("Kept"));
    message->button(QStringLiteral("Close"))->click();
    // While the alert is on top page() gives null, so a page here means that the alert has closed.
    ASSERT_TRUE(waitUntil([&] { return page(*importNav) != nullptr; }));
    page(*importNav)->close();
    runTask(std::move(task));
}

// Opening the menu asks for the outputs only when routing is off and none are known. The three
// openings cover off with none (one reading), on with none (still one) and off with one known
// (still one).
TEST_F(SettingsPageTest, DestinationMenuReadsOnlyWithRoutingOffAndNoOutputs)
{
    auto task = open();
    ImportSettingsTab *tab = page(*importNav)->importTab();
    // Looks the row up at each use, because changes to the routing state can rebuild the rows.
    auto firstRow = [&] { return qobject_cast<CategoryRow *>(tab->categoryRows().first()); };
    // A failed ASSERT returns from this lambda alone and needs it to return void. The test itself
    // goes on.
    auto openAndClose = [](CategoryRow *row) {
        row->routeButton()->openMenu();
        ASSERT_NE(row->routeButton()->menu(), nullptr);
        row->routeButton()->menu()->close();
    };
    openAndClose(firstRow());
    EXPECT_EQ(readings, 1);
    state.routeOutputProvider().setRoutingActive(true);
    openAndClose(firstRow());
    EXPECT_EQ(readings, 1);
    state.routeOutputProvider().setRoutingActive(false);
    state.routeOutputProvider().addRouteOutput(RouteOutput(QStringLiteral("Active. Bus 3"), QStringLiteral("bus")));
    CategoryRow *row = firstRow();
    // This time the menu stays open, because its body is examined below.
    row->routeButton()->openMenu();
    EXPECT_EQ(readings, 1);
    // The searchable menu: the outputs first; the switch shows the buses.
    DestinationMenuBody *body = row->routeButton()->menuBody();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->segmentSwitch(), nullptr);
    // The one known destination is a bus, so the outputs, shown first, are empty. Switching to the
    // buses gives exactly one entry.
    EXPECT_EQ(body->emptyText(), QStringLiteral("No outputs found"));
    body->chooseSegment(RouteSegment::buses);
    ASSERT_EQ(body->entries().size(), 1);
    body->choose(0);
    // The category receives "Bus 3" without the marker "Active. ", and the rebuilt row shows the
    // same text.
    EXPECT_EQ(state.instrumentClassProvider().categories().first().route, QStringLiteral("Bus 3"));
    EXPECT_EQ(firstRow()->routeButton()->label(), QStringLiteral("Bus 3"));
    page(*importNav)->close();
    runTask(std::move(task));
}

// Drags the first row's handle to the foot of the table, which should make that category the last
// one.
TEST_F(SettingsPageTest, DraggingAHandleMovesTheCategory)
{
    state.instrumentClassProvider().setCategories(state.instrumentClassProvider().categories().mid(0, 4));
    const QString first = state.instrumentClassProvider().categories()[0].id;
    auto task = open();
    importNav->resize(900, 900);
    ImportSettingsTab *tab = page(*importNav)->importTab();
    // Lets the new size reach the rows first, since the points below are worked out from the
    // table's current height and the handle's position.
    QApplication::processEvents();
    auto *row = qobject_cast<CategoryRow *>(tab->categoryRows().first());
    ReorderableColumn *table = tab->table();
    // Two pixels above the lower edge: still inside the table, yet low enough to mean the place
    // after the last row.
    const QPoint below(5, table->height() - 2);
    QTest::mousePress(row->handle(), Qt::LeftButton, {}, QPoint(5, 5));
    // The events go to the handle, so the target is converted from the table's coordinates to the
    // handle's. mapFrom requires the table to be an ancestor of the handle.
    QTest::mouseMove(row->handle(), row->handle()->mapFrom(table, below));
    QTest::mouseRelease(row->handle(), Qt::LeftButton, {}, row->handle()->mapFrom(table, below));
    EXPECT_EQ(state.instrumentClassProvider().categories().last().id, first);
    page(*importNav)->close();
    runTask(std::move(task));
}

// Works as a screen reader would, finding controls by role and name and pressing them through the
// accessibility tree. The names are therefore part of what is tested, and rewording one breaks the
// lookup.
TEST_F(SettingsPageTest, EveryControlOfBothTabsHasANameAndAColourIsChosenThroughTheTree)
{
    auto task = open();
    SettingsPage *settings = page(*importNav);
    ASSERT_NE(settings, nullptr);
    // The names are joined into one text and compared with an empty one, so a failure lists the
    // controls concerned.
    EXPECT_EQ(inaccessibleControls(importNav.get()).join(u'\n').toStdString(), "");

    // A category's colour: its arrow unfolds the swatches, a swatch is chosen.
    ImportSettingsTab *tab = settings->importTab();
    const QString name = state.instrumentClassProvider().categories().first().name;
    QAccessibleInterface *arrow = findAccessible(importNav.get(), QAccessible::Button, name + " colour, show the colours");
    ASSERT_TRUE(arrow) << name.toStdString();
    ASSERT_TRUE(pressAccessible(arrow));
    // Unfolding replaces the rows, so the first row is fetched anew on every attempt instead of
    // being held across the wait.
    ASSERT_TRUE(waitUntil([&] {
        auto *row = qobject_cast<CategoryRow *>(tab->categoryRows().first());
        return row && row->colorPicker();
    }));
    // Checked again because the unfolded swatches are controls that did not exist at the first
    // check.
    EXPECT_EQ(inaccessibleControls(importNav.get()).join(u'\n').toStdString(), "");
    auto *row = qobject_cast<CategoryRow *>(tab->categoryRows().first());
    const quint32 before = state.instrumentClassProvider().categories().first().color;
    // Takes the first swatch that differs from the current colour. Picking the same colour would
    // leave the final wait with no change to see.
    quint32 other = 0;
    for (quint32 c : row->colorPicker()->swatches()->colors())
        if (c != before) {
            other = c;
            break;
        }
    // Widgets a rebuild adds show at the next turn of the event loop.
    QAccessibleInterface *swatch = nullptr;
    // The assignment is intended: it keeps the control found and also serves as the condition. The
    // result of the wait is left to the next assertion, which can list the names that were there.
    waitUntil([&] {
        // HexRgb leaves out the alpha part, so 0xFF00BE53 is looked up as "Colour #00be53".
        return swatch = findAccessible(importNav.get(), QAccessible::RadioButton,
                                       "Colour " + argb(other).name(QColor::HexRgb));
    });
    ASSERT_TRUE(swatch) << argb(other).name(QColor::HexRgb).toStdString() << " among "
                        << accessibleNames(importNav.get(), QAccessible::RadioButton).toStdString();
    ASSERT_TRUE(pressAccessible(swatch));
    ASSERT_TRUE(waitUntil([&] { return state.instrumentClassProvider().categories().first().color != before; }));

    // The other tab, chosen as a tab.
    QAccessibleInterface *module = nullptr;
    waitUntil([&] { return module = findAccessible(importNav.get(), QAccessible::PageTab, "Module"); });
    ASSERT_TRUE(module);
    ASSERT_TRUE(pressAccessible(module));
    // The press is confirmed by the tab's own accessible state, which a screen reader would
    // announce, and the controls now showing are then checked as well.
    ASSERT_TRUE(waitUntil([&] { return module->state().selected; }));
    EXPECT_EQ(inaccessibleControls(importNav.get()).join(u'\n').toStdString(), "");
    settings->close();
    runTask(std::move(task));
}


} // namespace
} // namespace velto::test

namespace velto::test {
namespace {

// A category's destination is shown whole beside the free space at the end
// of its row ("Bus 3 Drums", not "Bus 3 Dru…").
TEST_F(SettingsPageTest, ACategoryDestinationIsShownWholeWhileTheRowHasRoom)
{
    const QStringList routes = {QStringLiteral("Bus 3 Drums"), QStringLiteral("Bus 30 FX Returns"),
                                QStringLiteral("Out 1-2")};
    // Set before the page opens, so the first three rows are built with routes of different
    // lengths.
    for (qsizetype i = 0; i < routes.size(); ++i)
        state.instrumentClassProvider().setInstrumentClassOutput(i, routes[i]);
    auto task = open();
    // The size is fixed because the width decides how much room a route button gets; a wider page
    // could hide a shortened label.
    importNav->window()->resize(771, 823);
    importNav->resize(771, 823);
    ImportSettingsTab *tab = page(*importNav)->importTab();
    for (qsizetype i = 0; i < routes.size(); ++i) {
        auto *row = qobject_cast<CategoryRow *>(tab->categoryRows().at(i));
        ASSERT_NE(row, nullptr);
        // label() is the full text and shownLabel() what the button displays at its width. The two
        // are equal only when nothing was cut, and the second is polled because the width settles
        // with the layout.
        EXPECT_EQ(row->routeButton()->label(), routes[i]);
        EXPECT_TRUE(waitUntil([&] { return row->routeButton()->shownLabel() == routes[i]; }))
            << row->routeButton()->shownLabel().toStdString() << " at " << row->routeButton()->width();
    }
    page(*importNav)->close();
    runTask(std::move(task));
}

} // namespace
} // namespace velto::test
