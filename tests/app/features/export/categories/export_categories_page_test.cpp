#include "features/export/categories/export_categories_page.h"

#include "core/utils/task_spawner.h"
#include "features/export/prints/new_category_dialog.h"
#include "features/export/prints/print_editor_dialog.h"
#include "features/routing/destination_picker.h"
#include "shared/widgets/velto_menu_search_field.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/widgets/velto_text_button.h"

#include "fakes/recording_engine_presenter.h"
#include "fakes/scripted_file_dialogs.h"
#include "state/instrument_notifier.h"
#include "support/accessibility_audit.h"
#include "app/features/export/prints/prints_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMenu>
#include <QTest>

using namespace velto;
using velto::test::PrintsFixture;

namespace {

// Adds a second navigator to the prints fixture, with a plain label as its bottom page. Depth 1
// therefore means the category page is closed and depth 2 means it is open.
class CategoriesPageTest : public PrintsFixture {
protected:
    void SetUp() override
    {
        // Must run first: the lines below already use the window, the categories and the
        // preference store of the base fixture.
        PrintsFixture::SetUp();
        // The store is filled before it is read back, so the Cancel test compares against real
        // saved categories and not against the null Json that stands for a missing key.
        saveExportSettingsLocalNow();
        stored = prefs::readJson(prefs::exportCategories, env.prefs.store()).value_or(Json());
        exportNavigator = new Navigator(&window);
        exportNavigator->resize(1000, 700);
        exportNavigator->push(new QLabel(QStringLiteral("ExportMain")), QStringLiteral("ExportMain"));
    }
    void saveExportSettingsLocalNow()
    {
        // Has the same shape as what Confirm writes: the category list plus the "version" marker
        // that the Confirm test looks for.
        prefs::writeJson(prefs::exportCategories,
                         Json{{"categories", categories().categoriesToJson()}, {"version", "export"}}, env.prefs.store());
    }
    // Starts the page with an empty source reader and no file dialogs; tests that need either call
    // showExportSettings themselves. The result is null when the top page has another type, so
    // callers assert on it before use.
    ExportCategoriesPage *open()
    {
        spawnGuarded(showExportSettings(state, presenter, {}, exportNavigator, nullptr, env.prefs.shared()),
                     QStringLiteral("test"));
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_TRUE(test::waitUntil([&] { return exportNavigator->depth() == 2; }));
        return qobject_cast<ExportCategoriesPage *>(exportNavigator->currentPage());
    }
    // Reads the shared list, not the page's working copy, so it shows what the rest of the program
    // would see.
    QStringList sharedNames()
    {
        QStringList out;
        for (const ExportCategory &c : state.exportCategoriesProvider()->categories())
            out << c.categoryName;
        return out;
    }

    test::RecordingEnginePresenter presenter;
    // A QPointer turns null if the navigator is destroyed, for instance together with the window
    // it is given as parent.
    QPointer<Navigator> exportNavigator;
    // The stored JSON as it was before the test acted, kept as the baseline for "nothing was
    // written".
    Json stored;
};

// A preset that cannot be written is said where it was asked; the page and
// its preset name stay.
TEST_F(CategoriesPageTest, APresetThatCannotBeWrittenSaysPresetNotSaved)
{
    QTemporaryDir dir;
    // An ordinary file takes the place of a folder. A path that goes on below it, such as
    // "file/Mine", cannot be created, so the write fails without any change to permissions.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto dialogs = std::make_shared<test::ScriptedFileDialogs>();
    // The scripted answer has no extension, yet the message below names "file/Mine.velto": the
    // suffix is added after the dialog returns.
    dialogs->answers = {dir.filePath(QStringLiteral("file/Mine"))};
    spawnGuarded(showExportSettings(state, presenter, {}, exportNavigator, dialogs, env.prefs.shared()),
                 QStringLiteral("test"));
    ASSERT_TRUE(test::waitUntil([&] { return exportNavigator->depth() == 2; }));
    auto *page = qobject_cast<ExportCategoriesPage *>(exportNavigator->currentPage());
    ASSERT_NE(page, nullptr);
    // Spawned and not run to its end, so the test stays free to find the alert and press Close
    // while the save is still under way.
    spawnGuarded(page->savePreset(), QStringLiteral("test"));
    ASSERT_TRUE(test::waitUntil([&] { return exportNavigator->top().popup; }));
    auto *alert = qobject_cast<AlertDialog *>(exportNavigator->top().widget);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Preset not saved"));
    QStringList texts;
    for (const QLabel *label : alert->findChildren<QLabel *>())
        texts << label->text();
    // Label texts are joined because the message may be in any of the alert's labels; the full
    // path must be part of it.
    EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("Could not write the preset ") + dir.filePath("file/Mine.velto")))
        << texts.join(u'\n').toStdString();
    // A failed write must not leave the preset's name behind as if it were the current one.
    EXPECT_FALSE(state.instrumentNotifierProvider().exportPresetName().has_value());
    alert->button(QStringLiteral("Close"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !exportNavigator->top().popup; }));
    EXPECT_EQ(exportNavigator->currentPage(), page) << "the page stays";
}

TEST_F(CategoriesPageTest, CancelLeavesTheSharedCategoriesAndTheStoreUnchanged)
{
    ExportCategoriesPage *page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->nameFields().size(), 2);
    // Traced from [Kicks, Vocals]: adding gives [Kicks, Vocals, Custom], renaming [Renamed,
    // Vocals, Custom], moving row 2 to 0 [Custom, Renamed, Vocals], and deleting row 1 [Custom,
    // Vocals]. The size is 2 again, so only the names can show whether an edit reached the shared
    // list.
    page->addCategory();
    page->renameCategory(0, QStringLiteral("Renamed"));
    page->moveCategory(2, 0);
    page->deleteCategory(1);
    EXPECT_EQ(page->workingCopy().categories().size(), 2);
    page->cancel();
    ASSERT_TRUE(test::waitUntil([&] { return exportNavigator->depth() == 1; }));
    EXPECT_EQ(sharedNames(), (QStringList{QStringLiteral("Kicks"), QStringLiteral("Vocals")}));
    EXPECT_EQ(prefs::readJson(prefs::exportCategories, env.prefs.store()).value_or(Json()), stored);
}

TEST_F(CategoriesPageTest, ConfirmStoresNewCategoriesInThePagesOrder)
{
    // A tick and a colour are put on the shared category beforehand, so the loop after Confirm
    // proves that both are reset and were not merely at their defaults from the start.
    categories().category(0).selected = true;
    categories().category(0).color = 0xFF00FF00;
    ExportCategoriesPage *page = open();
    ASSERT_NE(page, nullptr);
    page->addCategory();
    page->renameCategory(2, QStringLiteral("Bass"));
    page->setRoute(2, RouteOutput(QStringLiteral("Bass"), QStringLiteral("bus")));
    // Row 2 moves to the front and the others shift down by one. The route has to travel with its
    // row, which is why button 0 must now read "Bass".
    page->moveCategory(2, 0);
    EXPECT_EQ(page->routeButtons().at(0)->label(), QStringLiteral("Bass"));
    test::runTask(page->confirm());
    ASSERT_TRUE(test::waitUntil([&] { return exportNavigator->depth() == 1; }));

    EXPECT_EQ(sharedNames(), (QStringList{QStringLiteral("Bass"), QStringLiteral("Kicks"), QStringLiteral("Vocals")}));
    for (const ExportCategory &c : state.exportCategoriesProvider()->categories()) {
        EXPECT_EQ(c.color, ExportCategory::defaultColor);
        EXPECT_FALSE(c.selected);
    }
    // Kicks went from row 0 to row 1 and keeps its id: identity belongs to the category, not to
    // its position.
    EXPECT_EQ(state.exportCategoriesProvider()->categories()[1].id, QStringLiteral("Kicks"));
    const Json saved = prefs::readJson(prefs::exportCategories, env.prefs.store()).value_or(Json());
    ASSERT_TRUE(saved.contains("categories"));
    // Store and shared list are compared as whole JSON values, so a field or an order that differs
    // between them fails here.
    EXPECT_EQ(saved["categories"], state.exportCategoriesProvider()->categoriesToJson());
    EXPECT_EQ(saved["version"], "export");
}

// A name given through the accessibility interface (a screen reader,
// dictation, assistive typing) is stored as a typed one is.
TEST_F(CategoriesPageTest, ANameSetThroughTheAccessibilityInterfaceIsStored)
{
    ExportCategoriesPage *page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->nameFields().size(), 2);
    ASSERT_TRUE(test::setAccessibleText(page->nameFields().at(1), QStringLiteral("Lead Vocals")));
    // Checked before Confirm: the text reaches the working copy as soon as it is set, without key
    // presses or a change of focus.
    EXPECT_EQ(page->workingCopy().categories()[1].categoryName, QStringLiteral("Lead Vocals"));
    test::runTask(page->confirm());
    EXPECT_EQ(sharedNames(), (QStringList{QStringLiteral("Kicks"), QStringLiteral("Lead Vocals")}));
    const Json saved = prefs::readJson(prefs::exportCategories, env.prefs.store()).value_or(Json());
    EXPECT_EQ(saved["categories"], state.exportCategoriesProvider()->categoriesToJson());
    EXPECT_EQ(saved["categories"][1]["categoryName"], "Lead Vocals");
}

TEST_F(CategoriesPageTest, ConfirmWithEveryRowDeletedStoresAnEmptyList)
{
    ExportCategoriesPage *page = open();
    ASSERT_NE(page, nullptr);
    page->deleteCategory(0);
    // Row 0 again, because after the first deletion Vocals has moved up from row 1 to row 0.
    page->deleteCategory(0);
    test::runTask(page->confirm());
    EXPECT_TRUE(state.exportCategoriesProvider()->categories().isEmpty());
    // The user's empty list is saved as an empty array. It is a valid choice and must stay
    // distinct from a missing value.
    EXPECT_EQ(prefs::readJson(prefs::exportCategories, env.prefs.store()).value_or(Json())["categories"], Json::array());
}

TEST_F(CategoriesPageTest, AddingTwiceGivesTwoCustomCategoriesWithTheirOwnIds)
{
    ExportCategoriesPage *page = open();
    ASSERT_NE(page, nullptr);
    page->addCategory();
    page->addCategory();
    // Taken after both additions, so it shows the two fixture categories followed by the two new
    // ones.
    const auto &c = page->workingCopy().categories();
    ASSERT_EQ(c.size(), 4);
    EXPECT_EQ(c[2].categoryName, QStringLiteral("Custom"));
    EXPECT_EQ(c[3].categoryName, QStringLiteral("Custom"));
    // Both rows carry the same name, so the id is all that tells them apart.
    EXPECT_NE(c[2].id, c[3].id);
    EXPECT_FALSE(c[2].routeOutput.has_value());
    EXPECT_EQ(page->routeButtons().at(2)->label(), QStringLiteral("Select output"));
    EXPECT_EQ(page->nameFields().size(), 4);
    page->setRoute(2, RouteOutput(QStringLiteral("A very long bus name here"), {}));
    // The 25-character name is cut to its first 16 characters, the trailing space included, and
    // three dots follow.
    EXPECT_EQ(page->routeButtons().at(2)->label(), QStringLiteral("A very long bus ..."));
}

TEST_F(CategoriesPageTest, ARowsRoutingSourceIsChosenInTheSearchableMenuOfTheExportSources)
{
    int reads = 0;
    // Each run of this reader raises the counter, which lets the test tell a fresh read from a
    // reuse of sources already known.
    auto read = [&reads]() -> QCoro::Task<RouteOutputList> {
        ++reads;
        co_return RouteOutputList{RouteOutput(QStringLiteral("Active. Drum Bus"), QStringLiteral("bus")),
                                  RouteOutput(QStringLiteral("Inactive. Out 1-2"), QStringLiteral("out"))};
    };
    // Starts with no known export sources, so opening the menu has to call the reader.
    state.routeOutputProvider().setRouteOutputsExport({});
    spawnGuarded(showExportSettings(state, presenter, read, exportNavigator, nullptr, env.prefs.shared()),
                 QStringLiteral("test"));
    ASSERT_TRUE(test::waitUntil([&] { return exportNavigator->depth() == 2; }));
    auto *page = qobject_cast<ExportCategoriesPage *>(exportNavigator->currentPage());
    ASSERT_NE(page, nullptr);
    DestinationPicker *picker = page->routeButtons().at(1);
    picker->openMenu();
    DestinationMenuBody *body = picker->menuBody();
    ASSERT_NE(body, nullptr);
    // The menu of the export sources: no Output/Bus switch, its own hint.
    EXPECT_EQ(body->segmentSwitch(), nullptr);
    EXPECT_EQ(body->searchField()->placeholderText(), QStringLiteral("Search output\u2026"));
    // The entries come from a coroutine and may arrive after the menu is already open, hence the
    // wait.
    ASSERT_TRUE(test::waitUntil([&] { return body->entries().size() == 2; }));
    EXPECT_EQ(reads, 1);
    // Neither case nor spacing may matter in a search: " drum  b " finds "Drum Bus", and "out1"
    // further down finds "Out 1-2".
    body->setQuery(QStringLiteral(" drum  b "));
    ASSERT_EQ(body->entries().size(), 1);
    body->setQuery(QStringLiteral("nothing"));
    EXPECT_EQ(body->emptyText(), QStringLiteral("No outputs found"));
    body->setQuery(QStringLiteral("out1"));
    ASSERT_EQ(body->entries().size(), 1);
    // The index counts the filtered entries. Out 1-2 is the second source but the only match for
    // "out1", so it is entry 0.
    body->choose(0);

    // The working copy holds the choice; the shared categories wait for
    // Confirm.
    ASSERT_TRUE(page->workingCopy().categories()[1].routeOutput.has_value());
    // The route keeps the full name with its "Inactive. " prefix; the button's label below leaves
    // the prefix out.
    EXPECT_EQ(page->workingCopy().categories()[1].routeOutput->name, QStringLiteral("Inactive. Out 1-2"));
    EXPECT_EQ(page->routeButtons().at(1)->label(), QStringLiteral("Out 1-2"));
    // Holds both when the shared category has no route and when it has a different one.
    // has_value() is tested first, so an empty optional is never dereferenced.
    EXPECT_FALSE(state.exportCategoriesProvider()->categories()[1].routeOutput.has_value() &&
                 state.exportCategoriesProvider()->categories()[1].routeOutput->name == QStringLiteral("Inactive. Out 1-2"));
    // Known sources are not read again.
    page->routeButtons().at(0)->openMenu();
    EXPECT_EQ(reads, 1);
    page->routeButtons().at(0)->menu()->close();
    page->cancel();
}

TEST_F(CategoriesPageTest, TheRoutingSourceMenuListsEachDestinationOnce)
{
    // Pro Tools' I/O Setup names "Out 1-2" as an output and as a bus.
    state.routeOutputProvider().setRouteOutputsExport(
        {RouteOutput(QStringLiteral("Out 1-2"), QStringLiteral("out")),
         RouteOutput(QStringLiteral("Out 1-2"), QStringLiteral("bus")),
         RouteOutput(QStringLiteral("Drums"), QStringLiteral("bus"))});
    // The reader passed by open() is empty, so the entries can only come from the provider filled
    // above.
    ExportCategoriesPage *page = open();
    ASSERT_NE(page, nullptr);
    DestinationPicker *picker = page->routeButtons().at(0);
    picker->openMenu();
    DestinationMenuBody *body = picker->menuBody();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !body->entries().isEmpty(); }));
    QStringList texts;
    for (const RouteEntry &entry : body->entries())
        texts << entry.destination.getDisplayName();
    // Three sources give two entries because the menu goes by display name. Drums leads although
    // it was given last, so the order is not that of the input.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Drums"), QStringLiteral("Out 1-2")}));
    picker->menu()->close();
}

TEST_F(CategoriesPageTest, TheDecisionDialogClosesTheEditorBeforeThePageOpens)
{
    int pages = 0;
    PrintsSeams seams;
    seams.showExportSettings = [&] { ++pages; };
    showAddOrEditPrintDialog(state, std::nullopt, seams, navigator);
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
    QWidget *editor = navigator->top().widget;

    spawnGuarded(showDecisionDialog(navigator, editor, seams.showExportSettings), QStringLiteral("test"));
    // The editor is itself a popup on this navigator, so waiting for any popup would succeed at
    // once. A changed top widget shows that the dialog has arrived.
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().widget != editor; }));
    auto *decision = qobject_cast<AlertDialog *>(navigator->top().widget);
    ASSERT_NE(decision, nullptr);
    EXPECT_EQ(decision->titleLabel()->text(), QStringLiteral("Add a New Category?"));
    decision->button(QStringLiteral("Cancel"))->click();
    // Cancel removes only the decision dialog: the same editor is on top again and the callback
    // has not run.
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().widget == editor; }));
    EXPECT_EQ(pages, 0);

    spawnGuarded(showDecisionDialog(navigator, editor, seams.showExportSettings), QStringLiteral("test"));
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().widget != editor; }));
    qobject_cast<AlertDialog *>(navigator->top().widget)->button(QStringLiteral("Add category"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return pages == 1; }));
    EXPECT_EQ(navigator->depth(), 1) << "the editor is closed too";
}

// The print editor opened from the export screen sits on the export
// module's navigator while the decision dialog goes to the root one: "Add
// category" closes that editor too, so the page does not open under its
// backdrop.
TEST_F(CategoriesPageTest, TheDecisionDialogClosesAnEditorOnTheExportNavigator)
{
    int pages = 0;
    PrintsSeams seams;
    seams.showExportSettings = [&] { ++pages; };
    showAddOrEditPrintDialog(state, std::nullopt, seams, exportNavigator);
    ASSERT_TRUE(test::waitUntil([&] { return exportNavigator->top().popup; }));
    // Guarded pointer: it becomes null if the editor is destroyed while the decision dialog is
    // open.
    QPointer<QWidget> editor = exportNavigator->top().widget;

    spawnGuarded(showDecisionDialog(navigator, editor, seams.showExportSettings), QStringLiteral("test"));
    // Here the root navigator has no popup of its own yet, so the first one to appear is the
    // decision dialog.
    ASSERT_TRUE(test::waitUntil([&] { return navigator->top().popup; }));
    qobject_cast<AlertDialog *>(navigator->top().widget)->button(QStringLiteral("Add category"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return pages == 1; }));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(exportNavigator->depth(), 1) << "the editor on the export navigator is closed";
    EXPECT_EQ(exportNavigator->top().name, QStringLiteral("ExportMain"));
}

} // namespace
