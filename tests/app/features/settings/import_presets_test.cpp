/*
 * Checks how presets are saved to and opened from JSON files, with scripted answers in place of
 * real file dialogs. Opening reads a file into the instrument settings and the categories of the
 * shared state; it returns a text for an unusable file and nullopt otherwise. As nullopt also
 * stands for a cancelled dialog or an export preset, the tests look at the preset name and the
 * settings to see whether anything was applied. A file whose structure is wrong must change
 * nothing, while a single bad key is skipped and logged.
 */
#include "features/settings/import_presets.h"

#include "core/utils/errors.h"
#include "fakes/scripted_file_dialogs.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"
#include "support/console_capture.h"
#include "support/run_task.h"
#include "support/temp_preference_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// in the caller.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, and the calling test runs on. The file is closed when f
// goes out of scope, so the bytes are on disk before the caller opens it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Saving is compared with this text byte for byte, so the order of keys, the spelling of each key
// and the form of numbers such as 1200.0 all count. The raw strings need the delimiter j because
// "Auto (24)" contains a bracket followed by a quote, which would end a plain raw string.
const QByteArray kPreset =
    R"j({"renamingStyle":"2","importSettings":"3","importSettingsLogic":"2","clipRenameSettings":"2",)j"
    R"j("clipRenameSettingsLogic":"2","trackRenameSettings":"2","isStripSilenceActive":false,"isStereoMonoActive":false,)j"
    R"j("stripTreshold":-45.5,"stripDuration":1200.0,"clipStart":10.0,"clipEnd":20.0,)j"
    R"j("instrument_classes":[{"id":"Drums","name":"Drums","color":4279383634,"route":"Bus 1",)j"
    R"j("types":[{"id":"Kick","name":"Kick","isCustom":false},{"id":"u-1","name":"ambi","isCustom":true}]},)j"
    R"j({"id":"Keys","name":"Keys","color":4278190080,"route":"","types":[]}],)j"
    R"j("colorCodeSettings":"None","colorCodeSettingsLogic":"Auto (24)"})j";

class ImportPresetsTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    InstrumentNotifier &settings() { return state.instrumentNotifierProvider(); }
    InstrumentClassNotifier &classes() { return state.instrumentClassProvider(); }

    // Scripts one dialog answer and runs the load to its end. The result is the problem to show,
    // or nullopt.
    std::optional<QString> open(const QString &file)
    {
        dialogs.answers = {file};
        return runTask(loadSettingsFromFile(settings(), classes(), dialogs));
    }

    TempPreferenceStore prefs;
    QTemporaryDir dir;
    StateContainer state{nullptr, prefs.shared()};
    ScriptedFileDialogs dialogs;
    ConsoleCapture console;
};

TEST_F(ImportPresetsTest, OpenedPresetSavesBackByteForByte)
{
    writeAll(path("in.velto"), kPreset);
    EXPECT_EQ(open(path("in.velto")), std::nullopt);
    EXPECT_EQ(settings().presetName(), QStringLiteral("in"));
    EXPECT_EQ(settings().stripThreshold(), -45.5);
    EXPECT_FALSE(settings().isStripSilenceActive());
    EXPECT_EQ(settings().colorCodeSettingsLogic(), QStringLiteral("Auto (24)"));
    ASSERT_EQ(classes().categories().size(), 2);
    EXPECT_EQ(classes().categories()[0].route, QStringLiteral("Bus 1"));
    // Open leaves the naming style and the import options other than clip
    // renaming as they were; set them as the file has them to compare.
    settings().setRenamingStyle(QStringLiteral("2"));
    // Each value stands for the digit in the preset: addAudio is written as "3", change as "2" and
    // renameClip as "2". Leaving one out would make the saved bytes differ.
    settings().setImportSettings(AudioOperation::addAudio);
    settings().setImportSettingsLogic(LogicAudioOperation::change);
    settings().setClipRenameSettingsLogic(RenameOption::renameClip);

    // The answer has no extension, so saving has to add .velto itself.
    dialogs.answers = {path("Mix A")};
    runTask(saveSettingsToFile(settings(), classes(), dialogs, settings().presetName()));
    // The first request came from opening and the second from saving, so index 1 below is the save
    // dialog with the suggested name.
    ASSERT_EQ(dialogs.asks.size(), 2);
    EXPECT_EQ(dialogs.asks[1].suggestedName, QStringLiteral("in"));
    EXPECT_EQ(dialogs.asks[1].extensions, QStringList{"velto"});
    EXPECT_EQ(readAll(path("Mix A.velto")), kPreset);
    EXPECT_EQ(settings().presetName(), QStringLiteral("Mix A"));
}

TEST_F(ImportPresetsTest, SavingWithTheExtensionGivesTheSameFileAndName)
{
    dialogs.answers = {path("Mix A.velto")};
    runTask(saveSettingsToFile(settings(), classes(), dialogs));
    EXPECT_EQ(settings().presetName(), QStringLiteral("Mix A"));
    const QByteArray bytes = readAll(path("Mix A.velto"));
    // Nothing was set beforehand, so these are the defaults. Whole numbers keep their ".0", as the
    // loader takes "-90" for the wrong form.
    EXPECT_TRUE(bytes.contains(R"j("stripTreshold":-90.0,"stripDuration":4000.0,"clipStart":336.0,"clipEnd":336.0)j"));
    EXPECT_FALSE(QFile::exists(path("Mix A.velto.velto")));
}

TEST_F(ImportPresetsTest, AFailedWriteNamesNoPreset)
{
    settings().setPresetName(QStringLiteral("Kept"));
    // The folder does not exist, so the file cannot be opened for writing. The name must be set
    // only after a successful write, or "Mix B" would name a file that was never made.
    dialogs.answers = {path("no such folder/Mix B")};
    EXPECT_THROW(runTask(saveSettingsToFile(settings(), classes(), dialogs)), VeltoError);
    EXPECT_EQ(settings().presetName(), QStringLiteral("Kept"));
}

TEST_F(ImportPresetsTest, CancelledDialogsChangeNothing)
{
    // No answer is scripted here, which the fake treats like a cancelled dialog; the load below
    // scripts the cancel outright.
    runTask(saveSettingsToFile(settings(), classes(), dialogs, QStringLiteral("x")));
    dialogs.answers = {std::nullopt};
    EXPECT_EQ(runTask(loadSettingsFromFile(settings(), classes(), dialogs)), std::nullopt);
    EXPECT_EQ(dialogs.asks.size(), 2);
    EXPECT_EQ(settings().presetName(), std::nullopt);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ImportPresetsTest, ExportPresetChangesNothingWithoutAWord)
{
    // Fills the categories first, since the empty list in the file could not be seen to replace an
    // empty list.
    classes().addTemplateInstruments();
    const auto before = classes().categories();
    writeAll(path("e.velto"), R"j({"categories":[],"version":"export","clipRenameSettings":"2","instrument_classes":[]})j");
    EXPECT_EQ(open(path("e.velto")), std::nullopt);
    EXPECT_EQ(classes().categories(), before);
    // The file asks for "2", which would be renameClip, so noRename shows that the settings were
    // left alone too.
    EXPECT_EQ(settings().clipRenameSettings(), RenameOption::noRename);
    EXPECT_EQ(settings().presetName(), std::nullopt);
}

TEST_F(ImportPresetsTest, UnusableFilesChangeNothingAndSayWhy)
{
    // In order: no JSON, a list at the top, no categories, categories as an object, a colour that
    // is text, and an entry that is a number. In the last two the first category is good, so a
    // loader that applied entries while still checking would change the state before it met the
    // bad one.
    const QList<QByteArray> files{
        "not json",
        R"j([1,2])j",
        R"j({"clipRenameSettings":"2","stripTreshold":-1.0})j",
        R"j({"clipRenameSettings":"2","instrument_classes":{"id":"A"}})j",
        R"j({"clipRenameSettings":"2","instrument_classes":[{"id":"A","color":1,"types":[]},{"id":"B","color":"red","types":[]}]})j",
        R"j({"clipRenameSettings":"2","instrument_classes":[{"id":"A","color":1,"types":[]},7]})j",
    };
    classes().addTemplateInstruments();
    const auto before = classes().categories();
    for (const auto &bytes : files) {
        writeAll(path("bad.velto"), bytes);
        const std::optional<QString> problem = open(path("bad.velto"));
        ASSERT_TRUE(problem.has_value()) << bytes.toStdString();
        EXPECT_FALSE(problem->isEmpty());
        EXPECT_EQ(classes().categories(), before) << bytes.toStdString();
        // Four of the files carry a good value for this key, so it must not be applied before the
        // categories have been checked.
        EXPECT_EQ(settings().clipRenameSettings(), RenameOption::noRename) << bytes.toStdString();
        EXPECT_EQ(settings().stripThreshold(), -90.0);
        EXPECT_EQ(settings().presetName(), std::nullopt);
    }
    EXPECT_TRUE(open(path("missing.velto")).has_value());
}

TEST_F(ImportPresetsTest, AKeyOfTheWrongFormIsSkippedAndLogged)
{
    QByteArray bytes = kPreset;
    // A whole number is the wrong form for this key, so the earlier -30 stays instead of becoming
    // -90.
    bytes.replace(R"j("stripTreshold":-45.5)j", R"j("stripTreshold":-90)j");
    bytes.replace(R"j("isStereoMonoActive":false,)j", "");
    settings().setStripThreshold(-30);
    writeAll(path("p.velto"), bytes);
    EXPECT_EQ(open(path("p.velto")), std::nullopt);
    EXPECT_EQ(settings().stripThreshold(), -30);
    // The key was cut out of the file, so the setting keeps its default of true. The duration
    // below is still read, so a bad key does not stop the ones after it.
    EXPECT_TRUE(settings().isStereoMonoActive());
    EXPECT_EQ(settings().stripDuration(), 1200.0);
    EXPECT_EQ(settings().clipRenameSettings(), RenameOption::renameClip);
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("Error loading stripTreshold: ")));
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("Error loading isStereoMonoActive: ")));
}

TEST_F(ImportPresetsTest, RepeatedCategoryIdsAreMadeUnique)
{
    QByteArray bytes = kPreset;
    // Turns the second category into another "Drums". Its id gets the suffix "-1" on loading while
    // the first one keeps its id, so both remain and can be told apart.
    bytes.replace(R"j("id":"Keys","name":"Keys")j", R"j("id":"Drums","name":"Drums")j");
    writeAll(path("p.velto"), bytes);
    EXPECT_EQ(open(path("p.velto")), std::nullopt);
    ASSERT_EQ(classes().categories().size(), 2);
    EXPECT_EQ(classes().categories()[0].id, QStringLiteral("Drums"));
    EXPECT_EQ(classes().categories()[1].id, QStringLiteral("Drums-1"));
}

TEST(PresetNameTest, EveryExtensionIsTakenOut)
{
    EXPECT_EQ(presetNameFromPath("/a/b/Mix A.velto"), QStringLiteral("Mix A"));
    // The extension is removed as often as it occurs, not once. The folder goes too, and blanks
    // within the name stay.
    EXPECT_EQ(presetNameFromPath("/a/b/Mix.velto.velto"), QStringLiteral("Mix"));
    EXPECT_EQ(presetNameFromPath("/a/b/Mix A"), QStringLiteral("Mix A"));
}

} // namespace
} // namespace velto::test
