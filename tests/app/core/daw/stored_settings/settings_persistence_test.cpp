/*
 * Checks how import settings, export categories and export presets are written and read back.
 * Settings and categories go through a preference store backed by a temporary file; presets go
 * through files whose paths come from scripted dialogs. Beyond the round trip, the tests fix the
 * stored form itself: keys, their order, and compact or indented text. Unreadable input must leave
 * the data already loaded in place, with a console message for categories and a notice to the user
 * for presets.
 */
#include "core/daw/stored_settings/export_presets.h"
#include "core/daw/stored_settings/settings_persistence.h"

#include "core/config/preference_keys.h"
#include "fakes/recording_engine_presenter.h"
#include "fakes/scripted_file_dialogs.h"
#include "support/console_capture.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

// Records the order of the writes on top of a file store.
class RecordingPreferenceStore : public JsonFilePreferenceStore {
public:
    using JsonFilePreferenceStore::JsonFilePreferenceStore;
    // Notes the key before handing the value on, so the reads later in the test still find real
    // stored data. The recording depends on the typed setters passing through this virtual method.
    void setValue(const QString &key, const Json &value) override
    {
        written.append(key);
        JsonFilePreferenceStore::setValue(key, value);
    }
    QStringList written;
};

// The id gets a prefix so that it differs from the name; a reader or writer that swaps the two
// fields would fail the comparisons. With std::nullopt the category has no routeOutput, which must
// survive the round trip too.
ExportCategory category(const char *name, std::optional<const char *> route, quint32 color = 0xFF112233)
{
    ExportCategory::Init init;
    init.id = QStringLiteral("id-") + QString::fromLatin1(name);
    init.categoryName = QString::fromLatin1(name);
    if (route)
        init.routeOutput = RouteOutput(QString::fromLatin1(*route), QStringLiteral("bus"));
    init.color = color;
    init.match = true;
    init.selected = true;
    return ExportCategory(init);
}

TEST(SaveSettingsTest, WritesTheCategoriesAndTheImportSettingsInOrder)
{
    QTemporaryDir dir;
    auto store = std::make_shared<RecordingPreferenceStore>(dir.filePath(QStringLiteral("p.json")));
    InstrumentClassList categories;
    // The colour is 0xFFFF0000 in decimal. It lies above the range of a signed 32-bit integer,
    // hence the unsigned suffix.
    categories.append(InstrumentClass::fromJson(
        Json{{"id", "c1"}, {"name", "Drums"}, {"color", 4294901760u}, {"route", nullptr}, {"types", Json::array()}}));
    // Fields that come in pairs, one plain and one for Logic, get different values here, so a
    // write that mixes up their keys is noticed.
    ImportSettingsValues values;
    values.isStripSilenceActive = false;
    values.isStereoMonoActive = true;
    values.renamingStyle = QStringLiteral("2");
    values.importSettings = AudioOperation::addAudio;
    values.importSettingsLogic = LogicAudioOperation::change;
    values.clipRenameSettings = RenameOption::renameClip;
    values.clipRenameSettingsLogic = RenameOption::renameClipAndFile;
    values.trackRenameSettings = TrackRenaming::keepFilename;
    values.colorCodeSettings = QStringLiteral("Color palette");
    values.colorCodeSettingsLogic = QStringLiteral("None");
    values.trackHeight = 4;

    saveSettings(categories, values, *store);

    // The list holds two keys with no counterpart in the values above: isPreferencesSetTest, which
    // is stored as true, and presetName. A key written twice, or in another place, fails this
    // comparison as well.
    EXPECT_EQ(store->written,
              QStringList({"classesConfigTest1", "isStripSilenceActive", "isPreferencesSetTest", "isStereoMonoActive",
                           "renamingStyle", "importSettings", "importSettingsLogic", "clipRenameSettings",
                           "clipRenameSettingsLogic", "trackRenameSettings", "colorCodeSettings",
                           "colorCodeSettingsLogic", "trackHeight", "presetName"}));
    // The categories are stored as one string holding a JSON list indented by two spaces, not as
    // nested JSON. The comparison is on the text, so a change of indentation fails here.
    Json list = Json::array({categories[0].toJson()});
    EXPECT_EQ(store->getString(QStringLiteral("classesConfigTest1")), QString::fromStdString(list.dump(2)));
    EXPECT_EQ(store->getBool(QStringLiteral("isStripSilenceActive")), false);
    EXPECT_EQ(store->getBool(QStringLiteral("isPreferencesSetTest")), true);
    EXPECT_EQ(store->getInt(QStringLiteral("trackHeight")), 4);
    EXPECT_EQ(store->getString(QStringLiteral("presetName")), QString());
    EXPECT_EQ(store->getString(QStringLiteral("colorCodeSettingsLogic")), QStringLiteral("None"));
    // The settings' enumerations are stored as their digit texts.
    EXPECT_EQ(store->getString(QStringLiteral("importSettings")), QStringLiteral("3"));
    EXPECT_EQ(store->getString(QStringLiteral("importSettingsLogic")), QStringLiteral("2"));
    EXPECT_EQ(store->getString(QStringLiteral("clipRenameSettings")), QStringLiteral("2"));
    EXPECT_EQ(store->getString(QStringLiteral("clipRenameSettingsLogic")), QStringLiteral("3"));
    EXPECT_EQ(store->getString(QStringLiteral("trackRenameSettings")), QStringLiteral("2"));
}

class ExportCategoriesStoreTest : public ::testing::Test {
protected:
    test::TempPreferenceStore prefs;
    test::ConsoleCapture console;
};

TEST_F(ExportCategoriesStoreTest, RoundTripsTheCategoriesInTheirCompactForm)
{
    ExportLocalData data;
    // One category has a route and one has none, which covers both forms of the optional field.
    data.setAllCategories({category("Drums", "Drum Bus"), category("Loose", std::nullopt)});
    saveExportSettingsLocal(data, prefs.store());

    // The result is dereferenced without a check, which relies on the save just above having
    // stored the key.
    const QString text = *prefs.store().getString(QStringLiteral("export_categories"));
    // Comparing the start and end of the raw text pins the order of the keys and the "version"
    // mark, which a comparison of parsed JSON might let through.
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"categories\":[{\"id\":\"id-Drums\",\"categoryName\":\"Drums\","
                                               "\"routeOutput\":{\"name\":\"Drum Bus\",\"type\":\"bus\"},")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("],\"version\":\"export\"}")));
    // Unlike the indented categories of the import settings, this text must stay on one line.
    EXPECT_FALSE(text.contains(u'\n'));

    // A fresh object is loaded, so the equal categories can only have come from the store.
    ExportLocalData loaded;
    getExportSettingsLocal(loaded, prefs.store());
    ASSERT_EQ(loaded.categories().size(), 2);
    EXPECT_EQ(loaded.categories()[0], data.categories()[0]);
    EXPECT_EQ(loaded.categories()[1], data.categories()[1]);
}

TEST_F(ExportCategoriesStoreTest, ReadsOneCategoryObjectAndKeepsTheListOnUnreadableText)
{
    // The stored text is a bare category, without the "categories" list around it; the reader must
    // accept it as a list of one.
    prefs.store().setString(QStringLiteral("export_categories"),
                            QStringLiteral("{\"id\":\"x\",\"categoryName\":\"Solo\"}"));
    ExportLocalData data;
    getExportSettingsLocal(data, prefs.store());
    ASSERT_EQ(data.categories().size(), 1);
    EXPECT_EQ(data.categories()[0].categoryName, QStringLiteral("Solo"));
    // Missing keys take their defaults.
    EXPECT_EQ(data.categories()[0].color, ExportCategory::defaultColor);
    EXPECT_FALSE(data.categories()[0].routeOutput);
    EXPECT_FALSE(data.categories()[0].selected);

    // The texts fail in different ways: a list of numbers, a colour of the wrong type inside an
    // otherwise fitting document, and text that is not JSON. "Solo" from the first read stays in
    // the list throughout.
    for (const QString &bad : {QStringLiteral("[1,2]"), QStringLiteral("{\"categories\":[{\"color\":\"red\"}]}"),
                               QStringLiteral("not json")}) {
        prefs.store().setString(QStringLiteral("export_categories"), bad);
        getExportSettingsLocal(data, prefs.store());
        ASSERT_EQ(data.categories().size(), 1) << bad.toStdString();
        // The console is not cleared between rounds. The check still tells them apart because the
        // message repeats the bad text, and no text here occurs within another.
        EXPECT_TRUE(console.contains(QStringLiteral("Raw string: ") + bad)) << bad.toStdString();
    }
    // An absent key is a case of its own: it gets its own message, and the list is kept as for
    // unreadable text.
    prefs.store().remove(QStringLiteral("export_categories"));
    getExportSettingsLocal(data, prefs.store());
    EXPECT_TRUE(console.contains(QStringLiteral("No export categories found in local storage")));
    EXPECT_EQ(data.categories().size(), 1);
}

class ExportPresetTest : public ::testing::Test {
protected:
    // The file is closed when f goes out of scope, so its contents are flushed by the time the
    // caller uses the returned path.
    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    QTemporaryDir dir;
    // Shared so that a test can set the next answers and read the recorded asks while the code
    // under test uses the same object.
    std::shared_ptr<test::ScriptedFileDialogs> dialogs = std::make_shared<test::ScriptedFileDialogs>();
    test::RecordingEnginePresenter presenter;
    test::TempPreferenceStore prefs;
    test::ConsoleCapture console;
};

TEST_F(ExportPresetTest, SavingAddsTheExtensionAndOpeningGivesBackCategoriesNameAndFavourites)
{
    ExportLocalData categories;
    categories.setAllCategories({category("Drums", "Drum Bus")});
    ExportDataModel data;
    // The track's output matches the route of the favourite's category, so opening the preset
    // later has a track to find.
    data.sessionTracks = {TrackModel({.name = QStringLiteral("Kick"), .output = QStringLiteral("Drum Bus")})};
    PrintModel::Init fav;
    fav.name = QStringLiteral("Drum print");
    fav.favorite = true;
    fav.categories = {category("Drums", "Drum Bus")};
    data.addPrint(PrintModel(fav));
    // A print that is not a favourite; the size check on "favoritePrints" below shows that it
    // stays out of the file.
    PrintModel::Init plain;
    plain.name = QStringLiteral("Not kept");
    data.addPrint(PrintModel(plain));

    // The chosen path has no extension. The file must appear as "My set.velto", while the name
    // returned is "My set"; the old preset name serves merely as the dialog's suggestion.
    dialogs->answers = {dir.filePath(QStringLiteral("My set"))};
    const auto name = test::runTask(saveExportSettingsTemplate(categories, data, QStringLiteral("Old set"), *dialogs));
    EXPECT_EQ(name, std::optional<QString>(QStringLiteral("My set")));
    ASSERT_EQ(dialogs->asks.size(), 1);
    EXPECT_EQ(dialogs->asks[0].suggestedName, QStringLiteral("Old set"));
    QFile saved(dir.filePath(QStringLiteral("My set.velto")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const Json doc = json::parse(saved.readAll());
    EXPECT_EQ(doc, exportPresetDocument(categories, data));
    // Collected in the order of iteration, so the check covers the order of the top-level keys and
    // not just their presence.
    std::vector<std::string> keys;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"categories", "version", "favoritePrints"}));
    EXPECT_EQ(doc["favoritePrints"].size(), 1u);

    // The target has the session's tracks but no prints, so its one print must come from the file.
    // Its single track is looked up again by bus in sessionTracks.
    ExportDataModel target;
    target.sessionTracks = data.sessionTracks;
    dialogs->answers = {saved.fileName()};
    const OpenedExportPreset opened = test::runTask(getExportSettingsTemplate(Daw::protools, target, presenter, *dialogs));
    EXPECT_FALSE(opened.refusal);
    EXPECT_EQ(opened.presetName, std::optional<QString>(QStringLiteral("My set")));
    ASSERT_EQ(opened.categories.size(), 1u);
    EXPECT_EQ(opened.categories[0], categories.categories()[0]);
    ASSERT_EQ(target.prints().size(), 1);
    EXPECT_EQ(target.prints()[0].name, QStringLiteral("Drum print"));
    EXPECT_EQ(target.prints()[0].tracks.size(), 1);

    // Cancelled: nothing written, nothing read.
    dialogs->answers = {std::nullopt};
    EXPECT_EQ(test::runTask(saveExportSettingsTemplate(categories, data, std::nullopt, *dialogs)), std::nullopt);
    dialogs->answers = {std::nullopt};
    const OpenedExportPreset none = test::runTask(getExportSettingsTemplate(Daw::protools, target, presenter, *dialogs));
    // Cancelling gives an empty result without a refusal, which lets a caller tell it from a file
    // that was turned down. No dialog of the presenter may have appeared in the whole test,
    // including the successful open.
    EXPECT_TRUE(none.categories.empty());
    EXPECT_FALSE(none.refusal);
    EXPECT_TRUE(presenter.calls.isEmpty());
}

TEST_F(ExportPresetTest, AFileThatIsNotAnExportPresetIsRefusedWithAMessageAndChangesNothing)
{
    struct Case {
        const char *file;
        QByteArray text;
        const char *message;
    };
    // The first text is readable but lacks the "version" mark of an export preset, so it gets its
    // own message. The others fail at parsing, at the top level, which is a list, and inside a
    // category whose colour is a string.
    const QList<Case> cases{
        {"import.velto", R"({"categories":[{"id":"x"}],"favoritePrints":[]})", "This file is not an export preset."},
        {"broken.velto", "{not json", "The preset file could not be read"},
        {"list.velto", "[1]", "The preset file could not be read"},
        {"badcat.velto", R"({"version":"export","categories":[{"color":"red"}]})", "The preset file could not be read"},
    };
    ExportDataModel target;
    PrintModel::Init fav;
    fav.name = QStringLiteral("Kept favourite");
    fav.favorite = true;
    // This favourite would disappear if a refused file still triggered a rebuild of the prints.
    target.addPrint(PrintModel(fav));
    for (const auto &c : cases) {
        dialogs->answers = {write(QString::fromLatin1(c.file), c.text)};
        const OpenedExportPreset opened = test::runTask(getExportSettingsTemplate(Daw::protools, target, presenter, *dialogs));
        EXPECT_TRUE(opened.categories.empty()) << c.file;
        EXPECT_FALSE(opened.presetName) << c.file;
        ASSERT_TRUE(opened.refusal) << c.file;
        // Compares the beginning alone, so a message may carry further detail after the fixed
        // words.
        EXPECT_TRUE(opened.refusal->startsWith(QString::fromLatin1(c.message))) << opened.refusal->toStdString();
        ASSERT_EQ(target.prints().size(), 1) << c.file;
        EXPECT_EQ(target.prints()[0].name, QStringLiteral("Kept favourite"));
        // The user is told why.
        ASSERT_FALSE(presenter.calls.isEmpty()) << c.file;
        EXPECT_EQ(presenter.calls.last().dialog, QStringLiteral("notice"));
        EXPECT_EQ(presenter.calls.last().text, kPresetNoticeTitle + QStringLiteral(": ") + *opened.refusal);
    }
    // The calls pile up over the loop, so equal counts mean one notice per refused file, with none
    // doubled.
    EXPECT_EQ(presenter.calls.size(), cases.size());
    // A missing file, too.
    dialogs->answers = {dir.filePath(QStringLiteral("gone.velto"))};
    // The path is never written, so this refusal comes from failing to open the file and not from
    // its contents.
    EXPECT_TRUE(test::runTask(getExportSettingsTemplate(Daw::protools, target, presenter, *dialogs)).refusal);
}

} // namespace
