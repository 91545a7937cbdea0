/*
 * Checks how settings travel between a preference store and the state holders: loading import
 * settings, routing switches and categories, saving them, and restoring the defaults. The tests
 * that need a store use a temporary one, and the data crosses from one container to another only
 * through it. Loading is tolerant: a value that is absent or cannot be decoded leaves the holder
 * with what it had, and unusable category text falls back to the templates.
 */
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/stored_settings.h"

#include "core/config/preference_keys.h"
#include "support/change_counter.h"
#include "support/temp_preference_store.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(StoredSettingsTest, StoredImportSettingsReachTheHolderAndOthersKeepTheirValues)
{
    test::TempPreferenceStore temp;
    prefs::write(prefs::renamingStyle, QStringLiteral("2"), temp.store());
    prefs::write(prefs::presetName, QString(), temp.store());
    prefs::write(prefs::trackHeight, 4, temp.store());
    prefs::write(prefs::stripThreshold, -60.0, temp.store());
    // Written only to show that loading ignores it; the holder keeps its own text below.
    prefs::write(prefs::colorCodeSettingsLogic, QStringLiteral("Auto (24)"), temp.store());
    prefs::write(prefs::isRoutingActive, true, temp.store());
    temp.store().setString(QStringLiteral("clipEnd"), QStringLiteral("100")); // does not decode
    Json rows = prefs::defaultStereoMonoRows();
    // One changed cell makes the rows differ from the defaults, so the comparison further down
    // cannot pass without reading the store.
    rows[0]["value"] = "1";
    prefs::writeJson(prefs::stereoMono, rows, temp.store());

    StateContainer state;
    auto &holder = state.instrumentNotifierProvider();
    loadStoredImportSettings(holder, temp.store());
    loadStoredRoutingSwitches(state.routeOutputProvider(), temp.store());
    EXPECT_EQ(holder.renamingStyle(), QStringLiteral("2"));
    EXPECT_EQ(holder.presetName(), QString()); // an empty name, not an absent one
    EXPECT_EQ(holder.trackHeight(), 4);
    EXPECT_EQ(holder.stripThreshold(), -60.0);
    // The holder's own value, kept because the stored text could not be decoded.
    EXPECT_EQ(holder.clipEnd(), 336.0);
    EXPECT_EQ(holder.colorCodeSettingsLogic(), QStringLiteral("Color palette")); // never read back
    // Never written to this store, so this too is the value the holder started with.
    EXPECT_EQ(holder.importSettings(), AudioOperation::convertAudio);
    EXPECT_EQ(holder.stereoMono(), rows);
    EXPECT_TRUE(state.routeOutputProvider().routing());
    // The move switch is absent from the store, unlike the routing switch, and stays off.
    EXPECT_FALSE(state.routeOutputProvider().moveTracks());
}

TEST(StoredSettingsTest, SavedImportSettingsReadBackIntoAnotherHolder)
{
    test::TempPreferenceStore temp;
    StateContainer saved;
    auto &from = saved.instrumentNotifierProvider();
    from.setRenamingStyle(QStringLiteral("4"));
    from.setImportSettings(AudioOperation::copyAudio);
    from.setClipRenameSettings(RenameOption::renameClipAndFile);
    from.setTrackHeight(5);
    from.setStripSilenceActive(false);
    from.setStereoMonoActive(false);
    from.setPresetName(QStringLiteral("Drums first"));
    saveSettings(saved.instrumentClassProvider().categories(), importSettingsValues(from), temp.store());

    // A second container, so each value checked below can have come only from the store.
    StateContainer later;
    auto &to = later.instrumentNotifierProvider();
    loadStoredImportSettings(to, temp.store());
    EXPECT_EQ(to.renamingStyle(), QStringLiteral("4"));
    EXPECT_EQ(to.importSettings(), AudioOperation::copyAudio);
    EXPECT_EQ(to.clipRenameSettings(), RenameOption::renameClipAndFile);
    EXPECT_EQ(to.trackHeight(), 5);
    EXPECT_FALSE(to.isStripSilenceActive());
    EXPECT_FALSE(to.isStereoMonoActive());
    EXPECT_EQ(to.presetName(), QStringLiteral("Drums first"));
    // Saving also sets this flag, which the test itself never writes.
    EXPECT_EQ(temp.store().getBool(QStringLiteral("isPreferencesSetTest")), true);
}

TEST(StoredSettingsTest, RestoreGivesTheRestoredValuesAndKeepsTheLogicOptions)
{
    // Made directly, without a container, as no other holder takes part.
    InstrumentNotifier holder;
    holder.setImportSettingsLogic(LogicAudioOperation::change);
    holder.setTrackHeight(5);
    holder.setStripThreshold(-50);
    Json rows = holder.stereoMono();
    rows[2]["value"] = "1";
    holder.setStereoMono(rows);
    test::ChangeCounter counter(holder);
    holder.restoreSettings();
    // Several values change in one restore, but listeners are told once.
    EXPECT_EQ(counter.count(), 1);
    // The -50 and the track height of 5 set above give way to -96 and 3.
    EXPECT_EQ(holder.stripThreshold(), -96.0);
    EXPECT_EQ(holder.trackHeight(), 3);
    EXPECT_EQ(holder.presetName(), QStringLiteral("Default"));
    EXPECT_EQ(holder.importSettingsLogic(), LogicAudioOperation::change);
    // The edited rows outlive the restore, just like the Logic option above.
    EXPECT_EQ(holder.stereoMono(), rows);
}

TEST(StoredSettingsTest, CategoriesComeFromTheStoreOrFromTheTemplates)
{
    test::TempPreferenceStore temp;
    {
        // Each block has its own container, so the categories seen come from that load and not
        // from an earlier one.
        StateContainer state;
        loadStoredCategories(state.instrumentClassProvider(), temp.store());
        EXPECT_EQ(state.instrumentClassProvider().categories().size(), 15);
        // The templates are now stored, indented.
        const auto text = temp.reopen()->getString(QStringLiteral("classesConfigTest1"));
        // Stops the test here if nothing was stored, since the next line dereferences the value.
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, json::dumpIndented(instrumentClassesToJson(state.instrumentClassProvider().templates())));
    }
    // Stored ids stay as stored, a category that does not decode is left out.
    prefs::writeJson(prefs::classesConfigTest1,
                     Json::parse(R"([{"id":"Custom-1","color":1,"types":[]},{"id":"Custom","color":2,"types":[]},
                                     {"id":"Broken","color":"red","types":[]}])"), temp.store());
    {
        StateContainer state;
        loadStoredCategories(state.instrumentClassProvider(), temp.store());
        const auto &categories = state.instrumentClassProvider().categories();
        // Three entries were stored, and the one whose color is a string is dropped. The assertion
        // ends the test on any other size, before the indexing below.
        ASSERT_EQ(categories.size(), 2);
        EXPECT_EQ(categories[0].id, QStringLiteral("Custom-1"));
        EXPECT_EQ(categories[1].id, QStringLiteral("Custom"));
    }
    // Text that is not JSON: the templates, and the stored text stays.
    temp.store().setString(QStringLiteral("classesConfigTest1"), QStringLiteral("[{"));
    {
        StateContainer state;
        loadStoredCategories(state.instrumentClassProvider(), temp.store());
        EXPECT_EQ(state.instrumentClassProvider().categories().size(), 15);
        EXPECT_EQ(temp.reopen()->getString(QStringLiteral("classesConfigTest1")), QStringLiteral("[{"));
    }
}

} // namespace
